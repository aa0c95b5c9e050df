/*
 * Reads and writes the little-endian byte forms of integers and UTF-16 text. ByteReader walks a
 * buffer with a cursor and returns false without moving it when too few bytes remain; ByteWriter
 * appends to a byte vector. utf16leWithBom prefixes the byte order mark, and decimal writes a
 * signed number as UTF-16 digits.
 */
#include "little_endian.h"

namespace quorvale {

bool ByteReader::readInt32(int32_t& value) {
    if (remaining() < 4)
        return false;
    // The first byte is the lowest: bytes 01 00 00 80 give 0x80000001, which is -2147483647 as a
    // signed value.
    const uint32_t bits =
        static_cast<uint32_t>(data_[at_]) | static_cast<uint32_t>(data_[at_ + 1]) << 8 |
        static_cast<uint32_t>(data_[at_ + 2]) << 16 | static_cast<uint32_t>(data_[at_ + 3]) << 24;
    value = static_cast<int32_t>(bits);
    at_ += 4;
    return true;
}

bool ByteReader::readByte(uint8_t& value) {
    if (remaining() < 1)
        return false;
    value = data_[at_++];
    return true;
}

bool ByteReader::skip(size_t count) {
    if (remaining() < count)
        return false;
    at_ += count;
    return true;
}

bool ByteReader::readUtf16(size_t units, std::u16string& text) {
    // Comparing half the remaining bytes with the unit count avoids multiplying a large count by
    // 2.
    if (remaining() / 2 < units)
        return false;
    text.resize(units);
    for (size_t i = 0; i < units; ++i)
        text[i] = static_cast<char16_t>(data_[at_ + 2 * i] | data_[at_ + 2 * i + 1] << 8);
    at_ += 2 * units;
    return true;
}

void ByteWriter::writeInt32(int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes_.push_back(static_cast<uint8_t>(bits >> shift));
}

void ByteWriter::writeByte(uint8_t value) {
    bytes_.push_back(value);
}

void ByteWriter::writeUtf16(const std::u16string& text) {
    for (char16_t unit : text) {
        bytes_.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes_.push_back(static_cast<uint8_t>(unit >> 8));
    }
}

std::vector<uint8_t> utf16leWithBom(const std::u16string& text) {
    ByteWriter writer;
    // FF FE is the UTF-16 little-endian byte order mark.
    writer.writeByte(0xFF);
    writer.writeByte(0xFE);
    writer.writeUtf16(text);
    return writer.take();
}

std::u16string decimal(int64_t value) {
    std::u16string digits;
    // The magnitude is negated in unsigned arithmetic, so INT64_MIN, whose positive value does not
    // fit in int64_t, still gives its digits.
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    // The do-while emits a digit even for 0, which gives "0".
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        digits.insert(digits.begin(), u'-');
    return digits;
}

} // namespace quorvale
