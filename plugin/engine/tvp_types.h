// Basic types and the calling conventions of the engine's plug-in interface.
#pragma once

#include <cstdint>

// On 32-bit Windows the engine uses two conventions. Interface methods are
// __cdecl: the caller pops the arguments (`this` is passed on the stack).
// The functions found through the function directory, and V2Link and
// V2Unlink, are __stdcall: the function pops them. On x86-64 there is one
// convention, and elsewhere the compiler's own.
#if defined(_WIN32) && !defined(_WIN64)
#define TJS_INTF_METHOD __cdecl
#define TVP_STDCALL __stdcall
#else
#define TJS_INTF_METHOD
#define TVP_STDCALL
#endif

typedef int32_t tjs_int;
typedef uint32_t tjs_uint;
typedef int64_t tjs_int64;
typedef uint64_t tjs_uint64;
typedef uint32_t tjs_uint32;
typedef char16_t tjs_char;
typedef int32_t tjs_error;
typedef tjs_int64 tTVInteger;

/// Type code of a `tTJSVariant`; 0 means the value is void (absent).
typedef tjs_int tTJSVariantType;

enum : tjs_error {
    TVP_S_OK = 0,
    TVP_E_FAIL = -1,
    TVP_S_TRUE = 1,  ///< startUpdate/endUpdate: the transition goes on
    TVP_S_FALSE = 2, ///< endUpdate: the transition is over
};

/// Storage for one engine value (the engine's takes 12 bytes on 32-bit
/// Windows). Its layout is the engine's: the plug-in only reserves room and
/// reaches it through the bound constructor, destructor, type query and
/// conversions.
struct tTJSVariant {
    alignas(8) unsigned char storage[32];
};

/// The engine's script object interface; the plug-in never calls it.
class iTJSDispatch2;
