/*
 * Loads and links the plug-in for a session, creates transition handlers and drives them the way
 * the engine does. A Session links at construction and unlinks in its destructor. createHandler
 * wraps the provider call in a Creation. A TransitionRun owns one handler reference, and its frame
 * splits the picture into horizontal bands, each handed to region as one processRegion call
 * between startUpdate and endUpdate.
 */
#include "transition_run.h"

#include <algorithm>

namespace tavrelle_host {

Session::Session(const std::string& pluginPath, bool link) : plugin_(pluginPath) {
    // Linking is skipped when loading failed, and a nonzero result from link is kept as the
    // session's error.
    if (plugin_.loaded() && link && this->link() != 0)
        error_ = "V2Link failed";
}

Session::~Session() {
    if (!linked_)
        return;
    // A test may have taken a function away from the directory: its error
    // leaves nothing to undo.
    std::string error;
    callCatchingEngineError([this] { unlink(); }, error);
}

tjs_error Session::link() {
    // linked_ is set before the call, so the destructor unlinks even when link itself returned an
    // error.
    linked_ = true;
    return plugin_.link(&engine_.directory());
}

tjs_error Session::unlink() {
    linked_ = false;
    return plugin_.unlink();
}

Creation createHandler(iTVPTransHandlerProvider* provider, OptionSet* options,
                       iTVPSimpleImageProvider* loader, tjs_uint firstWidth, tjs_uint firstHeight,
                       tjs_uint secondWidth, tjs_uint secondHeight) {
    Creation creation;
    creation.result = provider->createHandler(options, loader, 0, firstWidth, firstHeight,
                                              secondWidth, secondHeight, &creation.firstKind,
                                              &creation.secondKind, &creation.handler);
    return creation;
}

// Narrower frames get taller stripes: a frame 100 pixels wide is below 160 and gets 32-row
// stripes.
int engineStripeHeight(int width) {
    if (width < 40)
        return 128;
    if (width < 80)
        return 64;
    if (width < 160)
        return 32;
    if (width < 320)
        return 16;
    return 8;
}

TransitionRun::TransitionRun(iTVPBaseTransHandler* handler)
    : handler_(static_cast<iTVPDivisibleTransHandler*>(handler)) {}

TransitionRun::~TransitionRun() {
    if (handler_)
        handler_->releaseReference();
}

tjs_error TransitionRun::frame(tjs_uint64 tick, HostImage& first, HostImage& second,
                               HostImage& destination, int bandHeight) {
    handler_->startUpdate(tick);
    const int height = first.height();
    const int band = bandHeight > 0 ? bandHeight : engineStripeHeight(first.width());
    tjs_error failed = TJS_S_OK;
    // The step is min(band, rows left) rather than band, so a band of kWholeFrame (INT_MAX) ends
    // the loop without top overflowing. A height of 100 with a band of 32 gives regions at rows 0,
    // 32, 64 and 96, the last one 4 rows tall.
    for (int top = 0; top < height; top += std::min(band, height - top)) {
        const tjs_error result = region(first, second, destination, 0, top, first.width(),
                                        std::min(band, height - top), 0, top);
        // Only negative results count as failures, and only the first is kept; the remaining bands
        // still run.
        if (result < 0 && failed == TJS_S_OK)
            failed = result;
    }
    // The update is ended even after a failed region, as the engine ends it.
    const tjs_error ended = handler_->endUpdate();
    return failed != TJS_S_OK ? failed : ended;
}

tjs_error TransitionRun::region(iTVPScanLineProvider& first, iTVPScanLineProvider& second,
                                iTVPScanLineProvider& destination, int x, int y, int width,
                                int height, int destinationX, int destinationY) {
    tTVPDivisibleData data;
    data.x = x;
    data.y = y;
    data.width = width;
    data.height = height;
    data.destination = &destination;
    data.destinationX = destinationX;
    data.destinationY = destinationY;
    data.first = &first;
    data.firstX = x;
    data.firstY = y;
    data.second = &second;
    data.secondX = x;
    data.secondY = y;
    return handler_->processRegion(&data);
}

iTVPScanLineProvider* TransitionRun::finalImage(HostImage& first, HostImage& second) {
    iTVPScanLineProvider* output = nullptr;
    handler_->finalImage(&output, &first, &second);
    return output;
}

} // namespace tavrelle_host
