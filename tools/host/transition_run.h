// Drives one transition as the engine does: create the handler, then per
// frame startUpdate, regions, endUpdate; at the end the final image.
#pragma once

#include "../../plugin/engine/tvp_interfaces.h"
#include "engine.h"
#include "host_image.h"
#include "options.h"

#include <memory>
#include <string>

namespace tavrelle_host {

/// A loaded, linked plug-in with its engine. Unlinks and unloads on
/// destruction, in that order.
class Session {
public:
    /// Loads a private copy of `pluginPath`; links it unless `link` is false
    /// (to change the directory first).
    explicit Session(const std::string& pluginPath, bool link = true);
    ~Session();

    bool ok() const { return plugin_.loaded() && error_.empty(); }
    std::string error() const { return plugin_.loaded() ? error_ : plugin_.error(); }
    Engine& engine() { return engine_; }
    FunctionDirectory& directory() { return engine_.directory(); }
    tjs_error link();
    tjs_error unlink();

private:
    PluginLibrary plugin_;
    Engine engine_;
    bool linked_ = false;
    std::string error_;
};

/// What createHandler gave back. Kinds start at -7 so that a test sees
/// whether the provider wrote them.
struct Creation {
    tjs_error result = -100;
    tjs_int firstKind = -7;
    tjs_int secondKind = -7;
    iTVPBaseTransHandler* handler = nullptr;
};

Creation createHandler(iTVPTransHandlerProvider* provider, OptionSet* options,
                       iTVPSimpleImageProvider* loader, tjs_uint firstWidth, tjs_uint firstHeight,
                       tjs_uint secondWidth, tjs_uint secondHeight);

/// One handler, driven frame by frame; released on destruction.
class TransitionRun {
public:
    explicit TransitionRun(iTVPBaseTransHandler* handler);
    ~TransitionRun();
    TransitionRun(const TransitionRun&) = delete;
    TransitionRun& operator=(const TransitionRun&) = delete;

    iTVPDivisibleTransHandler* handler() { return handler_; }

    /// startUpdate(tick), regions over the whole frame (horizontal bands of
    /// `bandHeight` rows, or one region when 0), endUpdate; returns what
    /// endUpdate returned.
    tjs_error frame(tjs_uint64 tick, HostImage& first, HostImage& second, HostImage& destination,
                    int bandHeight = 0);
    /// One region whose source offsets all equal (x, y), written at
    /// (destinationX, destinationY); returns what processRegion returned.
    tjs_error region(iTVPScanLineProvider& first, iTVPScanLineProvider& second,
                     iTVPScanLineProvider& destination, int x, int y, int width, int height,
                     int destinationX, int destinationY);
    iTVPScanLineProvider* finalImage(HostImage& first, HostImage& second);

private:
    iTVPDivisibleTransHandler* handler_;
};

} // namespace tavrelle_host
