// One transition of the plug-in between two pictures, started and driven as
// the engine drives it: what tavrelle-preview writes to files and the
// editor's transition page shows.
#pragma once

#include "engine_interfaces.h"
#include "host_image.h"
#include "options.h"
#include "picture.h"
#include "transition_run.h"

#include <memory>
#include <string>

namespace tavrelle_host {

/// The plug-in file beside the running program (Tavrelle.so or
/// Tavrelle.dll), or its bare name when the system does not say where the
/// program lies.
std::string pluginBesideProgram();

class TransitionPreview {
public:
    enum class Start {
        Started,
        NoTransition, ///< the plug-in offers no transition of that name
        Refused,      ///< createHandler failed (the options, the sizes, a rule image)
        Failed,       ///< an exception ended createHandler (see failure())
    };

    /// Asks the provider of `transition` in `session` for a handler from
    /// `options` and `loader` for `first` and `second` (their sizes as
    /// given; a game's are equal). `options` and `loader` need to live only
    /// through this call.
    TransitionPreview(Session& session, const std::string& transition, OptionSet& options,
                      iTVPSimpleImageProvider& loader, const Picture& first, const Picture& second);

    Start start() const { return start_; }
    bool started() const { return start_ == Start::Started; }
    /// What ended createHandler when start() is Failed.
    const std::string& failure() const { return failure_; }

    /// One frame at `tick`: startUpdate, the regions (the engine's stripes
    /// unless `bandHeight` says otherwise: TransitionRun::frame), endUpdate.
    /// Returns the first failed region's error, else what endUpdate
    /// returned; the frame is in destination() unless a region failed.
    tjs_error frame(tjs_uint64 tick, int bandHeight = kEngineStripes);
    /// One frame at `tick` asked for as the single region (x, y, width,
    /// height), at the same place in the sources and the destination; the
    /// rest of the destination is transparent black. `result` gets what
    /// processRegion returned; returns what endUpdate returned.
    tjs_error regionFrame(tjs_uint64 tick, int x, int y, int width, int height, tjs_error& result);

    HostImage& destination() { return *destination_; }

private:
    Start start_ = Start::Refused;
    std::string failure_;
    std::unique_ptr<HostImage> first_, second_, destination_;
    std::unique_ptr<TransitionRun> run_;
};

} // namespace tavrelle_host
