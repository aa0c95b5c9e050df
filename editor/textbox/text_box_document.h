// TextBoxDocument: the document of the text box page. The style table, the
// game resolution, and the file last read with the text that followed its
// styles: what textset.ks is written from.
#pragma once

#include "text_box_style.h"
#include "text_box_style_table.h"

#include <cstdint>
#include <string>

namespace quorvale {

/// A game-screen size in pixels.
struct Resolution {
    int32_t width = 640;
    int32_t height = 480;
    bool operator==(const Resolution& o) const { return width == o.width && height == o.height; }
};

/// The resolution box's entries: 0 "640x480", 1 "800x600", 2 "1024x768".
constexpr int32_t kResolutionEntries = 3;
/// The size of an entry; any other entry (no selection) is 640 x 480.
Resolution resolutionOfEntry(int32_t entry);
/// The entry of that width; -1 when none has it.
int32_t resolutionEntryOfWidth(int32_t width);

class TextBoxDocument {
public:
    TextBoxStyleTable styles;
    /// The style a read builds each style on (the defaults at the
    /// resolution read), and the one storeWorking stores. The page shows
    /// and edits a working style of its own, which starts as this one.
    TextBoxStyle working;
    int32_t canvasWidth = 640; ///< the preview canvas, pixels
    int32_t canvasHeight = 480;
    /// The entry the resolution box shows; -1 none. It names the resolution
    /// in the written file's header.
    int32_t resolutionEntry = 0;
    /// The resolution in effect: the page's content size and the size new
    /// styles get. Never narrower than the canvas.
    Resolution resolution;
    std::string textsetPath; ///< the file last read (UTF-8); empty before
    /// The text after the last file's styles and its final "@return",
    /// written after the "@return" the writer writes.
    std::u16string tailText;

    /// The page's start on a canvas of that size: the box shows the entry
    /// of the canvas width, no styles, a default working style, no file.
    void start(int32_t canvasWidth, int32_t canvasHeight);

    /// What choosing `entry` gives: the entry the box shows (-1 for none)
    /// and the resolution in effect.
    struct Choice {
        int32_t entry;
        Resolution resolution;
    };
    Choice choiceOf(int32_t entry) const;
    /// The box shows `entry`; its size takes effect unless it is narrower
    /// than the canvas. True when the resolution in effect changed.
    bool chooseResolution(int32_t entry);
    /// The width that the written file's header names: the box's entry, or
    /// the resolution in effect when the box shows none.
    int32_t headerWidth() const;

    /// Whether add/modify takes `name`: one the engine can call (see
    /// isCallableMacroName), or the name of a stored style, which a file
    /// may have given any name (it is modified under the name it has).
    bool acceptsMacroName(const std::u16string& name) const;
    /// Add/modify: stores a copy of `style` under `name`. Refused (false,
    /// nothing changes) for a name it does not accept (acceptsMacroName).
    bool storeStyle(const std::u16string& name, const TextBoxStyle& style);
    /// storeStyle of `working`.
    bool storeWorking(const std::u16string& name) { return storeStyle(name, working); }
    /// Deletes the style `name` and its macro; the file's text around the
    /// macro is kept (TextBoxStyleTable::remove). False when there is none.
    bool removeStyle(const std::u16string& name);
    /// The working style becomes a copy of the style `name`; false (nothing
    /// changes) when there is none.
    bool selectStyle(const std::u16string& name);
    /// The frame name box was emptied: the working style has no frame image
    /// and no frame from a file.
    void clearWorkingFrame();

    /// Whether the working style or a stored one holds texture `slot`.
    bool refersToSlot(int32_t slot) const;

    /// A style was added, modified or deleted since the last read or export.
    bool hasUnsavedChanges() const { return unsaved_; }
    void markSaved() { unsaved_ = false; }

private:
    bool unsaved_ = false;
};

/// Whether the engine can call a macro of that name, typed for a new style:
/// not empty; no white space (an unquoted value ends at a blank); not
/// starting with "&" (the game would evaluate it as an expression), "%" (it
/// would take a macro argument) or a quote (the quotes would be dropped);
/// and, in any letter case, neither "position" (such a macro would expand
/// into itself) nor a control tag the game handles before any macro: "if",
/// "else", "elsif", "ignore", "endif", "endignore", "emb", "macro",
/// "endmacro", "macropop", "erasemacro", "jump", "call", "return". Names read
/// from a file are kept whatever they are.
bool isCallableMacroName(const std::u16string& name);

} // namespace quorvale
