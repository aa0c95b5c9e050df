// The engine's side of the plug-in interface, as the stand-in engine has it:
// the interfaces it hands a plug-in or calls on one, in their virtual slot
// order, the functions of its function directory and the exports it calls.
// Written from the engine's own conventions, apart from the plug-in's
// declarations, so that a plug-in that disagrees with the engine disagrees
// with the stand-in too.
#pragma once

#include <cstdint>

// Calling conventions on 32-bit Windows: interface methods are __cdecl
// (`this` and the arguments on the stack, popped by the caller); the
// functions of the directory, which take the object they act on first, and
// the plug-in's V2Link and V2Unlink are __stdcall (popped by the callee).
// One convention elsewhere.
#if defined(_WIN32) && !defined(_WIN64)
#define TJS_INTF_METHOD __cdecl
#define TVP_STDCALL __stdcall
#else
#define TJS_INTF_METHOD
#define TVP_STDCALL
#endif

namespace tavrelle_host {

typedef int tjs_int;
typedef unsigned int tjs_uint;
typedef int64_t tjs_int64;
typedef uint64_t tjs_uint64;
typedef uint32_t tjs_uint32;
typedef char16_t tjs_char; ///< 16 bits, as the engine's wchar_t on Windows
typedef int32_t tjs_error;
typedef tjs_int64 tTVInteger;

/// The engine's result codes.
enum : tjs_error {
    TJS_S_OK = 0,
    TJS_S_TRUE = 1,
    TJS_S_FALSE = 2,
    TJS_E_FAIL = -1,
    TJS_E_MEMBERNOTFOUND = -1001, ///< no such option, or one without a value
    TJS_E_NOTIMPL = -1002,
};

/// Type codes of the engine's values; 0 is void.
enum tTJSVariantType { tvtVoid, tvtObject, tvtString, tvtOctet, tvtInteger, tvtReal };

/// The engine's value: a union and its type, packed to 4 bytes (12 bytes
/// on 32-bit Windows). The stand-in keeps a text value as a pointer to a
/// string of its own.
#pragma pack(push, 4)
struct tTJSVariant {
    union {
        tTVInteger integer;
        double real;
        const void* pointer;
    };
    tTJSVariantType type;
};
#pragma pack(pop)

class iTJSDispatch2; // the engine's script objects; the stand-in has none

/// An image reached row by row, 32 bits a pixel (0xAARRGGBB).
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

/// A transition's options, as the engine hands them to a provider: seven
/// slots.
class iTVPSimpleOptionProvider {
public:
    virtual tjs_error TJS_INTF_METHOD addReference() = 0;
    virtual tjs_error TJS_INTF_METHOD releaseReference() = 0;
    virtual tjs_error TJS_INTF_METHOD readNumber(const tjs_char* name, tjs_int64* value) = 0;
    virtual tjs_error TJS_INTF_METHOD readString(const tjs_char* name, const tjs_char** value) = 0;
    virtual tjs_error TJS_INTF_METHOD readVariant(const tjs_char* name, tTJSVariant* value) = 0;
    virtual tjs_error TJS_INTF_METHOD reserved() = 0;
    virtual tjs_error TJS_INTF_METHOD dispatchObject(iTJSDispatch2** object) = 0;
};

/// The engine's image loader.
class iTVPSimpleImageProvider {
public:
    virtual tjs_error TJS_INTF_METHOD openImage(const tjs_char* name, tjs_int bitsPerPixel,
                                                tjs_uint32 colorKey, tjs_uint width,
                                                tjs_uint height, iTVPScanLineProvider** image) = 0;
};

/// One rectangle of a frame, as the engine asks a divisible handler for it.
#pragma pack(push, 4)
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
#pragma pack(pop)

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
    /// The kinds are the engine's transition type and update type (int-sized
    /// enumerations).
    virtual tjs_error TJS_INTF_METHOD createHandler(
        iTVPSimpleOptionProvider* options, iTVPSimpleImageProvider* imageLoader, tjs_int layerType,
        tjs_uint firstWidth, tjs_uint firstHeight, tjs_uint secondWidth, tjs_uint secondHeight,
        tjs_int* firstKind, tjs_int* secondKind, iTVPBaseTransHandler** handler) = 0;
};

/// The function directory the engine hands V2Link.
class iTVPFunctionExporter {
public:
    virtual bool TJS_INTF_METHOD findByWideSignature(const tjs_char** names, void** functions,
                                                     tjs_uint count) = 0;
    virtual bool TJS_INTF_METHOD findByNarrowSignature(const char** names, void** functions,
                                                       tjs_uint count) = 0;
};

/// The plug-in's exports.
typedef tjs_error(TVP_STDCALL* V2LinkFunction)(iTVPFunctionExporter* directory);
typedef tjs_error(TVP_STDCALL* V2UnlinkFunction)();

/// Signature texts of the directory's functions that the stand-in offers.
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

static_assert(sizeof(tjs_char) == 2, "16-bit characters");
#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(tTJSVariant) == 12, "the engine's value on 32-bit Windows");
static_assert(sizeof(tTVPDivisibleData) == 52, "the region record on 32-bit Windows");
#endif

} // namespace tavrelle_host
