// TextBoxPage: the text box style editor beside the canvas. Reads and
// exports textset.ks, edits one style at a time in the working style, keeps
// the styles by macro name, and previews the working style on a white game
// screen.
#pragma once

#include "../shell/editor_page.h"
#include "commands/text_box_change.h"
#include "text_box_document.h"

#include <QString>

#include <set>

class QListWidget;

namespace quorvale {

class TextBoxPage : public EditorPage, private ChangeListener<TextBoxChange> {
public:
    explicit TextBoxPage(QWidget* parent = nullptr);
    ~TextBoxPage() override;

    void timelineMoved(int32_t, int32_t, int32_t) override {}
    /// The first time: the page starts on the host's canvas.
    void activate() override;
    void draw(Renderer& renderer) override;
    /// Exports, as the export button does.
    bool saveChanges() override { return exportTextset(); }

    /// The document: the styles, the resolution, the file read.
    const TextBoxDocument& document() const { return document_; }
    /// What the boxes show and the preview draws: the working style.
    const TextBoxStyle& working() const { return working_; }

    /// Reads `path` as the load button does after its dialog; false (nothing
    /// changed) when it cannot be read or names no resolution.
    bool loadTextset(const QString& path) { return openFile(path); }
    /// Loads the frame image of the working style, as the frame's load
    /// button does after its dialog.
    void loadFrameImage(const QString& path);
    /// The export button: false after telling the author it failed.
    bool exportTextset();

protected:
    /// Whether the textset.ks at `path` can be read (readTextset).
    bool checkFile(const QString& path) override;
    /// Reads the textset.ks: its styles fill the list and the first shows.
    bool readFile(const QString& path) override;

private:
    void start(int32_t canvasWidth, int32_t canvasHeight);
    /// Reads the textset.ks at `path` into `read`, a copy of the document;
    /// a file that cannot be read is reported ("无法读取文字框设定文件:
    /// NAME" and why), false.
    bool readInto(const QString& path, TextBoxDocument& read);
    void boxChanged(int id);
    void writeBox(int id, const std::u16string& text);
    void refreshControls();
    void refreshList();
    void onAddModify();
    void onDelete();
    void onSelect();
    void onResolution();
    void takeResolution();
    /// Loads the frame images of the styles just read from the folder of
    /// the file `textsetPath`; a style whose image is missing keeps none.
    void loadFramesBeside(const QString& textsetPath);
    /// Releases the frame images that neither the working style, a stored
    /// style nor a step of the history refers to any more.
    void releaseUnusedFrames();
    /// Whether a step of the history keeps a style with texture `slot`.
    bool historyRefersTo(int32_t slot) const;
    /// After an undo or redo: a style there is chosen and shown; the
    /// resolution box and the game screen show the resolution.
    void showChange(const TextBoxChange& change, bool undone) override;
    QListWidget* list();

    TextBoxDocument document_;
    TextBoxStyle working_;
    std::set<int32_t> frameSlots_; ///< the frame images this page loaded
    bool startedOnHost_ = false;
};

} // namespace quorvale
