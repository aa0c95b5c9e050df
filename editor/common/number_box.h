// How the editor reads its number boxes.
#pragma once

#include <cstdint>
#include <string>

namespace quorvale {

/// The decimal integer at the start of `text`, read from at most its first
/// `maxCharacters` characters: leading blanks, tabs and line breaks skipped,
/// an optional sign, digits up to the first other character; 0 when there
/// are none. Layout boxes read 9 characters, the cell-number box 19.
int64_t readNumberBox(const std::u16string& text, size_t maxCharacters = 9);

/// Whether `text` holds a number by the same rule: within its first
/// `maxCharacters` characters, after white space and a sign, a digit.
bool holdsNumber(const std::u16string& text, size_t maxCharacters = 9);

} // namespace quorvale
