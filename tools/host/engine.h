// The stand-in engine: loads the plug-in file (platform.h), hands V2Link a
// function directory, and keeps the transition providers it registers.
#pragma once

#include "../../plugin/engine/tvp_interfaces.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavrelle_host {

/// Raised by the engine's TVPThrowPluginUnboundFunctionError.
class UnboundFunctionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Answers the signature texts of the engine functions the plug-in binds.
class FunctionDirectory : public iTVPFunctionExporter {
public:
    FunctionDirectory();

    /// Forgets one function, so that look-ups for it fail.
    void remove(const std::string& signature);
    /// Every signature text asked for, in order.
    const std::vector<std::string>& lookups() const { return lookups_; }

    bool TVP_STDCALL findByWideSignature(const tjs_char** names, void** functions,
                                         tjs_uint count) override;
    bool TVP_STDCALL findByNarrowSignature(const char** names, void** functions,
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

private:
    typedef tjs_error(TVP_STDCALL* LinkFunction)(iTVPFunctionExporter*);
    typedef tjs_error(TVP_STDCALL* UnlinkFunction)();
    std::string copyDirectory_;
    void* handle_ = nullptr;
    LinkFunction link_ = nullptr;
    UnlinkFunction unlink_ = nullptr;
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
