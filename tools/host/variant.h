// The stand-in engine's values: text conversions as its script language
// makes them.
#pragma once

#include "engine_interfaces.h"

#include <string>

namespace tavrelle_host {

/// A text value: `text` is kept by whoever handed the value over.
void assignText(tTJSVariant& value, const std::u16string* text);
/// The text of a text value, or null.
const std::u16string* textOf(const tTJSVariant& value);
/// The value as an integer, as the engine converts it: text as the script
/// language reads a number, reals truncated, void 0.
tTVInteger integerOf(const tTJSVariant& value);

/// Converts text to an integer as the engine's script language does:
/// leading white space, an optional sign, decimal or 0x hexadecimal digits
/// (a decimal fraction is cut off); text that is no number gives 0.
tTVInteger textToInteger(const std::u16string& text);

std::u16string toUtf16(const std::string& text);
std::string toUtf8(const std::u16string& text);

/// Live values: constructed and not yet destroyed through the bound functions.
int liveVariantCount();

} // namespace tavrelle_host
