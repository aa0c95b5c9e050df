// The stand-in engine: loads the plug-in file (platform.h), hands V2Link a
// function directory, and keeps the transition providers it registers.
#pragma once

#include "engine_interfaces.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavrelle_host {

/// Raised by the engine's TVPThrowPluginUnboundFunctionError (see
/// callCatchingEngineError).
class UnboundFunctionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Runs `call`, which calls into the plug-in: true when it returns; false
/// when the engine's error function (TVPThrowPluginUnboundFunctionError)
/// ended it, with the error's text in `message`. The error function does not
/// return to the plug-in. Here it throws UnboundFunctionError through the
/// plug-in's frames. On Windows it jumps back to this call instead, past the
/// plug-in's frames without running anything in them, as the engine's error
/// (a system exception) passes a plug-in built by another compiler: a C++
/// exception of this program cannot cross the DLL, which carries its own
/// compiler runtime (on 32-bit x86, whose unwinder knows only its own
/// module's frames).
bool callCatchingEngineError(const std::function<void()>& call, std::string& message);

/// Answers the signature texts of the engine functions the plug-in binds.
class FunctionDirectory : public iTVPFunctionExporter {
public:
    FunctionDirectory();

    /// Forgets one function, so that look-ups for it fail.
    void remove(const std::string& signature);
    /// Offers `function` under `signature` instead.
    void set(const std::string& signature, void* function) { functions_[signature] = function; }
    /// Every signature text asked for, in order.
    const std::vector<std::string>& lookups() const { return lookups_; }

    bool TJS_INTF_METHOD findByWideSignature(const tjs_char** names, void** functions,
                                             tjs_uint count) override;
    bool TJS_INTF_METHOD findByNarrowSignature(const char** names, void** functions,
                                               tjs_uint count) override;

private:
    std::map<std::string, void*> functions_;
    std::vector<std::string> lookups_;
};

/// A private copy of the plug-in file, loaded as a shared library, so that its static
/// slots start empty whatever other copies have bound.
class PluginLibrary {
public:
    explicit PluginLibrary(const std::string& path);
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }
    tjs_error link(iTVPFunctionExporter* directory);
    tjs_error unlink();

    /// The exports themselves, to be called as the engine calls them.
    V2LinkFunction linkFunction() const { return link_; }
    V2UnlinkFunction unlinkFunction() const { return unlink_; }

private:
    std::string copyDirectory_;
    void* handle_ = nullptr;
    V2LinkFunction link_ = nullptr;
    V2UnlinkFunction unlink_ = nullptr;
    std::string error_;
};

/// The transition registry: what TVPAddTransHandlerProvider and
/// TVPRemoveTransHandlerProvider act on. One engine is active at a time.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    FunctionDirectory& directory() { return directory_; }
    /// The provider registered under `name`, or nullptr.
    iTVPTransHandlerProvider* provider(const std::string& name) const;
    /// Names of the registered providers, in registration order.
    std::vector<std::string> transitionNames() const;
    /// Names in the order they were added and removed.
    const std::vector<std::string>& addedLog() const { return added_; }
    const std::vector<std::string>& removedLog() const { return removed_; }

    static Engine* active();
    void add(iTVPTransHandlerProvider* provider);
    void remove(iTVPTransHandlerProvider* provider);

private:
    FunctionDirectory directory_;
    std::vector<iTVPTransHandlerProvider*> providers_;
    std::vector<std::string> added_;
    std::vector<std::string> removed_;
};

/// The name a provider reports.
std::string providerName(iTVPTransHandlerProvider* provider);

} // namespace tavrelle_host
