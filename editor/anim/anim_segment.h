// A named cell animation: its grid on the image sheet, its duration in
// 20 ms timeline frames, its loop flag and the keyframes on its frames.
#pragma once

#include <cstdint>
#include <map>

namespace quorvale {

/// One keyframe: a cell of the segment's grid and where it is placed.
struct AnimKeyframe {
    int32_t cell = -1; ///< -1: no cell
    int32_t destX = 0;
    int32_t destY = 0;
    bool operator==(const AnimKeyframe& o) const {
        return cell == o.cell && destX == o.destX && destY == o.destY;
    }
};

/// A cell's rectangle on the sheet; right and bottom are exclusive. Wide
/// enough for any grid values a project file may hold.
struct CellRect {
    int64_t left, top, right, bottom;
};

class AnimSegment {
public:
    // The grid, in the order of the project file.
    int32_t originX = 0;
    int32_t originY = 0;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    int32_t hSpacing = 0;
    int32_t vSpacing = 0;
    int32_t cellsPerRow = 0;
    int32_t rowCount = 0;

    /// The rectangle of `cell` (row by row, truncating division); false for
    /// a grid with cellsPerRow 0 or less, which places no cell.
    bool cellRect(int32_t cell, CellRect& rect) const;

    /// The duration in frames: the number of frame slots.
    int32_t frameCount() const { return frameCount_; }
    /// The loop byte: 0 no, any other value yes (a project file's value is kept).
    uint8_t loop() const { return loop_; }
    bool loops() const { return loop_ != 0; }

    /// Resizes the frame list to `count` slots (keyframes at `count` and above
    /// are dropped; a negative count counts as 0) and sets the loop flag.
    void setFrameCount(int32_t count, bool loop);
    /// As setFrameCount, keeping the loop byte as given.
    void setFrameCountAndLoopByte(int32_t count, uint8_t loop);

    /// Creates or overwrites the keyframe of slot `frame`; false (nothing
    /// changed) for a frame outside 0..frameCount - 1.
    bool setKeyframe(int32_t frame, int32_t cell, int32_t destX, int32_t destY);
    bool clearKeyframe(int32_t frame);

    /// The keyframe in slot `frame`, or nullptr when the slot is empty.
    const AnimKeyframe* keyframeAt(int32_t frame) const;
    /// The keyframe in the nearest non-empty slot at or before `frame`, or
    /// nullptr; `slot` receives that slot's index.
    const AnimKeyframe* keyframeInEffect(int32_t frame, int32_t* slot = nullptr) const;
    /// The first non-empty slot after `frame`, or frameCount when there is none.
    int32_t nextKeyframe(int32_t frame) const;

    /// The non-empty slots, by index. Only these are stored: a duration of
    /// any length costs nothing until keyframes are placed.
    const std::map<int32_t, AnimKeyframe>& keyframes() const { return keyframes_; }

private:
    int32_t frameCount_ = 0;
    uint8_t loop_ = 0;
    std::map<int32_t, AnimKeyframe> keyframes_;
};

} // namespace quorvale
