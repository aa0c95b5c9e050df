#include "anim_project.h"

#include "../common/file_names.h"
#include "project_file.h"

namespace quorvale {

void AnimProject::startImage() {
    hasCellImage = false;
    imagePath.clear();
    layout = AnimGrid{};
    layoutMatches = false;
    mode = AnimMode::Coordinates;
}

void AnimProject::clearSegments() {
    currentSegment = nullptr;
    segments.clear();
    changed_ = false;
}

void AnimProject::setLayoutValue(AnimLayoutValue which, int32_t newValue) {
    int32_t AnimGrid::*const value = kAnimGridValues[static_cast<int>(which)];
    layout.*value = newValue;
    layoutMatches = currentSegment && gridOf(*currentSegment).*value == newValue;
}

bool AnimProject::putSegment(const std::u16string& label) {
    if (!isJumpableLabel(label))
        return false;
    const AnimSegment* existing = segments.find(label);
    const bool sameGrid = existing && gridOf(*existing) == layout;
    if (!quorvale::putSegment(segments, label, layout))
        return false;
    changed_ = changed_ || !sameGrid;
    layoutMatches = true;
    return true;
}

bool AnimProject::deleteSegment(const std::u16string& label) {
    if (!quorvale::deleteSegment(segments, label))
        return false;
    currentSegment = nullptr;
    changed_ = true;
    return true;
}

AnimSegment* AnimProject::chooseSegment(const std::u16string& label) {
    AnimSegment* segment = segments.find(label);
    if (!segment)
        return nullptr;
    currentSegment = segment;
    playback.restart();
    return segment;
}

bool AnimProject::setDuration(int32_t frames, bool loop) {
    if (!currentSegment)
        return false;
    AnimSegment& s = *currentSegment;
    const int32_t framesBefore = s.frameCount();
    const uint8_t loopBefore = s.loop();
    // Keyframes lie before the duration, so only a new duration drops any.
    s.setFrameCount(frames, loop);
    changed_ = changed_ || s.frameCount() != framesBefore || s.loop() != loopBefore;
    return true;
}

bool AnimProject::setKeyframe(int32_t frame) {
    if (!currentSegment)
        return false;
    const AnimKeyframe wanted{selectedCell, destX, destY};
    const AnimKeyframe* before = currentSegment->keyframeAt(frame);
    const bool same = before && *before == wanted;
    if (!currentSegment->setKeyframe(frame, wanted.cell, wanted.destX, wanted.destY))
        return false;
    changed_ = changed_ || !same;
    return true;
}

bool AnimProject::clearKeyframe(int32_t frame) {
    if (!currentSegment)
        return false;
    const bool had = currentSegment->keyframeAt(frame) != nullptr;
    if (!currentSegment->clearKeyframe(frame))
        return false;
    changed_ = changed_ || had;
    return true;
}

bool AnimProject::canNudge() const {
    return mode == AnimMode::Timeline && hasCellImage && currentSegment && hasImage();
}

bool AnimProject::saveProject() {
    if (!hasImage())
        return true;
    const std::string path = besideImage(imagePath, ".kasd");
    if (!projectFile.beforeSave(path) || !saveProjectFile(path, segments))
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

LoadResult AnimProject::loadProject() {
    const LoadResult result = loadProjectFile(besideImage(imagePath, ".kasd"), segments);
    projectFile.loaded(result);
    return result;
}

} // namespace quorvale
