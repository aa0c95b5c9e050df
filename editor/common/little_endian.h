// Little-endian binary records: a bounded reader over bytes and a writer
// into a growing buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvale {

/// Reads values from a byte range; every read reports whether the bytes
/// were there, and nothing is read past the end.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t remaining() const { return size_ - at_; }
    bool readInt32(int32_t& value);
    bool readByte(uint8_t& value);
    bool skip(size_t count);
    /// `units` UTF-16LE code units.
    bool readUtf16(size_t units, std::u16string& text);

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

class ByteWriter {
public:
    void writeInt32(int32_t value);
    void writeByte(uint8_t value);
    void writeUtf16(const std::u16string& text);
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

/// Text as written by the editor: the byte order mark FF FE, then the code
/// units little-endian, no terminating zero.
std::vector<uint8_t> utf16leWithBom(const std::u16string& text);

/// Decimal digits of `value`, with a minus sign when negative.
std::u16string decimal(int64_t value);

} // namespace quorvale
