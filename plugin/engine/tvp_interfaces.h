// The engine interfaces the plug-in calls and implements, in their virtual
// slot order. Every method uses the engine's interface convention
// (TJS_INTF_METHOD); the engine functions bound by signature use TVP_STDCALL.
#pragma once

#include "tvp_types.h"

/// The engine's function directory, handed to V2Link.
class iTVPFunctionExporter {
public:
    virtual bool TJS_INTF_METHOD findByWideSignature(const tjs_char** names, void** functions,
                                                     tjs_uint count) = 0;
    /// Looks up `count` functions by their 8-bit signature texts.
    virtual bool TJS_INTF_METHOD findByNarrowSignature(const char** names, void** functions,
                                                       tjs_uint count) = 0;
};

/// An image reached row by row (32 bits per pixel, 0xAARRGGBB).
class iTVPScanLineProvider {
public:
    virtual tjs_error TJS_INTF_METHOD addReference() = 0;
    virtual tjs_error TJS_INTF_METHOD releaseReference() = 0;
    virtual tjs_error TJS_INTF_METHOD imageWidth(tjs_int* width) = 0;
    virtual tjs_error TJS_INTF_METHOD imageHeight(tjs_int* height) = 0;
    virtual tjs_error TJS_INTF_METHOD pixelFormat(tjs_int* bitsPerPixel) = 0;
    /// Bytes from one row to the next; negative for bottom-up images.
    virtual tjs_error TJS_INTF_METHOD pitchBytes(tjs_int* pitch) = 0;
    virtual tjs_error TJS_INTF_METHOD readRow(tjs_int row, const void** pixels) = 0;
    virtual tjs_error TJS_INTF_METHOD writeRow(tjs_int row, void** pixels) = 0;
};

/// Transition options given by the script.
class iTVPSimpleOptionProvider {
public:
    virtual tjs_error TJS_INTF_METHOD addReference() = 0;
    virtual tjs_error TJS_INTF_METHOD releaseReference() = 0;
    /// The option as a 64-bit number; negative when it is absent or void.
    virtual tjs_error TJS_INTF_METHOD readNumber(const tjs_char* name, tjs_int64* value) = 0;
    /// Negative when the option is absent or void; else a text valid during
    /// the call.
    virtual tjs_error TJS_INTF_METHOD readString(const tjs_char* name, const tjs_char** value) = 0;
    /// Negative when the option is absent; else stores the value.
    virtual tjs_error TJS_INTF_METHOD readVariant(const tjs_char* name, tTJSVariant* value) = 0;
    virtual tjs_error TJS_INTF_METHOD reserved() = 0;
    /// The script object that holds the options.
    virtual tjs_error TJS_INTF_METHOD dispatchObject(iTJSDispatch2** object) = 0;
};

/// The engine's image loader.
class iTVPSimpleImageProvider {
public:
    /// Negative on failure; else a 32-bit image of the requested size, whose
    /// reference the caller drops.
    virtual tjs_error TJS_INTF_METHOD openImage(const tjs_char* name, tjs_int bitsPerPixel,
                                                tjs_uint32 colorKey, tjs_uint width,
                                                tjs_uint height, iTVPScanLineProvider** image) = 0;
};

/// One rectangle of a frame, as the engine asks a divisible handler for it.
struct tTVPDivisibleData {
    tjs_int x;
    tjs_int y;
    tjs_int width;
    tjs_int height;
    iTVPScanLineProvider* destination;
    tjs_int destinationX;
    tjs_int destinationY;
    iTVPScanLineProvider* first;
    tjs_int firstX;
    tjs_int firstY;
    iTVPScanLineProvider* second;
    tjs_int secondX;
    tjs_int secondY;
};

class iTVPBaseTransHandler {
public:
    virtual tjs_error TJS_INTF_METHOD addReference() = 0;
    virtual tjs_error TJS_INTF_METHOD releaseReference() = 0;
    virtual tjs_error TJS_INTF_METHOD applyOptions(iTVPSimpleOptionProvider* options) = 0;
};

class iTVPDivisibleTransHandler : public iTVPBaseTransHandler {
public:
    virtual tjs_error TJS_INTF_METHOD startUpdate(tjs_uint64 tick) = 0;
    virtual tjs_error TJS_INTF_METHOD endUpdate() = 0;
    virtual tjs_error TJS_INTF_METHOD processRegion(tTVPDivisibleData* region) = 0;
    virtual tjs_error TJS_INTF_METHOD finalImage(iTVPScanLineProvider** output,
                                                 iTVPScanLineProvider* first,
                                                 iTVPScanLineProvider* second) = 0;
};

class iTVPTransHandlerProvider {
public:
    virtual tjs_error TJS_INTF_METHOD addReference() = 0;
    virtual tjs_error TJS_INTF_METHOD releaseReference() = 0;
    virtual tjs_error TJS_INTF_METHOD transitionName(const tjs_char** name) = 0;
    virtual tjs_error TJS_INTF_METHOD createHandler(
        iTVPSimpleOptionProvider* options, iTVPSimpleImageProvider* imageLoader, tjs_int layerType,
        tjs_uint firstWidth, tjs_uint firstHeight, tjs_uint secondWidth, tjs_uint secondHeight,
        tjs_int* firstKind, tjs_int* secondKind, iTVPBaseTransHandler** handler) = 0;
};

/// Signature texts of the engine functions the plug-in binds.
namespace tvp_signature {
inline constexpr const char* addProvider =
    "void ::TVPAddTransHandlerProvider(iTVPTransHandlerProvider *)";
inline constexpr const char* removeProvider =
    "void ::TVPRemoveTransHandlerProvider(iTVPTransHandlerProvider *)";
inline constexpr const char* variantConstruct = "tTJSVariant::tTJSVariant()";
inline constexpr const char* variantDestruct = "tTJSVariant::~ tTJSVariant()";
inline constexpr const char* variantType = "tTJSVariantType tTJSVariant::Type()";
inline constexpr const char* variantToInteger = "tTJSVariant::operator tTVInteger() const";
inline constexpr const char* variantToInt = "tTJSVariant::operator tjs_int() const";
inline constexpr const char* throwUnbound =
    "void ::TVPThrowPluginUnboundFunctionError(const char *)";
} // namespace tvp_signature

/// Function types of the bound engine functions; member functions of the
/// engine's value type take the value as their first argument.
namespace tvp_function {
typedef void(TVP_STDCALL* AddProvider)(iTVPTransHandlerProvider* provider);
typedef void(TVP_STDCALL* RemoveProvider)(iTVPTransHandlerProvider* provider);
typedef void(TVP_STDCALL* VariantConstruct)(tTJSVariant* self);
typedef void(TVP_STDCALL* VariantDestruct)(tTJSVariant* self);
typedef tTJSVariantType(TVP_STDCALL* VariantType)(tTJSVariant* self);
typedef tTVInteger(TVP_STDCALL* VariantToInteger)(const tTJSVariant* self);
typedef tjs_int(TVP_STDCALL* VariantToInt)(const tTJSVariant* self);
typedef void(TVP_STDCALL* ThrowUnbound)(const char* signature);
} // namespace tvp_function
