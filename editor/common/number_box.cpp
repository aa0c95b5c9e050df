#include "number_box.h"

namespace quorvale {

namespace {

/// Where the sign or digits of `head` start: after its white space.
size_t skipSpace(const std::u16string& head) {
    size_t i = 0;
    while (i < head.size() && (head[i] == u' ' || head[i] == u'\t' || head[i] == u'\r' ||
                               head[i] == u'\n' || head[i] == u'\v' || head[i] == u'\f'))
        ++i;
    return i;
}

} // namespace

int64_t readNumberBox(const std::u16string& text, size_t maxCharacters) {
    const std::u16string head = text.substr(0, maxCharacters);
    size_t i = skipSpace(head);
    bool negative = false;
    if (i < head.size() && (head[i] == u'+' || head[i] == u'-'))
        negative = head[i++] == u'-';
    // At most 19 digits: they fit 64 unsigned bits.
    uint64_t value = 0;
    for (; i < head.size() && head[i] >= u'0' && head[i] <= u'9'; ++i)
        value = value * 10 + static_cast<uint64_t>(head[i] - u'0');
    // Nineteen nines exceed 64 signed bits: such a number saturates.
    const uint64_t largest = static_cast<uint64_t>(INT64_MAX);
    const int64_t magnitude = static_cast<int64_t>(value > largest ? largest : value);
    return negative ? -magnitude : magnitude;
}

int32_t numberBoxValue(const std::u16string& text) {
    // Nine characters hold at most 999999999 or -99999999.
    return static_cast<int32_t>(readNumberBox(text, kNumberBoxCharacters));
}

} // namespace quorvale
