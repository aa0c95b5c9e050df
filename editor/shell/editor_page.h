// EditorPage: the page interface. Every editor page is a child form beside
// the canvas with the view state the shared controls show, and three
// operations through which the shell drives it.
#pragma once

#include "../render/cell_grid.h"
#include "frame_list.h"
#include "page_host.h"
#include "page_view.h"

#include <QUndoStack>
#include <QWidget>

#include <cstdint>

namespace quorvale {

class FormView;
class Renderer;

class EditorPage : public QWidget {
public:
    /// A page built from form template `templateId`.
    explicit EditorPage(int templateId, QWidget* parent = nullptr);
    ~EditorPage() override;

    /// After the slider or the timeline changed: the number of slider
    /// positions, the cursor frame, and the first frame of the region around
    /// the cursor (-1: no keyframe at or before it).
    virtual void timelineMoved(int32_t positions, int32_t cursor, int32_t regionStart) = 0;
    /// When the page has been shown.
    virtual void activate() = 0;
    /// Once per frame while shown, between beginFrame and endFrame.
    virtual void draw(Renderer& renderer) = 0;
    /// Once per tick of the frame loop while shown, before the frame is
    /// drawn: the clock of pages that animate (the animation page's test
    /// mode plays one frame per tick). Drawing itself moves nothing on.
    /// True when what the page draws changed: only then, or after a
    /// requestFrame, is a frame drawn.
    virtual bool advance() { return false; }

    /// What the page draws changed other than through its form's controls,
    /// its history, a load or a view operation (which ask for a frame
    /// themselves): the next tick draws it.
    void requestFrame();

    /// The page's history: every change of its document, made by the
    /// page's commands, undone and redone from the menu "编辑" while the
    /// page is shown. A load starts a new one; its clean state is "saved".
    QUndoStack& history() { return *history_; }
    const QUndoStack& history() const { return *history_; }

    /// Whether the author changed something that has not been saved or
    /// exported since: the history is not where it was at the last save,
    /// export or load. The main window asks before it closes.
    virtual bool hasUnsavedChanges() const { return !history_->isClean(); }
    /// Saves the unsaved changes as the page's own save does (reporting a
    /// failure to the author); false when they could not be saved.
    virtual bool saveChanges() { return true; }
    /// Before the page's changes would be dropped (a load, closing): with
    /// unsaved changes, asks the author "“NAME”中的修改尚未保存，是否保存？"
    /// (NAME: pageName()) with "保存", "不保存" and "取消". True when the page
    /// may go on: nothing unsaved, saved (saveChanges), or let go; false on
    /// "取消" or a save that failed.
    bool settleUnsavedChanges();

    /// The page's name as its menu item shows it ("字符卡").
    const QString& pageName() const { return pageName_; }
    void setPageName(const QString& name) { pageName_ = name; }

    /// The view state. It changes only through the view operations below,
    /// which show it on the shared controls while the page is shown.
    const PageView& view() const { return view_; }
    /// The view as drawing needs it: zoom, offsets and the canvas size.
    CanvasView canvasView() const;

    // View operations.
    /// What the page shows is `width` x `height` content pixels; the page
    /// then resets the view or updates the scroll bars.
    void setContentSize(int32_t width, int32_t height);
    void resetView();
    void updateScrollBars();
    /// `zoom` > 0 becomes the zoom; -1 or 0 keep it. The zoom box shows it.
    void setZoom(int32_t zoom);
    /// One step of a canvas scroll bar (PageHost::onHScroll, onVScroll).
    void scroll(uint32_t code, uint32_t position, bool horizontal);
    void setTimeline(const FrameList* list, int32_t position);
    void clearTimeline();
    /// The slider position to restore when the page is shown again.
    void keepTimelinePosition(int32_t position);
    /// Puts the slider's cursor on `frame` of the timeline shown, as the
    /// author moves it (the page is told, and no position is kept).
    void moveTimelineCursor(int32_t frame);

    /// Loads the file the page edits (an image, a textset.ks) as its load
    /// button does after its dialog: every load of a page runs here. A file
    /// the page can tell it cannot read is reported (checkFile); then the
    /// author settles unsaved changes (settleUnsavedChanges), and the load
    /// starts a new history. False when nothing changed: the file refused,
    /// or the author cancelled.
    bool openFile(const QString& path);

    int templateId() const { return templateId_; }
    FormView& form() { return *form_; }
    PageHost* host() const { return host_; }
    void attach(PageHost* host) { host_ = host; }

protected:
    /// Before a load, whether `path` can be loaded: a page that can tell
    /// reads it here and tells the author why a file cannot be read
    /// (false). Every file can by default.
    virtual bool checkFile(const QString&) { return true; }
    /// The page's own load of `path` (openFile); false when nothing changed.
    virtual bool readFile(const QString&) { return false; }

private:
    /// Whether the shared controls show this page.
    bool shown() const { return host_ && host_->shownPage() == this; }

    int templateId_;
    FormView* form_;
    PageHost* host_ = nullptr;
    PageView view_;
    QUndoStack* history_;
    QString pageName_;
};

/// The empty page: no controls, and its operations do nothing.
class BlankPage : public EditorPage {
public:
    explicit BlankPage(int templateId = 133, QWidget* parent = nullptr)
        : EditorPage(templateId, parent) {}
    void timelineMoved(int32_t, int32_t, int32_t) override {}
    void activate() override {}
    void draw(Renderer&) override {}
};

} // namespace quorvale
