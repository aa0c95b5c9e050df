// The provider skeleton: reference count, name, and the creation steps every
// transition shares.
#pragma once

#include "engine/host_functions.h"
#include "engine/tvp_interfaces.h"

namespace tavrelle {

/// The size and duration every handler is created from.
struct HandlerBasics {
    tjs_uint64 duration;
    tjs_int width;
    tjs_int height;
};

class tTVPTransHandlerProviderBase : public iTVPTransHandlerProvider {
public:
    tjs_error TJS_INTF_METHOD addReference() override;
    tjs_error TJS_INTF_METHOD releaseReference() override;
    tjs_error TJS_INTF_METHOD transitionName(const tjs_char** name) override;
    tjs_error TJS_INTF_METHOD createHandler(iTVPSimpleOptionProvider* options,
                                            iTVPSimpleImageProvider* imageLoader, tjs_int layerType,
                                            tjs_uint firstWidth, tjs_uint firstHeight,
                                            tjs_uint secondWidth, tjs_uint secondHeight,
                                            tjs_int* firstKind, tjs_int* secondKind,
                                            iTVPBaseTransHandler** handler) override;

protected:
    explicit tTVPTransHandlerProviderBase(const tjs_char* name) : name_(name) {}
    virtual ~tTVPTransHandlerProviderBase() = default;

    /// Reads the transition's own options (into `value`, already holding
    /// "time") and creates its handler; nullptr when creation fails, memory
    /// that cannot be obtained included (nothing is thrown).
    virtual iTVPBaseTransHandler* makeHandler(iTVPSimpleOptionProvider* options,
                                              iTVPSimpleImageProvider* imageLoader,
                                              ScopedVariant& value,
                                              const HandlerBasics& basics) = 0;

private:
    tjs_int refCount_ = 1;
    const tjs_char* name_;
};

/// Reads a numeric option into `value`: true when it is present and not void.
bool readNumberOption(iTVPSimpleOptionProvider* options, const tjs_char* name,
                      ScopedVariant& value);

/// Reads a numeric option as a 32-bit integer, keeping `result` when absent.
void readIntOption(iTVPSimpleOptionProvider* options, const tjs_char* name, ScopedVariant& value,
                   tjs_int& result);

} // namespace tavrelle
