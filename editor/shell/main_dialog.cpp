/*
 * Builds the editor's main window from form template 102 and the main menu table. In initialise it
 * sizes the canvas to the screen, creates the renderer and the pages, and starts a 15 ms frame
 * timer. Menu actions go through command, which either switches pages through switchPage or runs
 * undo, redo and exit. switchPage keeps the menu check mark and the active undo stack in step with
 * PageHost. The shared PageHost takes scroll, slider and zoom input and draws the shown page on
 * each tick. An application-wide event filter and several window events ask for a frame, and
 * closing goes through done, which asks about unsaved changes before shutDown.
 */
#include "main_dialog.h"

#include "../forms/dialogs.h"
#include "../forms/form_view.h"
#include "../forms/trackbar.h"
#include "../render/canvas_widget.h"
#include "../render/renderer.h"
#include "app_icon.h"
#include "text_box_keys.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QUndoGroup>
#include <QVBoxLayout>

namespace quorvale {

// The undo group is parented to the dialog, so Qt deletes it with the window. No page is made
// here: initialise makes them from pageTable_.
MainDialog::MainDialog(Renderer& renderer, PageTable pages, QWidget* parent)
    : QDialog(parent), renderer_(renderer), pageTable_(std::move(pages)),
      histories_(new QUndoGroup(this)) {
    const FormTemplate& main = formTemplate(102);
    setWindowTitle(QString::fromStdU16String(main.caption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(applicationIcon());
    setFont(FormView::dialogFont());

    menuBar_ = new QMenuBar(this);
    // A top-level item with no sub-items becomes a bare menu bar action that runs command. Other
    // items become popups. Every action is stored in actions_ under its command ID, so a later
    // item with the same ID replaces the earlier map entry.
    for (const MenuTemplate& item : mainMenu()) {
        const QString text = QString::fromStdU16String(item.text);
        if (item.items.empty()) {
            QAction* action = menuBar_->addAction(text);
            action->setObjectName(QString::number(item.id));
            actions_[item.id] = action;
            connect(action, &QAction::triggered, this, [this, id = item.id] { command(id); });
            continue;
        }
        QMenu* popup = menuBar_->addMenu(text);
        for (const MenuTemplate& sub : item.items) {
            const QString subText = QString::fromStdU16String(sub.text);
            QAction* action;
            if (sub.id == kCommandUndo || sub.id == kCommandRedo) {
                // "撤销 TEXT" and "重做 TEXT" with the shown page's next step,
                // disabled when there is none; they undo and redo themselves.
                // A text box takes these keys for its own text first.
                action = sub.id == kCommandUndo ? histories_->createUndoAction(this, subText)
                                                : histories_->createRedoAction(this, subText);
                action->setShortcuts(
                    sub.id == kCommandUndo
                        ? QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z)}
                        : QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
                popup->addAction(action);
            } else {
                // Every sub-item other than undo and redo is checkable, because switchPage uses
                // the check mark to show which page is on screen. command ignores IDs it does not
                // handle.
                action = popup->addAction(subText);
                action->setCheckable(true);
                connect(action, &QAction::triggered, this, [this, id = sub.id] { command(id); });
            }
            action->setObjectName(QString::number(sub.id));
            actions_[sub.id] = action;
        }
    }
    // TextBoxKeys reads the shortcuts of both actions and is parented to the dialog. If the menu
    // lacks either item, typed keys in text boxes are left to the menu.
    if (actions_.count(kCommandUndo) && actions_.count(kCommandRedo))
        new TextBoxKeys(*actions_[kCommandUndo], *actions_[kCommandRedo], this);
    client_ = new QWidget(this);
    // The layout puts the menu bar above client_, which fills the rest of the window with no
    // margins. The form's controls and the pages are all children of client_.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar_);
    layout->addWidget(client_);

    // The factory for kCanvasId builds the canvas when the form makes its controls, and sets
    // canvas_ as a side effect. canvas_ is therefore only valid after this call.
    form_ = new FormView(client_, main, {{kCanvasId, [this](QWidget* host) {
                                              canvas_ = new CanvasWidget(host);
                                              return canvas_;
                                          }}});
    // This is only the starting size from the template's units; initialise later fixes the size to
    // fit the chosen canvas.
    resize(FormView::toPixels(main.width), FormView::toPixels(main.height));

    // Scroll bars report scroll codes; the slider reports moves.
    for (QScrollBar* bar :
         {form_->get<QScrollBar>(kHScrollId), form_->get<QScrollBar>(kVScrollId)}) {
        const bool horizontal = bar->orientation() == Qt::Horizontal;
        connect(bar, &QScrollBar::actionTriggered, this, [this, bar, horizontal](int action) {
            uint32_t code;
            switch (action) {
            case QAbstractSlider::SliderSingleStepSub:
                code = kLineUp;
                break;
            case QAbstractSlider::SliderSingleStepAdd:
                code = kLineDown;
                break;
            case QAbstractSlider::SliderPageStepSub:
                code = kPageUp;
                break;
            case QAbstractSlider::SliderPageStepAdd:
                code = kPageDown;
                break;
            case QAbstractSlider::SliderMove:
                code = kThumbTrack;
                break;
            // Every other slider action, such as jumping to the minimum or maximum, is reported as
            // kThumbPosition.
            default:
                code = kThumbPosition;
                break;
            }
            const int before = bar->value();
            // The position is clamped at 0 before the cast, so a negative slider position is sent
            // as 0 rather than wrapping to a huge unsigned value.
            const uint32_t position = static_cast<uint32_t>(std::max(0, bar->sliderPosition()));
            if (horizontal)
                host_.onHScroll(code, position);
            else
                host_.onVScroll(code, position);
            // The bar shows what the host set; an ignored code moves nothing.
            bar->setSliderPosition(code == kThumbPosition || !host_.shownPage() ? before
                                                                                : bar->value());
        });
    }
    // Any change of slider value, including one made by dragging, refreshes the info text. Passing
    // -1 selects the shown page.
    connect(form_->get<Trackbar>(kSliderId), &QSlider::valueChanged, this,
            [this] { host_.updateInfoText(-1); });
    // activated fires only on a choice made by the user, so the setCurrentIndex(0) call in
    // initialise does not reach onZoomSelected.
    connect(form_->get<QComboBox>(kZoomBoxId), &QComboBox::activated, this,
            [this] { host_.onZoomSelected(); });
}

MainDialog::~MainDialog() {
    // shutDown runs here as well as in done, so the filter, renderer and timer are stopped
    // whichever way the window goes away.
    shutDown();
}

// The order matters. The canvas size comes first because it gives the back buffer's size.
// host_.init must come before addPage, because init empties the host's page list. The pages are
// made before the timer starts.
MainDialog::Start MainDialog::initialise() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the size is 0 by 0, and it is passed on as is. A nullopt result ends
    // the start with ScreenTooSmall.
    const QSize size = screen ? screen->size() : QSize(0, 0);
    const std::optional<CanvasSize> chosen = chooseCanvasSize(size.width(), size.height());
    if (!chosen) {
        showMessage(this, applicationName(), QStringLiteral("当前分辩率过低，无法执行本程序!"));
        return Start::ScreenTooSmall;
    }
    canvasSize_ = *chosen;
    const int w = chosen->width, h = chosen->height;
    RendererConfig config;
    config.targetFrameRate = 50;
    config.backBufferWidth = w;
    config.backBufferHeight = h;
    // On failure, no pages are made and no timer is started. A message appears only for the
    // NoDevice failure kind; any other failure returns silently.
    if (!renderer_.create(canvas_, config)) {
        // A message box of the canvas with the system's default caption;
        // without a graphics system there is nothing to show it on.
        if (renderer_.createFailure() == Renderer::CreateFailure::NoDevice)
            showMessage(canvas_, QStringLiteral("Error"), QStringLiteral("无法创建显示设备"));
        return Start::NoDevice;
    }
    // The rate text sits in the canvas's bottom-right 60 by 30 corner. For w=640 and h=480 it
    // spans (580,450) to (639,479).
    renderer_.setRateText(QRect(QPoint(w - 60, h - 30), QPoint(w - 1, h - 1)), 0xFFFFFFFFu);

    move(0, 0);
    // The layout is fixed around the canvas. For w=640 and h=480 the window is 1020 by 730. The
    // horizontal bar is at y=497 and the vertical bar at x=657. The slider is at y=527, the info
    // box covers y=567 to 627, and pages start at x=685.
    setFixedSize(w + 380, h + 250);
    canvas_->setGeometry(15, 15, w + 2, h + 2);
    form_->control(kHScrollId)->setGeometry(15, h + 17, w + 2, 15);
    form_->control(kVScrollId)->setGeometry(w + 17, 15, 15, h + 2);
    form_->control(kSliderId)->setGeometry(15, h + 47, w + 2, 35);
    form_->control(kInfoBoxId)->setGeometry(15, h + 87, w + 2, 60);
    auto* zoomBox = form_->get<QComboBox>(kZoomBoxId);
    zoomBox->move(w + 365 - zoomBox->width(), 10);
    // The entries' order must match the factors 1, 2, 4 and 8 that PageHost::onZoomSelected picks
    // by index.
    for (const char16_t* entry : {u"原尺寸", u"放大2倍", u"放大4倍", u"放大8倍"})
        zoomBox->addItem(QString::fromStdU16String(entry));
    zoomBox->setCurrentIndex(0);

    // A frame length of 20 ms matches the 50 frames per second target set above, since 1000/50 =
    // 20.
    host_.init(&renderer_, 20, w, h, zoomBox, form_->get<QScrollBar>(kHScrollId),
               form_->get<QScrollBar>(kVScrollId), form_->get<Trackbar>(kSliderId),
               form_->get<QPlainTextEdit>(kInfoBoxId));
    for (const PageEntry& entry : pageTable_) {
        // An entry with no factory, or whose factory returns null, gets a BlankPage for its
        // template. Each table entry therefore yields one page, so indexes into pages_ match
        // indexes into pageTable_, which command and settleUnsavedChanges rely on.
        std::unique_ptr<EditorPage> page = entry.make ? entry.make(client_) : nullptr;
        if (!page)
            page = std::make_unique<BlankPage>(entry.templateId, client_);
        page->setGeometry(w + 45, 40, 330, h);
        // A page takes its name from its menu item's text only when an action exists for its
        // command ID.
        if (const QAction* item = menuAction(entry.commandId))
            page->setPageName(item->text());
        host_.addPage(page.get());
        // Each page's history joins the group, but none becomes active until switchPage sets one.
        // The undo and redo items stay disabled until a page is shown.
        histories_->addStack(&page->history());
        pages_.push_back(std::move(page));
    }
    // Input anywhere in the editor (its menus and drop-down lists too) wakes
    // the canvas; the timer keeps ticking, drawing only what changed.
    qApp->installEventFilter(this);
    // The first frame is requested here, so the first tick draws.
    host_.requestFrame();
    timer_.start(15, this);
    return Start::Ready;
}

EditorPage* MainDialog::page(int index) const {
    // Any out-of-range index, including -1, gives nullptr.
    return index >= 0 && index < static_cast<int>(pages_.size()) ? pages_[index].get() : nullptr;
}

QAction* MainDialog::menuAction(int commandId) const {
    const auto found = actions_.find(commandId);
    return found == actions_.end() ? nullptr : found->second;
}

void MainDialog::command(int commandId) {
    // A page command shows the first table entry with that ID. ID 0 is skipped, so no command
    // selects a page that has no menu item.
    for (size_t index = 0; index < pageTable_.size(); ++index) {
        if (commandId != 0 && pageTable_[index].commandId == commandId) {
            switchPage(commandId, static_cast<int>(index));
            return;
        }
    }
    // The menu's undo and redo actions are not connected to command, so only direct callers reach
    // these two branches.
    if (commandId == kCommandUndo)
        histories_->undo();
    else if (commandId == kCommandRedo)
        histories_->redo();
    else if (commandId == kCommandExit)
        accept();
}

void MainDialog::switchPage(int commandId, int index) {
    // The old check mark is cleared first, so at most one page item is checked.
    if (QAction* old = menuAction(checkedMenuItem_))
        old->setChecked(false);
    host_.showPage(index);
    // showPage returns early for an index out of range or already shown. In that case shownPage is
    // still the previous page, and its stack stays active.
    if (EditorPage* shown = host_.shownPage())
        histories_->setActiveStack(&shown->history());
    // The command ID is recorded even when no action exists for it.
    checkedMenuItem_ = commandId;
    if (QAction* action = menuAction(commandId))
        action->setChecked(true);
}

void MainDialog::tick() {
    const bool moved = host_.advanceCurrent();
    if (!host_.takeFrameRequest() && !moved) {
        // Nothing the canvas shows has changed: the last frame stays.
        renderer_.restFrame();
        return;
    }
    // A frame that cannot begin is skipped, without drawing or ending it.
    if (!renderer_.beginFrame())
        return;
    host_.drawCurrent();
    renderer_.endFrame();
}

bool MainDialog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Shortcut:
        // The author did something: whatever it changes is drawn. (The
        // pages also ask for a frame for every change they make.)
        host_.requestFrame();
        break;
    default:
        break;
    }
    // Installed on the application, this filter sees every object's events. It only marks a frame
    // and passes on the base class's answer.
    return QDialog::eventFilter(watched, event);
}

void MainDialog::changeEvent(QEvent* event) {
    // Shown again (from the task bar, say): the frame is drawn fresh.
    if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::ActivationChange)
        host_.requestFrame();
    QDialog::changeEvent(event);
}

void MainDialog::showEvent(QShowEvent* event) {
    host_.requestFrame();
    QDialog::showEvent(event);
}

void MainDialog::resizeEvent(QResizeEvent* event) {
    host_.requestFrame();
    QDialog::resizeEvent(event);
}

void MainDialog::timerEvent(QTimerEvent* event) {
    // Only the frame timer's events run tick; all other timers go to the base class.
    if (event->timerId() == timer_.timerId())
        tick();
    else
        QDialog::timerEvent(event);
}

void MainDialog::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape never close the main window.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void MainDialog::done(int result) {
    // Every close path ends here, both accept from the exit item and the close box through reject.
    // If the author cancels, nothing is shut down and the window stays open.
    if (!settleUnsavedChanges())
        return;
    shutDown();
    QDialog::done(result);
}

bool MainDialog::settleUnsavedChanges() {
    // The pages a menu item shows, the shown one first.
    std::vector<int> order;
    // With the default table and page 2 shown, the order is 2, 0, 1, 4. Index 3 has command ID 0,
    // so it is asked about only when it is the shown page.
    if (host_.currentPage() >= 0)
        order.push_back(host_.currentPage());
    for (int index = 0; index < static_cast<int>(pageTable_.size()); ++index)
        if (index != host_.currentPage() && pageTable_[index].commandId != 0)
            order.push_back(index);
    for (int index : order) {
        EditorPage* shown = page(index);
        if (!shown || !shown->hasUnsavedChanges())
            continue;
        const int commandId = pageTable_[index].commandId;
        // The page is shown before the author is asked. After a cancel, the window stays on that
        // page.
        if (host_.currentPage() != index)
            switchPage(commandId, index);
        if (!shown->settleUnsavedChanges())
            return false;
    }
    return true;
}

void MainDialog::shutDown() {
    // The filter is removed only while the application object still exists.
    if (qApp)
        qApp->removeEventFilter(this);
    renderer_.destroy();
    timer_.stop();
}

} // namespace quorvale
