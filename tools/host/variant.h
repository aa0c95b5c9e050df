// The stand-in engine's value type, laid out inside the plug-in's
// tTJSVariant storage.
#pragma once

#include "../../plugin/engine/tvp_types.h"

#include <string>

namespace tavrelle_host {

/// Type codes of the engine's values.
enum VariantType : tTJSVariantType {
    kVoid = 0,
    kObject = 1,
    kString = 2,
    kOctet = 3,
    kInteger = 4,
    kReal = 5,
};

struct VariantData {
    tTJSVariantType type;
    tTVInteger integer;
    double real;
    const std::u16string* text; ///< owned by whoever handed the value over
};
static_assert(sizeof(VariantData) <= sizeof(tTJSVariant), "value must fit the plug-in's storage");

VariantData& variantData(tTJSVariant* value);
const VariantData& variantData(const tTJSVariant* value);

/// Converts text to an integer as the engine's script language does:
/// leading white space, an optional sign, decimal or 0x hexadecimal digits
/// (a decimal fraction is cut off); text that is no number gives 0.
tTVInteger textToInteger(const std::u16string& text);

std::u16string toUtf16(const std::string& text);
std::string toUtf8(const std::u16string& text);

/// Live values: constructed and not yet destroyed through the bound functions.
int liveVariantCount();

} // namespace tavrelle_host
