// How the editor reads its number boxes.
#pragma once

#include <cstdint>
#include <string>

namespace quorvale {

/// The decimal integer at the start of `text`, read from at most its first
/// `maxCharacters` characters: leading blanks, tabs and line breaks skipped,
/// an optional sign, digits up to the first other character; 0 when there
/// are none.
int64_t readNumberBox(const std::u16string& text, size_t maxCharacters);

/// A number box reads its first 9 characters, whatever the page.
constexpr size_t kNumberBoxCharacters = 9;

/// The value of a number box's text on every page: readNumberBox of its
/// first 9 characters, which always fit 32 bits.
int32_t numberBoxValue(const std::u16string& text);

} // namespace quorvale
