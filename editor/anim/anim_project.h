// AnimProject: what the animation page edits for one base image: the
// segment table, the layout values typed beside it, the chosen segment, the
// keyframe being edited, playback, and whether the segments changed since
// they were last written.
#pragma once

#include "../common/damaged_file.h"
#include "playback.h"
#include "script_export.h"
#include "segment_table.h"

#include <cstdint>
#include <string>

namespace quorvale {

/// The page's three modes, in the order of its mode box.
enum class AnimMode { Coordinates = 0, Timeline = 1, Test = 2 };

/// The eight layout values, in box order (1038 to 1045).
enum class AnimLayoutValue {
    OriginX,
    OriginY,
    CellWidth,
    CellHeight,
    HSpacing,
    VSpacing,
    CellsPerRow,
    RowCount,
};

class AnimProject {
public:
    AnimMode mode = AnimMode::Coordinates;
    bool hasCellImage = false;
    std::string imagePath; ///< UTF-8; empty before the first load
    int32_t imageSlot = -1;
    int32_t cellImageSlot = -1;
    AnimGrid layout; ///< the layout values, kept apart from any segment
    /// The grid is drawn green (the last layout value typed equals the
    /// chosen segment's) or red.
    bool layoutMatches = false;
    /// The cell the keyframe buttons write; -1 no cell. None chosen yet: -1.
    int32_t selectedCell = -1;
    int32_t destX = 0;
    int32_t destY = 0;
    SegmentTable segments;
    AnimSegment* currentSegment = nullptr;
    Playback playback;

    bool hasImage() const { return imageSlot >= 0; }

    /// The first step of loading an image: no cell image, no path, layout
    /// values 0, no match, coordinate mode.
    void startImage();
    /// No segment chosen, the table emptied, nothing unsaved.
    void clearSegments();

    /// Stores one layout value; the grid matches when a segment is chosen
    /// and this value equals the segment's (the other seven are not compared).
    void setLayoutValue(AnimLayoutValue which, int32_t value);

    /// Creates or regrids the segment `label` with the layout values. False,
    /// and nothing changes, for a label the engine cannot jump to or a grid
    /// the model refuses; otherwise the grid matches.
    bool putSegment(const std::u16string& label);
    /// Frees the segment `label`; no segment is chosen afterwards, whichever
    /// it was. False when there is none.
    bool deleteSegment(const std::u16string& label);
    /// Makes `label` the chosen segment and restarts playback; nullptr (and
    /// nothing changes) when there is none.
    AnimSegment* chooseSegment(const std::u16string& label);

    /// The chosen segment's duration and loop flag; false without one.
    bool setDuration(int32_t frames, bool loop);
    /// The keyframe of `frame` of the chosen segment becomes selectedCell at
    /// (destX, destY); false without a segment or outside its frames.
    bool setKeyframe(int32_t frame);
    bool clearKeyframe(int32_t frame);

    /// Whether arrow and W/A/S/D keys move the destination: timeline mode,
    /// a cell image, a chosen segment and a base image.
    bool canNudge() const;

    /// The segments or keyframes changed since the image was loaded, saved
    /// or exported, and there is an image to write them beside.
    bool hasUnsavedChanges() const { return changed_ && hasImage(); }

    /// The ".kasd" beside the image. True when written, or when there is no
    /// image and so nothing to do; false when the file could not be written.
    /// The first save after loading a damaged ".kasd" keeps that file's bytes
    /// beside it first (projectFile; see DamagedFile) and writes nothing when
    /// they cannot be kept.
    bool saveProject();
    /// The ".asd" beside the image, copy form with a cell image and clip
    /// form without. Nothing is written without an image or segments.
    ExportResult exportScript();
    /// Fills the (emptied) table from the ".kasd" beside imagePath, if any:
    /// Unread without one, Whole, or Damaged (its leading whole segments were
    /// read; see readProject). Remembers a damaged file in projectFile.
    LoadResult loadProject();

    /// The ".kasd" last loaded, when it was damaged.
    DamagedFile projectFile;

private:
    bool changed_ = false;
};

} // namespace quorvale
