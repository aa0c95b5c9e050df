// The plug-in's only exports: V2Link and V2Unlink. Nothing the plug-in does
// throws: every entry the engine calls reports failure by its result.
#include "engine/host_functions.h"
#include "transitions/blurfade.h"
#include "transitions/scanline.h"
#include "transitions/universal3d.h"
#include "transitions/zoomfade.h"

#include <new>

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
        return new (std::nothrow) tTVPZoomFadeTransHandlerProvider();
    case 1:
        return new (std::nothrow) tTVPBlurFadeTransHandlerProvider();
    case 2:
        return new (std::nothrow) tTVPScanLineTransHandlerProvider();
    default:
        return new (std::nothrow) tTVP3duniversalTransHandlerProvider();
    }
}

/// Unregisters and releases the providers registered so far.
void removeProviders() {
    for (int i = 0; i < kProviderCount; ++i) {
        if (!providers[i])
            continue;
        tavrelle::removeTransHandlerProvider(providers[i]);
        providers[i]->releaseReference();
        providers[i] = nullptr;
    }
}

} // namespace

TAVRELLE_EXPORT tjs_error TVP_STDCALL V2Link(iTVPFunctionExporter* directory) {
    tavrelle::setFunctionDirectory(directory);
    for (int i = 0; i < kProviderCount; ++i) {
        providers[i] = makeProvider(i);
        if (!providers[i]) {
            // No memory: a plug-in whose V2Link fails offers nothing, so
            // none of its providers stays registered.
            removeProviders();
            return TVP_E_FAIL;
        }
        tavrelle::addTransHandlerProvider(providers[i]);
    }
    return TVP_S_OK;
}

TAVRELLE_EXPORT tjs_error TVP_STDCALL V2Unlink() {
    removeProviders();
    return TVP_S_OK;
}
