// The plug-in's entries, called as a 32-bit engine calls them: the stack
// pointer is read right before and right after each call. An interface
// method (__cdecl) leaves the arguments for the caller to pop, so the stack
// pointer comes back as it was; V2Link and V2Unlink (__stdcall) pop their
// own. A method of the wrong convention leaves a 32-bit engine's stack 4 to
// 44 bytes off, which ends a game at the first frame.
#include "host_fixture.h"
#include "image_loader.h"
#include "platform.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tavrelle_test {
namespace {

#if defined(__i386__)

// probeCall(function, words, count, popped): pushes words[count - 1] down to
// words[0] (words[0] ends up as the first argument), calls `function`,
// stores into *popped how many bytes of them the callee removed from the
// stack, and returns what the function returned in EAX.
extern "C" uint32_t probeCall(const void* function, const uint32_t* words, int count,
                              int32_t* popped) __asm__("tavrelle_test_probe_call");

__asm__(".text\n"
        ".globl tavrelle_test_probe_call\n"
        "tavrelle_test_probe_call:\n"
        "    pushl %ebp\n"
        "    movl %esp, %ebp\n"
        "    pushl %ebx\n"
        "    pushl %esi\n"
        "    pushl %edi\n"
        "    movl 12(%ebp), %esi\n" // words
        "    movl 16(%ebp), %ecx\n" // count
        "1:  testl %ecx, %ecx\n"
        "    jz 2f\n"
        "    decl %ecx\n"
        "    pushl (%esi,%ecx,4)\n"
        "    jmp 1b\n"
        "2:  movl %esp, %ebx\n" // the stack pointer before the call
        "    call *8(%ebp)\n"
        "    movl %esp, %ecx\n"
        "    subl %ebx, %ecx\n" // bytes the callee popped
        "    movl 20(%ebp), %edi\n"
        "    movl %ecx, (%edi)\n"
        "    leal -12(%ebp), %esp\n"
        "    popl %edi\n"
        "    popl %esi\n"
        "    popl %ebx\n"
        "    popl %ebp\n"
        "    ret\n");

/// The providers registered, in order: the directory's functions that
/// register and remove one (__stdcall, as the engine's) only note them, so
/// that nothing calls a provider before the probe does.
std::vector<const void*> registered;

void TVP_STDCALL noteAdded(const void* provider) {
    registered.push_back(provider);
}

void TVP_STDCALL noteRemoved(const void* provider) {
    registered.erase(std::remove(registered.begin(), registered.end(), provider), registered.end());
}

uint32_t word(const void* pointer) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

/// Virtual slot `slot` of `object`'s interface.
const void* method(const void* object, int slot) {
    return (*static_cast<const void* const* const*>(object))[slot];
}

/// Calls slot `slot` of `object` with `this` and `arguments`, as the
/// engine calls an interface method, and checks that the method leaves the
/// arguments for the caller to pop. Returns the method's result.
tjs_error callMethod(const char* what, const void* object, int slot,
                     std::vector<uint32_t> arguments = {}) {
    arguments.insert(arguments.begin(), word(object));
    int32_t popped = 0;
    const uint32_t result = probeCall(method(object, slot), arguments.data(),
                                      static_cast<int>(arguments.size()), &popped);
    EXPECT_EQ(popped, 0) << what << ": an interface method (__cdecl) pops nothing";
    return static_cast<tjs_error>(result);
}

TEST(CallingConvention, EveryEntryLeavesTheStackAsTheEngineExpects) {
    Engine engine;
    engine.directory().set(tvp_signature::addProvider, reinterpret_cast<void*>(&noteAdded));
    engine.directory().set(tvp_signature::removeProvider, reinterpret_cast<void*>(&noteRemoved));
    registered.clear();
    std::string error;
    void* library = openLibrary(pluginPath(), error);
    ASSERT_NE(library, nullptr) << error;
    const void* link = librarySymbol(library, "V2Link");
    const void* unlink = librarySymbol(library, "V2Unlink");
    ASSERT_TRUE(link && unlink);

    // V2Link(directory), __stdcall: pops its one argument.
    const uint32_t directory = word(&engine.directory());
    int32_t popped = 0;
    ASSERT_EQ(probeCall(link, &directory, 1, &popped), 0u);
    EXPECT_EQ(popped, 4) << "V2Link (__stdcall) pops its argument";
    ASSERT_EQ(registered.size(), 4u);
    const void* provider = registered[0]; // "zoomfade"

    // The provider's four methods.
    callMethod("provider addReference", provider, 0);
    callMethod("provider releaseReference", provider, 1);
    const tjs_char* name = nullptr;
    callMethod("provider transitionName", provider, 2, {word(&name)});
    EXPECT_EQ(name, std::u16string(u"zoomfade"));
    OptionSet options;
    options.setInteger("time", 100);
    MemoryImageLoader loader;
    tjs_int kind1 = 0, kind2 = 0;
    iTVPBaseTransHandler* created = nullptr;
    ASSERT_EQ(callMethod("provider createHandler", provider, 3,
                         {word(&options), word(&loader), 1, 48, 32, 48, 32, word(&kind1),
                          word(&kind2), word(&created)}),
              0);
    ASSERT_NE(created, nullptr);

    // The handler's seven methods; the 64-bit tick takes two words.
    auto* handler = static_cast<iTVPDivisibleTransHandler*>(created);
    callMethod("handler addReference", handler, 0);
    callMethod("handler releaseReference", handler, 1);
    callMethod("handler applyOptions", handler, 2, {word(&options)});
    const tjs_uint64 tick = 0x100000005ull;
    callMethod("handler startUpdate", handler, 3,
               {static_cast<uint32_t>(tick), static_cast<uint32_t>(tick >> 32)});
    HostImage first(Picture(48, 32, 0xFF102030u)), second(Picture(48, 32, 0xFF405060u));
    HostImage destination(48, 32);
    tTVPDivisibleData region = {0, 0, 48, 32, &destination, 0, 0, &first, 0, 0, &second, 0, 0};
    EXPECT_EQ(callMethod("handler processRegion", handler, 5, {word(&region)}), 0);
    EXPECT_EQ(destination.row(31)[47], 0xFF102030u) << "phase 0 shows the first image";
    callMethod("handler endUpdate", handler, 4);
    iTVPScanLineProvider* output = nullptr;
    callMethod("handler finalImage", handler, 6, {word(&output), word(&first), word(&second)});
    EXPECT_EQ(output, &second);
    callMethod("handler releaseReference", handler, 1);

    // V2Unlink(), __stdcall without arguments.
    EXPECT_EQ(probeCall(unlink, nullptr, 0, &popped), 0u);
    EXPECT_EQ(popped, 0);
    EXPECT_TRUE(registered.empty());
    closeLibrary(library);
}

#else

TEST(CallingConvention, EveryEntryLeavesTheStackAsTheEngineExpects) {
    GTEST_SKIP() << "one calling convention on this processor: checked by the 32-bit x86 build";
}

#endif

} // namespace
} // namespace tavrelle_test
