/*
 * Finds the plug-in beside the running program and wraps one transition of it. The constructor
 * asks the session's engine for the named provider, creates a handler for the two picture sizes
 * and records in start_ how far it got. Only when it started does it own a TransitionRun and three
 * HostImages, so frame, regionFrame and destination may be called only when started() is true.
 */
#include "transition_preview.h"

#include "platform.h"

#include <exception>
#include <filesystem>

namespace tavrelle_host {

std::string pluginBesideProgram() {
    const std::string folder = executableFolder();
    if (folder.empty())
        return kPluginFileName;
    return (std::filesystem::u8path(folder) / kPluginFileName).u8string();
}

TransitionPreview::TransitionPreview(Session& session, const std::string& transition,
                                     OptionSet& options, iTVPSimpleImageProvider& loader,
                                     const Picture& first, const Picture& second) {
    iTVPTransHandlerProvider* provider = session.engine().provider(transition);
    if (!provider) {
        start_ = Start::NoTransition;
        return;
    }
    Creation creation;
    // An exception thrown while the handler is created becomes Start::Failed with its message,
    // instead of leaving the constructor.
    try {
        creation = createHandler(provider, &options, &loader, first.width, first.height,
                                 second.width, second.height);
    } catch (const std::exception& e) {
        failure_ = e.what();
        start_ = Start::Failed;
        return;
    }
    if (creation.result != TJS_S_OK || !creation.handler) {
        start_ = Start::Refused;
        return;
    }
    run_ = std::make_unique<TransitionRun>(creation.handler);
    first_ = std::make_unique<HostImage>(first);
    second_ = std::make_unique<HostImage>(second);
    destination_ = std::make_unique<HostImage>(first.width, first.height);
    start_ = Start::Started;
}

tjs_error TransitionPreview::frame(tjs_uint64 tick, int bandHeight) {
    return run_->frame(tick, *first_, *second_, *destination_, bandHeight);
}

tjs_error TransitionPreview::regionFrame(tjs_uint64 tick, int x, int y, int width, int height,
                                         tjs_error& result) {
    // Clearing to transparent black first keeps an earlier frame's pixels out of the parts the
    // single region does not cover.
    destination_->assign(Picture(destination_->width(), destination_->height(), 0));
    run_->handler()->startUpdate(tick);
    result = run_->region(*first_, *second_, *destination_, x, y, width, height, x, y);
    return run_->handler()->endUpdate();
}

} // namespace tavrelle_host
