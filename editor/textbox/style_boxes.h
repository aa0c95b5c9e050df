// How the text box page's boxes read and show style values, and its list
// entries.
#pragma once

#include "text_box_style.h"

#include <cstdint>
#include <string>

namespace quorvale {

/// The colour box: text of exactly 8 characters gives the RGB of its
/// characters 3 to 8 as hexadecimal digits (the first two are not looked
/// at; a character that is no hexadecimal digit counts as 0). False, and
/// `color` untouched, for any other length.
bool readColourBox(const std::u16string& text, int32_t& color);
/// The key box: 8 characters give 0xFF000000 plus the RGB read as for the
/// colour; any other length gives 0 (no key).
uint32_t readKeyBox(const std::u16string& text);

/// "0x" and the colour in upper-case hexadecimal, at least six digits.
std::u16string colourBoxText(int32_t color);
/// Empty without a key; else "0x" and the six digits of its RGB.
std::u16string keyBoxText(uint32_t framekey);
/// Decimal digits, with a minus sign when negative.
std::u16string numberBoxText(int32_t value);

/// A list entry: the macro name, "(", the style name, ")".
std::u16string listEntryText(const std::u16string& name, const TextBoxStyle& style);

} // namespace quorvale
