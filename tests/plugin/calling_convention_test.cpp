// The plug-in's entries, called as a 32-bit engine calls them: the stack
// pointer is read right before and right after each call. An interface
// method (__cdecl) leaves the arguments for the caller to pop, so the stack
// pointer comes back as it was; V2Link and V2Unlink (__stdcall) pop their
// own. A method of the wrong convention leaves a 32-bit engine's stack 4 to
// 44 bytes off, which ends a game at the first frame.
//
// The other direction: the engine's methods that the plug-in calls (images,
// options, the image loader) are __cdecl too. A plug-in that took them for
// __stdcall would not pop their arguments after each call, so its stack
// pointer would sink by their size at every call. The stand-in's methods
// here note where they were called from and at what stack depth: one place
// in the plug-in, called again within one entry, must call at one depth.
#include "host_fixture.h"
#include "image_loader.h"
#include "platform.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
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
    // 100 ticks later the transition ("time" 100) is at its end: the second
    // image. A tick taken from the wrong stack words would not be 100 on.
    const tjs_uint64 later = tick + 100;
    callMethod("handler startUpdate", handler, 3,
               {static_cast<uint32_t>(later), static_cast<uint32_t>(later >> 32)});
    EXPECT_EQ(callMethod("handler processRegion", handler, 5, {word(&region)}), 0);
    EXPECT_EQ(destination.row(31)[47], 0xFF405060u) << "100 ticks on shows the second image";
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

#endif

/// One call of an engine method by the plug-in: the method, the place it was
/// called from and the stack pointer at the call.
struct EngineCall {
    std::string method;
    const void* site;
    uintptr_t stack;
};
std::vector<EngineCall> engineCalls;

// In a method of the stand-in: notes the call. The method's frame address
// lies a fixed distance below the caller's stack pointer at the call.
#define NOTE_CALL(method)                                                                          \
    engineCalls.push_back({method, __builtin_return_address(0),                                    \
                           reinterpret_cast<uintptr_t>(__builtin_frame_address(0))})

class NotingImage : public HostImage {
public:
    using HostImage::HostImage;
    tjs_error TJS_INTF_METHOD addReference() override {
        NOTE_CALL("image addReference");
        return HostImage::addReference();
    }
    tjs_error TJS_INTF_METHOD releaseReference() override {
        NOTE_CALL("image releaseReference");
        return HostImage::releaseReference();
    }
    tjs_error TJS_INTF_METHOD imageWidth(tjs_int* width) override {
        NOTE_CALL("image imageWidth");
        return HostImage::imageWidth(width);
    }
    tjs_error TJS_INTF_METHOD imageHeight(tjs_int* height) override {
        NOTE_CALL("image imageHeight");
        return HostImage::imageHeight(height);
    }
    tjs_error TJS_INTF_METHOD pixelFormat(tjs_int* bitsPerPixel) override {
        NOTE_CALL("image pixelFormat");
        return HostImage::pixelFormat(bitsPerPixel);
    }
    tjs_error TJS_INTF_METHOD pitchBytes(tjs_int* pitch) override {
        NOTE_CALL("image pitchBytes");
        return HostImage::pitchBytes(pitch);
    }
    tjs_error TJS_INTF_METHOD readRow(tjs_int row, const void** pixels) override {
        NOTE_CALL("image readRow");
        return HostImage::readRow(row, pixels);
    }
    tjs_error TJS_INTF_METHOD writeRow(tjs_int row, void** pixels) override {
        NOTE_CALL("image writeRow");
        return HostImage::writeRow(row, pixels);
    }
};

class NotingOptions : public OptionSet {
public:
    tjs_error TJS_INTF_METHOD readNumber(const tjs_char* name, tjs_int64* value) override {
        NOTE_CALL("options readNumber");
        return OptionSet::readNumber(name, value);
    }
    tjs_error TJS_INTF_METHOD readString(const tjs_char* name, const tjs_char** value) override {
        NOTE_CALL("options readString");
        return OptionSet::readString(name, value);
    }
    tjs_error TJS_INTF_METHOD readVariant(const tjs_char* name, tTJSVariant* value) override {
        NOTE_CALL("options readVariant");
        return OptionSet::readVariant(name, value);
    }
};

/// Serves one picture under every name as a NotingImage, sized as the
/// engine's loader sizes it.
class NotingLoader : public iTVPSimpleImageProvider {
public:
    explicit NotingLoader(Picture picture) : picture_(std::move(picture)) {}
    tjs_error TJS_INTF_METHOD openImage(const tjs_char*, tjs_int, tjs_uint32 colorKey,
                                        tjs_uint width, tjs_uint height,
                                        iTVPScanLineProvider** image) override {
        NOTE_CALL("loader openImage");
        images_.push_back(std::make_unique<NotingImage>(
            keyedAndSized(picture_, colorKey, static_cast<int>(width), static_cast<int>(height))));
        *image = images_.back().get();
        return TJS_S_OK;
    }

private:
    Picture picture_;
    std::vector<std::unique_ptr<NotingImage>> images_;
};

/// Checks the calls noted since the last check: each place in the plug-in
/// that called the engine called it at one stack depth. Returns how many
/// places called more than once (where a sinking stack would show).
int expectOneDepthPerPlace(const std::string& entry) {
    std::map<const void*, std::set<uintptr_t>> depths;
    std::map<const void*, int> counts;
    std::map<const void*, std::string> methods;
    for (const EngineCall& call : engineCalls) {
        depths[call.site].insert(call.stack);
        ++counts[call.site];
        methods[call.site] = call.method;
    }
    int repeated = 0;
    for (const auto& [site, stacks] : depths) {
        repeated += counts[site] > 1;
        EXPECT_EQ(stacks.size(), 1u)
            << entry << ": one place calls " << methods[site] << " " << counts[site] << " times at "
            << stacks.size()
            << " stack depths: the plug-in does not pop the arguments of the engine's "
               "methods (__cdecl)";
    }
    engineCalls.clear();
    return repeated;
}

TEST(CallingConvention, TheEnginesMethodsAreCalledAsTheEngineDeclaresThem) {
#if !defined(__i386__)
    // Elsewhere one convention, and a helper of the plug-in that is not
    // inlined is called from places at different depths.
    GTEST_SKIP() << "one calling convention on this processor: checked by the 32-bit x86 build";
#endif
    Session session(pluginPath());
    ASSERT_TRUE(session.ok()) << session.error();
    const int w = 48, h = 32;
    int repeated = 0;
    for (const char* transition : {"zoomfade", "blurfade", "3duniversal", "scanline"}) {
        SCOPED_TRACE(transition);
        NotingOptions options;
        for (const auto& [name, value] : {std::pair<const char*, const char*>{"time", "100"},
                                          {"zoom1", "60"},
                                          {"zoom2", "250"},
                                          {"blur1", "3"},
                                          {"blur2x", "2"},
                                          {"rule", "rule"},
                                          {"type", "HSB"}})
            options.setText(name, value);
        NotingLoader loader(randomPicture(w, h, 3));
        engineCalls.clear();
        const Creation creation =
            createHandler(session.engine().provider(transition), &options, &loader, w, h, w, h);
        ASSERT_EQ(creation.result, 0);
        repeated += expectOneDepthPerPlace(std::string(transition) + " createHandler");
        TransitionRun run(creation.handler);
        NotingImage first(randomPicture(w, h, 1)), second(randomPicture(w, h, 2));
        NotingImage destination(w, h);
        for (const tjs_uint64 tick : {1000u, 1050u}) {
            run.handler()->startUpdate(tick);
            engineCalls.clear();
            EXPECT_EQ(run.region(first, second, destination, 0, 0, w, h, 0, 0), 0);
            repeated += expectOneDepthPerPlace(std::string(transition) + " processRegion");
            run.handler()->endUpdate();
        }
        engineCalls.clear();
        run.handler()->applyOptions(&options);
        repeated += expectOneDepthPerPlace(std::string(transition) + " applyOptions");
    }
    EXPECT_GT(repeated, 0) << "no place called the engine twice in one entry";
}

#if !defined(__i386__)

TEST(CallingConvention, EveryEntryLeavesTheStackAsTheEngineExpects) {
    GTEST_SKIP() << "one calling convention on this processor: checked by the 32-bit x86 build";
}

#endif

} // namespace
} // namespace tavrelle_test
