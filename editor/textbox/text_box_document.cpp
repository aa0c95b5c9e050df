#include "text_box_document.h"

namespace quorvale {

Resolution resolutionOfEntry(int32_t entry) {
    switch (entry) {
    case 1:
        return {800, 600};
    case 2:
        return {1024, 768};
    default:
        return {640, 480};
    }
}

int32_t resolutionEntryOfWidth(int32_t width) {
    for (int32_t entry = 0; entry < kResolutionEntries; ++entry)
        if (resolutionOfEntry(entry).width == width)
            return entry;
    return -1;
}

void TextBoxDocument::start(int32_t newCanvasWidth, int32_t newCanvasHeight) {
    canvasWidth = newCanvasWidth;
    canvasHeight = newCanvasHeight;
    resolutionEntry = resolutionEntryOfWidth(canvasWidth);
    resolution = Resolution{canvasWidth, canvasHeight};
    styles.clear();
    working.setDefaults(resolution.width, resolution.height);
    textsetPath.clear();
    tailText.clear();
    unsaved_ = false;
}

TextBoxDocument::Choice TextBoxDocument::choiceOf(int32_t entry) const {
    Choice choice{entry >= 0 && entry < kResolutionEntries ? entry : -1, resolution};
    const Resolution size = resolutionOfEntry(entry);
    if (size.width >= canvasWidth && size.width != resolution.width)
        choice.resolution = size;
    return choice;
}

bool TextBoxDocument::chooseResolution(int32_t entry) {
    const Choice choice = choiceOf(entry);
    resolutionEntry = choice.entry;
    const bool changed = !(choice.resolution == resolution);
    resolution = choice.resolution;
    return changed;
}

int32_t TextBoxDocument::headerWidth() const {
    return resolutionEntry >= 0 ? resolutionOfEntry(resolutionEntry).width : resolution.width;
}

bool TextBoxDocument::storeStyle(const std::u16string& name, const TextBoxStyle& style) {
    if (!isCallableMacroName(name))
        return false;
    styles.set(name, style);
    unsaved_ = true;
    return true;
}

bool TextBoxDocument::removeStyle(const std::u16string& name) {
    if (!styles.remove(name))
        return false;
    unsaved_ = true;
    return true;
}

bool TextBoxDocument::selectStyle(const std::u16string& name) {
    const TextBoxStyle* style = styles.find(name);
    if (!style)
        return false;
    working = *style;
    return true;
}

void TextBoxDocument::clearWorkingFrame() {
    working.clearFrame();
}

bool TextBoxDocument::refersToSlot(int32_t slot) const {
    return slot >= 0 && (working.frameSlot == slot || styles.refersToSlot(slot));
}

bool isCallableMacroName(const std::u16string& name) {
    if (name.empty())
        return false;
    for (char16_t c : name)
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' ||
            c == u'\u00A0' || c == u'\u3000')
            return false;
    static const std::u16string kPosition = u"position";
    if (name.size() != kPosition.size())
        return true;
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c =
            name[i] >= u'A' && name[i] <= u'Z' ? static_cast<char16_t>(name[i] + 32) : name[i];
        if (c != kPosition[i])
            return true;
    }
    return false;
}

} // namespace quorvale
