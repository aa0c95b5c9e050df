// AnimProject: the document of the animation page. The segment table of one
// image sheet, and what the ".kasd" project and the ".asd" script are
// written from; its edits are the changes the page makes to it.
#pragma once

#include "../common/damaged_file.h"
#include "script_export.h"
#include "segment_table.h"

#include <cstdint>
#include <string>

namespace quorvale {

class AnimProject {
public:
    std::string imagePath; ///< UTF-8; empty before the first load
    /// The base image could be read: only then is anything written beside it.
    bool imageLoaded = false;
    /// A cell image was loaded with it: the script copies cells from it.
    bool hasCellImage = false;
    SegmentTable segments;

    bool hasImage() const { return imageLoaded; }

    /// A new image at `path`: no segments.
    void startImage(const std::string& path, bool loaded, bool cellImage);

    /// Whether putSegment takes `label` and `grid`: a label the engine can
    /// jump to, and cells and a grid of at least one pixel and cell.
    static bool acceptsSegment(const std::u16string& label, const AnimGrid& grid);
    /// Creates or regrids the segment `label`. False, and nothing changes,
    /// for a label or grid it does not accept.
    bool putSegment(const std::u16string& label, const AnimGrid& grid);
    /// Frees the segment `label`; false when there is none.
    bool deleteSegment(const std::u16string& label);
    /// The duration and loop flag of `label`; false without that segment.
    bool setDuration(const std::u16string& label, int32_t frames, bool loop);
    /// The keyframe of `frame` of `label`; false without that segment or
    /// outside its frames.
    bool setKeyframe(const std::u16string& label, int32_t frame, const AnimKeyframe& key);
    bool clearKeyframe(const std::u16string& label, int32_t frame);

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
};

} // namespace quorvale
