/*
 * Writes and reads the segment table as little-endian records. The file starts with a segment
 * count. Each segment then holds its label length in UTF-16 units, the label, nine int32 values
 * (the eight grid values and the frame count), a loop byte padded to four bytes, a keyframe count,
 * and four int32 values per keyframe. Reading stops at the first broken record but keeps the
 * segments read before it. Loading then reports whether the file matched its count exactly.
 */
#include "project_file.h"

#include "../common/little_endian.h"
#include "../common/safe_write.h"

namespace quorvale {

std::vector<uint8_t> writeProject(const SegmentTable& table) {
    ByteWriter out;
    out.writeInt32(static_cast<int32_t>(table.size()));
    table.forEach([&](const std::u16string& label, const AnimSegment& segment) {
        // The length counts UTF-16 code units, not bytes.
        out.writeInt32(static_cast<int32_t>(label.size()));
        out.writeUtf16(label);
        for (int32_t value : {segment.originX, segment.originY, segment.cellWidth,
                              segment.cellHeight, segment.hSpacing, segment.vSpacing,
                              segment.cellsPerRow, segment.rowCount, segment.frameCount()})
            out.writeInt32(value);
        // The loop byte is followed by three zero bytes, which readSegment passes over with
        // skip(3).
        out.writeByte(segment.loop());
        for (int i = 0; i < 3; ++i)
            out.writeByte(0);
        out.writeInt32(static_cast<int32_t>(segment.keyframes().size()));
        for (const auto& [frame, key] : segment.keyframes()) {
            out.writeInt32(frame);
            out.writeInt32(key.cell);
            out.writeInt32(key.destX);
            out.writeInt32(key.destY);
        }
    });
    return out.take();
}

namespace {

/// Reads one segment record; false when the data ends inside it or it
/// holds a negative length or count.
bool readSegment(ByteReader& in, std::u16string& label, AnimSegment& segment) {
    int32_t length = 0;
    // A negative label length is rejected before any read, so it is never turned into a huge
    // size_t.
    if (!in.readInt32(length) || length < 0 || !in.readUtf16(static_cast<size_t>(length), label))
        return false;
    int32_t frameCount = 0;
    uint8_t loop = 0;
    if (!in.readInt32(segment.originX) || !in.readInt32(segment.originY) ||
        !in.readInt32(segment.cellWidth) || !in.readInt32(segment.cellHeight) ||
        !in.readInt32(segment.hSpacing) || !in.readInt32(segment.vSpacing) ||
        !in.readInt32(segment.cellsPerRow) || !in.readInt32(segment.rowCount) ||
        !in.readInt32(frameCount) || !in.readByte(loop) || !in.skip(3))
        return false;
    // A negative duration holds no frames.
    segment.setFrameCountAndLoopByte(frameCount, loop);
    int32_t keyframes = 0;
    // A negative keyframe count marks the record as broken. A count that is too large simply runs
    // out of data and fails on a read.
    if (!in.readInt32(keyframes) || keyframes < 0)
        return false;
    for (int32_t k = 0; k < keyframes; ++k) {
        int32_t frame = 0, cell = 0, destX = 0, destY = 0;
        if (!in.readInt32(frame) || !in.readInt32(cell) || !in.readInt32(destX) ||
            !in.readInt32(destY))
            return false;
        // An index outside the segment names no slot; a repeated one keeps
        // the entry read last.
        segment.setKeyframe(frame, cell, destX, destY);
    }
    return true;
}

} // namespace

ProjectRead readProject(const uint8_t* data, size_t size, SegmentTable& table) {
    ByteReader in(data, size);
    ProjectRead read;
    int32_t count = 0;
    if (!in.readInt32(count))
        return read;
    // The count is not trusted for any allocation: records are read while
    // the data lasts.
    for (int32_t i = 0; i < count; ++i) {
        std::u16string label;
        AnimSegment segment;
        // On a broken record, the segments already put stay in the table and whole stays false.
        if (!readSegment(in, label, segment))
            return read;
        // putBack keeps the file's order within each bucket, so the table order matches the file.
        table.putBack(label, std::move(segment));
        ++read.segments;
    }
    // For example, a count of 2 with two full records and 4 extra bytes reads both segments but is
    // not whole. A negative count reads nothing, because the loop does not run, and is not whole
    // either.
    read.whole = count >= 0 && in.remaining() == 0;
    return read;
}

bool saveProjectFile(const std::string& path, const SegmentTable& table) {
    return writeFileSafely(path, writeProject(table));
}

LoadResult loadProjectFile(const std::string& path, SegmentTable& table) {
    std::vector<uint8_t> bytes;
    // A file that cannot be read returns the default LoadResult before the table is touched.
    if (!readWholeFile(path, bytes))
        return {};
    const auto read = readProject(bytes.data(), bytes.size(), table);
    // The record count includes every record read whole, so repeated labels are counted each time.
    return {read.whole ? FileCondition::Whole : FileCondition::Damaged,
            static_cast<int64_t>(read.segments)};
}

} // namespace quorvale
