// Drives one transition as the engine does: create the handler, then per
// frame startUpdate, regions, endUpdate; at the end the final image.
#pragma once

#include "engine.h"
#include "engine_interfaces.h"
#include "host_image.h"
#include "options.h"

#include <climits>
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

/// The height of the horizontal stripes in which the engine asks for a
/// frame whose updated part is `width` pixels wide: 128 rows below 40
/// pixels, 64 below 80, 32 below 160, 16 below 320, 8 from 320 up.
int engineStripeHeight(int width);

/// Band heights for TransitionRun::frame besides a number of rows.
constexpr int kEngineStripes = 0;    ///< the engine's stripes for the frame's width
constexpr int kWholeFrame = INT_MAX; ///< the whole frame as one region

/// One handler, driven frame by frame; released on destruction.
class TransitionRun {
public:
    explicit TransitionRun(iTVPBaseTransHandler* handler);
    ~TransitionRun();
    TransitionRun(const TransitionRun&) = delete;
    TransitionRun& operator=(const TransitionRun&) = delete;

    iTVPDivisibleTransHandler* handler() { return handler_; }

    /// startUpdate(tick), regions over the whole frame, endUpdate; returns
    /// the error of the first region that failed, else what endUpdate
    /// returned. The regions are horizontal bands of
    /// `bandHeight` rows (the last may be shorter): by default the engine's
    /// stripes, with kWholeFrame one region.
    tjs_error frame(tjs_uint64 tick, HostImage& first, HostImage& second, HostImage& destination,
                    int bandHeight = kEngineStripes);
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
