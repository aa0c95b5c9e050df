/*
 * Maps resolution box entries to sizes and keeps the text box document's state. start resets
 * everything for a canvas, and choiceOf and chooseResolution decide the resolution in effect.
 * storeStyle and removeStyle change the style table and mark it unsaved. isCallableMacroName
 * decides which typed names storeStyle accepts.
 */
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

// Entries are tried in order 0 to 2. For example, width 800 gives 1 and width 700 gives -1.
int32_t resolutionEntryOfWidth(int32_t width) {
    for (int32_t entry = 0; entry < kResolutionEntries; ++entry)
        if (resolutionOfEntry(entry).width == width)
            return entry;
    return -1;
}

void TextBoxDocument::start(int32_t newCanvasWidth, int32_t newCanvasHeight) {
    canvasWidth = newCanvasWidth;
    canvasHeight = newCanvasHeight;
    // A canvas width that no entry has leaves the box at -1, while the resolution still equals the
    // canvas.
    resolutionEntry = resolutionEntryOfWidth(canvasWidth);
    resolution = Resolution{canvasWidth, canvasHeight};
    styles.clear();
    working.setDefaults(resolution.width, resolution.height);
    textsetPath.clear();
    tailText.clear();
    unsaved_ = false;
}

TextBoxDocument::Choice TextBoxDocument::choiceOf(int32_t entry) const {
    // An entry outside 0 to 2 becomes -1. The resolution changes only to a size at least as wide
    // as the canvas and of another width. With canvas 800 and resolution 800x600, entry 0 keeps
    // 800x600, while entry 2 gives 1024x768.
    Choice choice{entry >= 0 && entry < kResolutionEntries ? entry : -1, resolution};
    const Resolution size = resolutionOfEntry(entry);
    if (size.width >= canvasWidth && size.width != resolution.width)
        choice.resolution = size;
    return choice;
}

bool TextBoxDocument::chooseResolution(int32_t entry) {
    const Choice choice = choiceOf(entry);
    resolutionEntry = choice.entry;
    // Compared before the assignment, so the caller learns whether the content size must follow.
    const bool changed = !(choice.resolution == resolution);
    resolution = choice.resolution;
    return changed;
}

int32_t TextBoxDocument::headerWidth() const {
    return resolutionEntry >= 0 ? resolutionOfEntry(resolutionEntry).width : resolution.width;
}

bool TextBoxDocument::acceptsMacroName(const std::u16string& name) const {
    return isCallableMacroName(name) || styles.find(name);
}

bool TextBoxDocument::storeStyle(const std::u16string& name, const TextBoxStyle& style) {
    if (!acceptsMacroName(name))
        return false;
    styles.set(name, style);
    // Set only after a successful store, so a refused name leaves the flag as it was.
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
    // A negative slot, meaning no frame, never counts as held, even though frameless styles hold
    // -1.
    return slot >= 0 && (working.frameSlot == slot || styles.refersToSlot(slot));
}

namespace {

/// `name` with the ASCII capitals made small.
std::u16string asciiLowerCase(const std::u16string& name) {
    // Only A to Z are lowered, so reserved words match in any ASCII case.
    std::u16string lower = name;
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    return lower;
}

} // namespace

bool isCallableMacroName(const std::u16string& name) {
    if (name.empty())
        return false;
    for (char16_t c : name)
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' ||
            c == u'\u00A0' || c == u'\u3000')
            return false;
    // "&" makes the value an expression the game evaluates, "%" one taken
    // from the macro's arguments; a quote opens a quoted value.
    if (name[0] == u'&' || name[0] == u'%' || name[0] == u'"' || name[0] == u'\'')
        return false;
    // "position" would expand into itself; the control tags are handled by
    // the game before any macro of their name.
    static const std::u16string kReserved[] = {
        u"position", u"if",         u"else", u"elsif", u"ignore",
        u"endif",    u"endignore",  u"emb",  u"macro", u"endmacro",
        u"macropop", u"erasemacro", u"jump", u"call",  u"return",
    };
    // For example, "If" or "MACRO" lowers to a reserved word and is refused, while "ifx" passes.
    const std::u16string lower = asciiLowerCase(name);
    for (const std::u16string& reserved : kReserved)
        if (lower == reserved)
            return false;
    return true;
}

} // namespace quorvale
