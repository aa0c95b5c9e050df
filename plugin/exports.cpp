// The plug-in's only exports: V2Link and V2Unlink.
#include "engine/host_functions.h"
#include "transitions/blurfade.h"
#include "transitions/scanline.h"
#include "transitions/universal3d.h"
#include "transitions/zoomfade.h"

#if defined(_WIN32)
// Exported by name through Tavrelle.def.
#define TAVRELLE_EXPORT extern "C"
#else
#define TAVRELLE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// Registration order: "zoomfade", "blurfade", "scanline", "3duniversal".
constexpr int kProviderCount = 4;
iTVPTransHandlerProvider* providers[kProviderCount] = {};

iTVPTransHandlerProvider* makeProvider(int index) {
    using namespace tavrelle;
    switch (index) {
    case 0:
        return new tTVPZoomFadeTransHandlerProvider();
    case 1:
        return new tTVPBlurFadeTransHandlerProvider();
    case 2:
        return new tTVPScanLineTransHandlerProvider();
    default:
        return new tTVP3duniversalTransHandlerProvider();
    }
}

} // namespace

TAVRELLE_EXPORT tjs_error TVP_STDCALL V2Link(iTVPFunctionExporter* directory) {
    tavrelle::setFunctionDirectory(directory);
    for (int i = 0; i < kProviderCount; ++i) {
        providers[i] = makeProvider(i);
        tavrelle::addTransHandlerProvider(providers[i]);
    }
    return TVP_S_OK;
}

TAVRELLE_EXPORT tjs_error TVP_STDCALL V2Unlink() {
    for (int i = 0; i < kProviderCount; ++i) {
        if (!providers[i])
            continue;
        tavrelle::removeTransHandlerProvider(providers[i]);
        providers[i]->releaseReference();
        providers[i] = nullptr;
    }
    return TVP_S_OK;
}
