/*
 * Plug-in callbacks reach the registry through one file-wide pointer to the most recently
 * constructed Engine. FunctionDirectory maps signature texts to the free functions defined here,
 * and a plug-in receives them through findByNarrowSignature once PluginLibrary has loaded its copy
 * and link has passed it the directory. The provider functions forward to the active Engine, which
 * holds one reference on each provider. The value functions keep a count of live values. The error
 * function either jumps back to the innermost trap set by callCatchingEngineError or throws
 * UnboundFunctionError.
 */
#include "engine.h"

#include "platform.h"
#include "variant.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace tavrelle_host {
namespace {

// Set by each Engine constructor and cleared only by the destructor of that same engine; while it
// is null, provider registrations from a plug-in are dropped.
Engine* activeEngine = nullptr;
// Incremented on construct and decremented on destruct, so a non-zero liveVariantCount after a
// plug-in finishes means values that were constructed but never destructed.
int liveVariants = 0;

void TVP_STDCALL addProvider(iTVPTransHandlerProvider* provider) {
    if (activeEngine)
        activeEngine->add(provider);
}

void TVP_STDCALL removeProvider(iTVPTransHandlerProvider* provider) {
    if (activeEngine)
        activeEngine->remove(provider);
}

// The directory's functions for the engine's values: each takes the value
// it acts on first.
void TVP_STDCALL variantConstruct(tTJSVariant* self) {
    self->type = tvtVoid;
    self->integer = 0;
    ++liveVariants;
}

void TVP_STDCALL variantDestruct(tTJSVariant* self) {
    self->type = tvtVoid;
    --liveVariants;
}

tTJSVariantType TVP_STDCALL variantType(tTJSVariant* self) {
    return self->type;
}

tTVInteger TVP_STDCALL variantToInteger(const tTJSVariant* self) {
    return integerOf(*self);
}

tjs_int TVP_STDCALL variantToInt(const tTJSVariant* self) {
    return static_cast<tjs_int>(integerOf(*self));
}

#if defined(_WIN32)
/// Where the error function returns to (callCatchingEngineError).
struct ErrorTrap {
    // The GCC builtin setjmp needs a buffer of five words.
    void* jump[5];
    std::string message;
};
ErrorTrap* activeTrap = nullptr;
#endif

void TVP_STDCALL throwUnbound(const char* signature) {
#if defined(_WIN32)
    // With no trap set, this falls through to the throw even on Windows.
    if (activeTrap) {
        activeTrap->message = signature ? signature : "";
        __builtin_longjmp(activeTrap->jump, 1);
    }
#endif
    throw UnboundFunctionError(signature ? signature : "");
}

/// A function as the directory hands it out.
template <typename Function> void* entry(Function function) {
    return reinterpret_cast<void*>(function);
}

} // namespace

int liveVariantCount() {
    return liveVariants;
}

// Traps nest: the enclosing trap is saved and restored on both the normal return and the jump, so
// an error inside an inner call ends only that call.
bool callCatchingEngineError(const std::function<void()>& call, std::string& message) {
#if defined(_WIN32)
    ErrorTrap trap;
    ErrorTrap* const outer = activeTrap;
    // Returns non-zero only when throwUnbound jumps here, and trap.message has already been filled
    // by then.
    if (__builtin_setjmp(trap.jump)) {
        activeTrap = outer;
        message = trap.message;
        return false;
    }
    activeTrap = &trap;
    call();
    activeTrap = outer;
    return true;
#else
    try {
        call();
        return true;
    } catch (const UnboundFunctionError& error) {
        message = error.what();
        return false;
    }
#endif
}

FunctionDirectory::FunctionDirectory() {
    functions_[tvp_signature::addProvider] = entry(&addProvider);
    functions_[tvp_signature::removeProvider] = entry(&removeProvider);
    functions_[tvp_signature::variantConstruct] = entry(&variantConstruct);
    functions_[tvp_signature::variantDestruct] = entry(&variantDestruct);
    functions_[tvp_signature::variantType] = entry(&variantType);
    functions_[tvp_signature::variantToInteger] = entry(&variantToInteger);
    functions_[tvp_signature::variantToInt] = entry(&variantToInt);
    functions_[tvp_signature::throwUnbound] = entry(&throwUnbound);
}

void FunctionDirectory::remove(const std::string& signature) {
    functions_.erase(signature);
}

// Wide look-ups are not recorded in lookups_ and always fail.
bool TJS_INTF_METHOD FunctionDirectory::findByWideSignature(const tjs_char**, void**, tjs_uint) {
    return false;
}

// Every requested name is logged. A slot is filled only when its name is known, and an unknown
// name leaves its slot untouched. For example, with three names and the second removed, slots 0
// and 2 are set and the result is false.
bool TJS_INTF_METHOD FunctionDirectory::findByNarrowSignature(const char** names, void** functions,
                                                              tjs_uint count) {
    bool all = true;
    for (tjs_uint i = 0; i < count; ++i) {
        lookups_.push_back(names[i]);
        const auto found = functions_.find(names[i]);
        if (found == functions_.end()) {
            all = false;
            continue;
        }
        functions[i] = found->second;
    }
    return all;
}

PluginLibrary::PluginLibrary(const std::string& path) {
    namespace fs = std::filesystem;
    // Each library gets its own folder, so its copy of the file is loaded fresh. On any failure
    // error_ holds the reason and handle_ stays null.
    copyDirectory_ = makePrivateFolder("tavrelle-", error_);
    if (copyDirectory_.empty())
        return;
    std::error_code ec;
    const fs::path copy = fs::u8path(copyDirectory_) / fs::u8path(path).filename();
    if (!fs::copy_file(fs::u8path(path), copy, ec)) {
        error_ = "cannot read the plug-in " + path + ": " + ec.message();
        return;
    }
    handle_ = openLibrary(copy.u8string(), error_);
    if (!handle_)
        return;
    link_ = reinterpret_cast<V2LinkFunction>(librarySymbol(handle_, "V2Link"));
    unlink_ = reinterpret_cast<V2UnlinkFunction>(librarySymbol(handle_, "V2Unlink"));
    if (!link_ || !unlink_) {
        error_ = "the plug-in exports no V2Link/V2Unlink";
        // A library without both exports is closed again, so loaded() reports false.
        closeLibrary(handle_);
        handle_ = nullptr;
    }
}

// The library is closed before its folder is deleted, because the copy inside that folder is the
// loaded file.
PluginLibrary::~PluginLibrary() {
    if (handle_)
        closeLibrary(handle_);
    if (!copyDirectory_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::u8path(copyDirectory_), ec);
    }
}

// Calls link_ without checking it, so it requires loaded() to be true.
tjs_error PluginLibrary::link(iTVPFunctionExporter* directory) {
    return link_(directory);
}

tjs_error PluginLibrary::unlink() {
    return unlink_();
}

Engine::Engine() {
    activeEngine = this;
}

Engine::~Engine() {
    // Drops the reference taken in add for every provider still registered.
    for (iTVPTransHandlerProvider* provider : providers_)
        provider->releaseReference();
    if (activeEngine == this)
        activeEngine = nullptr;
}

Engine* Engine::active() {
    return activeEngine;
}

// The name is read after addReference, and the provider is kept and logged even when the name is a
// duplicate.
void Engine::add(iTVPTransHandlerProvider* provider) {
    provider->addReference();
    providers_.push_back(provider);
    added_.push_back(providerName(provider));
}

// A provider that was never added is ignored and not logged. The name is read before
// releaseReference, which may free the provider.
void Engine::remove(iTVPTransHandlerProvider* provider) {
    const auto found = std::find(providers_.begin(), providers_.end(), provider);
    if (found == providers_.end())
        return;
    removed_.push_back(providerName(provider));
    providers_.erase(found);
    provider->releaseReference();
}

// With duplicate names, the earliest registered provider wins.
iTVPTransHandlerProvider* Engine::provider(const std::string& name) const {
    for (iTVPTransHandlerProvider* provider : providers_)
        if (providerName(provider) == name)
            return provider;
    return nullptr;
}

std::vector<std::string> Engine::transitionNames() const {
    std::vector<std::string> names;
    for (iTVPTransHandlerProvider* provider : providers_)
        names.push_back(providerName(provider));
    return names;
}

std::string providerName(iTVPTransHandlerProvider* provider) {
    const tjs_char* name = nullptr;
    provider->transitionName(&name);
    // A provider that reports no name yields an empty string.
    return name ? toUtf8(name) : std::string();
}

} // namespace tavrelle_host
