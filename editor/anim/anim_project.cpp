/*
 * Keeps one image's animation project: its path and flags, its segment table and the project-file
 * state. Segment edits find a segment by label and return false when none exists. Project and
 * script files sit beside the image, .kasd and .asd.
 */
#include "anim_project.h"

#include "../common/file_names.h"
#include "project_file.h"

namespace quorvale {

void AnimProject::startImage(const std::string& path, bool loaded, bool cellImage) {
    *this = AnimProject();
    imagePath = path;
    imageLoaded = loaded;
    hasCellImage = cellImage;
}

bool AnimProject::acceptsSegment(const std::u16string& label, const AnimGrid& grid) {
    return isJumpableLabel(label) && grid.cellWidth > 0 && grid.cellHeight > 0 &&
           grid.cellsPerRow > 0 && grid.rowCount > 0;
}

bool AnimProject::putSegment(const std::u16string& label, const AnimGrid& grid) {
    // Checked first, so a rejected label or grid never reaches the table.
    return acceptsSegment(label, grid) && quorvale::putSegment(segments, label, grid);
}

bool AnimProject::deleteSegment(const std::u16string& label) {
    return quorvale::deleteSegment(segments, label);
}

bool AnimProject::setDuration(const std::u16string& label, int32_t frames, bool loop) {
    AnimSegment* s = segments.find(label);
    if (!s)
        return false;
    s->setFrameCount(frames, loop);
    return true;
}

bool AnimProject::setKeyframe(const std::u16string& label, int32_t frame, const AnimKeyframe& key) {
    AnimSegment* s = segments.find(label);
    return s && s->setKeyframe(frame, key.cell, key.destX, key.destY);
}

bool AnimProject::clearKeyframe(const std::u16string& label, int32_t frame) {
    AnimSegment* s = segments.find(label);
    return s && s->clearKeyframe(frame);
}

bool AnimProject::saveProject() {
    // With no image there is no path to save beside, which counts as success.
    if (!hasImage())
        return true;
    const std::string path = besideImage(imagePath, ".kasd");
    // A false from beforeSave skips the write.
    return projectFile.beforeSave(path) && saveProjectFile(path, segments);
}

ExportResult AnimProject::exportScript() {
    if (!hasImage())
        return ExportResult::NothingToExport;
    return exportScriptFile(besideImage(imagePath, ".asd"), segments,
                            hasCellImage ? ScriptForm::Copy : ScriptForm::Clip);
}

LoadResult AnimProject::loadProject() {
    const LoadResult result = loadProjectFile(besideImage(imagePath, ".kasd"), segments);
    // The result is reported whether or not the load succeeded.
    projectFile.loaded(result);
    return result;
}

} // namespace quorvale
