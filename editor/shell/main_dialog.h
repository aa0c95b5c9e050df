// MainDialog: the editor's only window. The canvas with its scroll bars,
// zoom box, timeline slider and info box, the menu that switches pages, and
// the frame loop.
#pragma once

#include "canvas_size.h"
#include "editor_page.h"
#include "page_entry.h"
#include "page_host.h"

#include <QBasicTimer>
#include <QDialog>

#include <map>
#include <memory>

class QAction;
class QMenuBar;
class QUndoGroup;

namespace quorvale {

class CanvasWidget;
class FormView;
class Renderer;

class MainDialog : public QDialog {
public:
    /// Outcome of the start sequence.
    enum class Start {
        Ready,
        NoDevice,       ///< the window stays open without pages
        ScreenTooSmall, ///< the program ends
    };

    /// The window with `pages`, made in table order by initialise.
    explicit MainDialog(Renderer& renderer, PageTable pages = blankPages(),
                        QWidget* parent = nullptr);
    ~MainDialog() override;

    /// The start sequence: canvas size, renderer, placement, zoom entries,
    /// pages and the frame timer.
    Start initialise();

    /// One tick of the frame loop: the shown page's clock advances, then,
    /// when something the canvas shows has changed (the page moved on,
    /// asked for a frame, the author typed, clicked or scrolled, the window
    /// was shown or resized): begin, draw the shown page, end (paced).
    /// Otherwise the canvas keeps its frame and the loop rests for the
    /// tick (Renderer::restFrame).
    void tick();

    PageHost& host() { return host_; }
    /// The pages in table order: character card, animation script, text
    /// box, blank, transition.
    EditorPage* page(int index) const;
    QAction* menuAction(int commandId) const;
    int checkedMenuItem() const { return checkedMenuItem_; }
    CanvasWidget* canvas() const { return canvas_; }
    QWidget* client() const { return client_; }
    FormView& form() { return *form_; }
    CanvasSize canvasSize() const { return canvasSize_; }
    /// Runs a menu command as the menu does.
    void command(int commandId);

    /// Closing ("退出", the close box): for each page with unsaved changes,
    /// the shown one first, the page is shown and the author asked whether
    /// to save them. "取消", or a save that fails, keeps the window open.
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void switchPage(int commandId, int index);
    /// Asks about every page's unsaved changes; false when the close is off.
    bool settleUnsavedChanges();
    void shutDown();

    Renderer& renderer_;
    PageTable pageTable_;
    /// The pages' histories; the menu "编辑" acts on the shown page's.
    QUndoGroup* histories_;
    QMenuBar* menuBar_;
    QWidget* client_;
    FormView* form_;
    CanvasWidget* canvas_;
    std::map<int, QAction*> actions_;
    std::vector<std::unique_ptr<EditorPage>> pages_;
    int checkedMenuItem_ = 0;
    PageHost host_;
    QBasicTimer timer_;
    CanvasSize canvasSize_{0, 0};
};

} // namespace quorvale
