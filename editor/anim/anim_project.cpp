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

bool AnimProject::putSegment(const std::u16string& label, const AnimGrid& grid) {
    if (!isJumpableLabel(label))
        return false;
    const AnimSegment* existing = segments.find(label);
    const bool sameGrid = existing && gridOf(*existing) == grid;
    if (!quorvale::putSegment(segments, label, grid))
        return false;
    changed_ = changed_ || !sameGrid;
    return true;
}

bool AnimProject::deleteSegment(const std::u16string& label) {
    if (!quorvale::deleteSegment(segments, label))
        return false;
    changed_ = true;
    return true;
}

bool AnimProject::setDuration(const std::u16string& label, int32_t frames, bool loop) {
    AnimSegment* s = segments.find(label);
    if (!s)
        return false;
    const int32_t framesBefore = s->frameCount();
    const uint8_t loopBefore = s->loop();
    // Keyframes lie before the duration, so only a new duration drops any.
    s->setFrameCount(frames, loop);
    changed_ = changed_ || s->frameCount() != framesBefore || s->loop() != loopBefore;
    return true;
}

bool AnimProject::setKeyframe(const std::u16string& label, int32_t frame, const AnimKeyframe& key) {
    AnimSegment* s = segments.find(label);
    if (!s)
        return false;
    const AnimKeyframe* before = s->keyframeAt(frame);
    const bool same = before && *before == key;
    if (!s->setKeyframe(frame, key.cell, key.destX, key.destY))
        return false;
    changed_ = changed_ || !same;
    return true;
}

bool AnimProject::clearKeyframe(const std::u16string& label, int32_t frame) {
    AnimSegment* s = segments.find(label);
    if (!s)
        return false;
    const bool had = s->keyframeAt(frame) != nullptr;
    if (!s->clearKeyframe(frame))
        return false;
    changed_ = changed_ || had;
    return true;
}

bool AnimProject::saveProject() {
    if (!hasImage())
        return true;
    if (!saveProjectFile(besideImage(imagePath, ".kasd"), segments))
        return false;
    changed_ = false;
    return true;
}

ExportResult AnimProject::exportScript() {
    if (!hasImage())
        return ExportResult::NothingToExport;
    const ExportResult result =
        exportScriptFile(besideImage(imagePath, ".asd"), segments,
                         hasCellImage ? ScriptForm::Copy : ScriptForm::Clip);
    if (result == ExportResult::Written)
        changed_ = false;
    return result;
}

void AnimProject::loadProject() {
    loadProjectFile(besideImage(imagePath, ".kasd"), segments);
}

} // namespace quorvale
