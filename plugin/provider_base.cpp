#include "provider_base.h"

#include <cstdint>

namespace tavrelle {

tjs_error TJS_INTF_METHOD tTVPTransHandlerProviderBase::addReference() {
    ++refCount_;
    return TVP_S_OK;
}

tjs_error TJS_INTF_METHOD tTVPTransHandlerProviderBase::releaseReference() {
    if (refCount_ == 1)
        delete this;
    else
        --refCount_;
    return TVP_S_OK;
}

tjs_error TJS_INTF_METHOD tTVPTransHandlerProviderBase::transitionName(const tjs_char** name) {
    if (name)
        *name = name_;
    return TVP_S_OK;
}

tjs_error TJS_INTF_METHOD tTVPTransHandlerProviderBase::createHandler(
    iTVPSimpleOptionProvider* options, iTVPSimpleImageProvider* imageLoader, tjs_int,
    tjs_uint firstWidth, tjs_uint firstHeight, tjs_uint secondWidth, tjs_uint secondHeight,
    tjs_int* firstKind, tjs_int* secondKind, iTVPBaseTransHandler** handler) {
    // Both kinds are set before any test, so they hold even on failure.
    if (firstKind)
        *firstKind = 1;
    if (secondKind)
        *secondKind = 1;
    if (!handler || !options)
        return TVP_E_FAIL;
    if (firstWidth != secondWidth || firstHeight != secondHeight)
        return TVP_E_FAIL;
    // Handlers keep sizes and positions as tjs_int: a larger size is no image.
    if (firstWidth > INT32_MAX || firstHeight > INT32_MAX)
        return TVP_E_FAIL;

    ScopedVariant value;
    if (!readNumberOption(options, u"time", value))
        return TVP_E_FAIL;
    // A negative "time" would read as an endless duration and the transition
    // would never end: it counts as 0, over at its first frame.
    const tTVInteger time = value.toInteger();
    HandlerBasics basics;
    basics.duration = time < 0 ? 0 : static_cast<tjs_uint64>(time);
    basics.width = static_cast<tjs_int>(firstWidth);
    basics.height = static_cast<tjs_int>(firstHeight);

    iTVPBaseTransHandler* created = makeHandler(options, imageLoader, value, basics);
    if (!created)
        return TVP_E_FAIL;
    *handler = created;
    return TVP_S_OK;
}

bool readNumberOption(iTVPSimpleOptionProvider* options, const tjs_char* name,
                      ScopedVariant& value) {
    if (options->readVariant(name, value.get()) < 0)
        return false;
    return value.type() != 0;
}

void readIntOption(iTVPSimpleOptionProvider* options, const tjs_char* name, ScopedVariant& value,
                   tjs_int& result) {
    if (readNumberOption(options, name, value))
        result = value.toInt();
}

} // namespace tavrelle
