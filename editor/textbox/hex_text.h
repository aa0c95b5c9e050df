// Hexadecimal digits in UTF-16 text.
#pragma once

#include <cstdint>
#include <string>

namespace quorvale {

/// 0 to 15 for 0-9, A-F and a-f; -1 for any other character.
int hexDigitValue(char16_t c);

/// `value` in upper-case hexadecimal, zero-padded to at least `digits`.
std::u16string upperHex(uint32_t value, int digits);

} // namespace quorvale
