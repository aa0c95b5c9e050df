/*
 * Wires the animation page's form controls to handlers that edit the AnimProject through history
 * commands, keep AnimPageState in step with the boxes, and draw the picture for the current mode.
 * Control events arrive through form().on; segment, duration and keyframe edits go through
 * takeChange, which records a PageCommand only when a base image is loaded. After an undo or redo,
 * showChange rebuilds the list and chooses the segment again, which rewrites the label, duration,
 * loop, cell and layout boxes from it. The cell box shows a window of at most kCellBoxCells cells,
 * with entry 0 standing for cell -1. Key presses in the destination boxes pass through
 * eventFilter, which turns arrow and W/A/S/D keys into nudges and marks a run of them for the
 * keyframe command.
 */
#include "anim_script_page.h"

#include "../common/file_names.h"
#include "../forms/dialogs.h"
#include "../forms/drop_down.h"
#include "../forms/form_view.h"
#include "../render/renderer.h"
#include "../shell/page_host.h"
#include "anim_preview.h"
#include "cell_image.h"
#include "commands/delete_keyframe_command.h"
#include "commands/delete_segment_command.h"
#include "commands/put_segment_command.h"
#include "commands/set_duration_command.h"
#include "commands/set_keyframe_command.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include <algorithm>

namespace quorvale {
namespace {

// Form control ids. The eight layout boxes must stay consecutive from kFirstLayoutBox (1038 to
// 1045): the constructor, setBoxText and onLayoutValue count through them, and applyModeEnabling's
// range up to kAddSegment also takes in kLabel.
constexpr int kLoad = 1037, kFirstLayoutBox = 1038, kLabel = 1046, kAddSegment = 1047;
constexpr int kSegmentList = 1048, kDeleteSegment = 1049, kDuration = 1050, kSetDuration = 1051;
constexpr int kMode = 1053, kCellBox = 1054, kDestX = 1055, kDestY = 1056;
constexpr int kAddKeyframe = 1057, kDeleteKeyframe = 1058, kLoop = 1059;
constexpr int kSave = 1060, kExport = 1061;

/// The values a destination box reads back: at most 9 characters.
constexpr int32_t kLowestBoxValue = -99999999, kHighestBoxValue = 999999999;

} // namespace

// Zero frames when no segment is chosen, so the slider has nothing to show.
int32_t AnimScriptPage::SegmentFrames::frameCount() const {
    const AnimSegment* segment = page_.currentSegment();
    return segment ? segment->frameCount() : 0;
}

// The slot of the keyframe in effect at p; -1 when no segment is chosen or no keyframe lies at or
// before p.
int32_t AnimScriptPage::SegmentFrames::setAtOrBefore(int32_t p) const {
    const AnimSegment* segment = page_.currentSegment();
    int32_t slot = -1;
    return segment && segment->keyframeInEffect(p, &slot) ? slot : -1;
}

// 0 with no segment; otherwise the first keyframe slot after p, or the frame count when none
// follows.
int32_t AnimScriptPage::SegmentFrames::nextSetAfter(int32_t p) const {
    const AnimSegment* segment = page_.currentSegment();
    return segment ? segment->nextKeyframe(p) : 0;
}

AnimScriptPage::AnimScriptPage(QWidget* parent) : ImagePage(130, parent) {
    FormView& f = form();
    // The group frame lies over the keyframe controls: keep it beneath them,
    // so that clicks reach them.
    for (QGroupBox* group : findChildren<QGroupBox*>())
        group->lower();
    f.on(kLoad, ControlEvent::Clicked, [this] { chooseImage(); });
    // Each layout box passes its index 0 to 7, which onLayoutValue casts to an AnimLayoutValue.
    for (int i = 0; i < 8; ++i)
        f.on(kFirstLayoutBox + i, ControlEvent::Changed, [this, i] { onLayoutValue(i); });
    f.on(kAddSegment, ControlEvent::Clicked, [this] { onAddSegment(); });
    f.on(kDeleteSegment, ControlEvent::Clicked, [this] { onDeleteSegment(); });
    // A click chooses the entry under the mouse (again, if it was chosen);
    // a new selection by the keys or by dragging chooses too.
    f.on(kSegmentList, ControlEvent::SelectionChanged, [this] { onChooseSegment(); });
    // currentRowChanged also fires during the clear and setCurrentRow calls of refillSegmentList
    // and showChange; refillingList_ holds those back from onChooseSegment.
    connect(segmentList(), &QListWidget::currentRowChanged, this, [this] {
        if (!refillingList_)
            onChooseSegment();
    });
    f.on(kSetDuration, ControlEvent::Clicked, [this] { onSetDuration(); });
    f.on(kMode, ControlEvent::SelectionChanged, [this] { onModeChanged(); });
    f.on(kDestX, ControlEvent::Changed, [this] { onDestination(kDestX); });
    f.on(kDestY, ControlEvent::Changed, [this] { onDestination(kDestY); });
    f.on(kCellBox, ControlEvent::SelectionChanged, [this] { onChooseCell(); });
    f.on(kAddKeyframe, ControlEvent::Clicked, [this] { onAddKeyframe(); });
    f.on(kDeleteKeyframe, ControlEvent::Clicked, [this] { onDeleteKeyframe(); });
    f.on(kSave, ControlEvent::Clicked, [this] { saveProject(); });
    f.on(kExport, ControlEvent::Clicked, [this] { exportScript(); });
    // The destination boxes send their key presses through eventFilter first.
    box(kDestX)->installEventFilter(this);
    box(kDestY)->installEventFilter(this);
    // The box keeps its narrow width; the chosen cell's number shows whole.
    if (auto* cells = dynamic_cast<DropDown*>(cellBox()))
        cells->setShowsChosenWhole(true);

    // The start: the mode box filled, entry 0; every control stays enabled
    // until the first mode change or image load.
    auto* mode = f.get<QComboBox>(kMode);
    // The entry order matters: onModeChanged maps index 1 to Timeline, 2 to Test and any other to
    // Coordinates, and chooseMode sets the index from the AnimMode value.
    for (const char16_t* entry : {u"坐标", u"时间轴", u"测试"})
        mode->addItem(QString::fromStdU16String(entry));
    mode->setCurrentIndex(0);
}

AnimScriptPage::~AnimScriptPage() = default;

// The label is looked up on each call, so a label left in state_ after its segment is gone yields
// nullptr.
const AnimSegment* AnimScriptPage::currentSegment() const {
    return state_.current ? project_.segments.find(*state_.current) : nullptr;
}

// const_cast only reaches the non-const form() accessor.
QLineEdit* AnimScriptPage::box(int id) const {
    return const_cast<AnimScriptPage*>(this)->form().get<QLineEdit>(id);
}

QListWidget* AnimScriptPage::segmentList() const {
    return const_cast<AnimScriptPage*>(this)->form().get<QListWidget>(kSegmentList);
}

QComboBox* AnimScriptPage::cellBox() const {
    return const_cast<AnimScriptPage*>(this)->form().get<QComboBox>(kCellBox);
}

// Setting the same text emits no change, so the layout or destination handler is called directly
// and state_ is refreshed from the box either way.
void AnimScriptPage::setBoxText(int id, const QString& text) {
    QLineEdit* edit = box(id);
    if (edit->text() != text) {
        edit->setText(text); // runs the change handler
        return;
    }
    // Other ids have no handler to rerun; unchanged text there does nothing.
    if (id >= kFirstLayoutBox && id < kFirstLayoutBox + 8)
        onLayoutValue(id - kFirstLayoutBox);
    else if (id == kDestX || id == kDestY)
        onDestination(id);
}

// A new image: layout values zeroed and matching no segment, no segment chosen, and the old cell
// image's texture released.
void AnimScriptPage::startImage() {
    state_.layout = AnimGrid{};
    state_.layoutMatches = false;
    state_.mode = AnimMode::Coordinates;
    state_.current.reset();
    releaseTexture(cellImageSlot_);
}

void AnimScriptPage::imageLoaded(const std::string& file) {
    // The cell image: the first of "_a" .png, .bmp, .jpg that loads. None
    // is the usual case and is not reported.
    for (const std::string& candidate : cellImageCandidates(file)) {
        // A non-negative slot means the candidate loaded; the loop stops at the first such.
        cellImageSlot_ = loadTexture(candidate);
        if (cellImageSlot_ >= 0)
            break;
    }
    const bool hasCellImage = cellImageSlot_ >= 0;
    // Without a cell image the destination boxes are emptied (their handlers run on the new text)
    // and disabled.
    if (!hasCellImage) {
        setBoxText(kDestX, QString());
        setBoxText(kDestY, QString());
    }
    box(kDestX)->setEnabled(hasCellImage);
    box(kDestY)->setEnabled(hasCellImage);

    // imageSlot() >= 0 tells the project whether the base image was read, which decides whether it
    // writes anything beside it.
    project_.startImage(file, imageSlot() >= 0, hasCellImage);
    clearTimeline();
    // A damaged ".kasd" is reported only when there is a base image, with the count of whole
    // segments read.
    const LoadResult read = project_.loadProject();
    if (read.damaged() && project_.hasImage())
        reportDamagedProject(besideImage(file, ".kasd"),
                             QStringLiteral("只读入了其中完整的 %1 个片段。").arg(read.records));
    refillSegmentList();
    // The index may already be 0, in which case no change is signalled, so onModeChanged is called
    // directly to apply the enabling.
    form().get<QComboBox>(kMode)->setCurrentIndex(0);
    onModeChanged();
    // The layout values are what the boxes show, so that the grid drawn is
    // the grid "添加/修改" puts.
    for (int i = 0; i < 8; ++i)
        onLayoutValue(i);
}

// The chosen segment goes along with the value; the index is cast to AnimLayoutValue, so the box
// order must match that enum.
void AnimScriptPage::onLayoutValue(int index) {
    state_.setLayoutValue(static_cast<AnimLayoutValue>(index),
                          form().numberValue(kFirstLayoutBox + index), currentSegment());
}

// A write made while nudging_ is set keeps the mark eventFilter gives; any other write marks the
// edit Other, which timelineMoved then resets to None after filling the boxes.
void AnimScriptPage::onDestination(int id) {
    (id == kDestX ? state_.destX : state_.destY) = form().numberValue(id);
    if (!nudging_)
        keyframeEdit_ = KeyframeEdit::Other;
}

// The list ends in the table's forEach order with no row current; refillingList_ keeps these row
// changes from choosing a segment.
void AnimScriptPage::refillSegmentList() {
    QListWidget* list = segmentList();
    refillingList_ = true;
    list->clear();
    project_.segments.forEach([list](const std::u16string& label, const AnimSegment&) {
        list->addItem(QString::fromStdU16String(label));
    });
    list->setCurrentRow(-1);
    refillingList_ = false;
}

// Nothing happens for a label or grid the project would refuse, or without an image; otherwise the
// put is a history step, the drawn grid matches a segment, and the list is rebuilt with no row
// current.
void AnimScriptPage::onAddSegment() {
    const std::u16string label = box(kLabel)->text().toStdU16String();
    if (!AnimProject::acceptsSegment(label, state_.layout))
        return;
    if (!takeChange(new PutSegmentCommand(project_, label, state_.layout, *this)))
        return;
    state_.layoutMatches = true;
    refillSegmentList();
}

// The entry must be both current and selected, since a QListWidget can keep a current row whose
// selection was cleared.
void AnimScriptPage::onDeleteSegment() {
    const QListWidgetItem* item = segmentList()->currentItem();
    if (!item || !item->isSelected())
        return;
    const std::u16string label = item->text().toStdU16String();
    // A listed label no longer in the table takes no command, yet the choice and timeline are
    // still cleared.
    if (project_.segments.find(label))
        takeChange(new DeleteSegmentCommand(project_, label, *this));
    // No segment stays chosen, whichever was deleted.
    state_.current.reset();
    clearTimeline();
    refillSegmentList();
}

void AnimScriptPage::onChooseSegment() {
    const QListWidgetItem* item = segmentList()->currentItem();
    if (!item || !item->isSelected())
        return;
    const std::u16string label = item->text().toStdU16String();
    const AnimSegment* segment = project_.segments.find(label);
    if (!segment)
        return;
    // Choosing a segment restarts playback and rewrites the label, duration and loop controls from
    // it.
    state_.current = label;
    playback_.restart();
    box(kLabel)->setText(QString::fromStdU16String(label));
    box(kDuration)->setText(QString::number(segment->frameCount()));
    form().get<QCheckBox>(kLoop)->setChecked(segment->loops());

    // Cells 0 to cellsPerRow * rowCount - 1; a keyframe holds at most an int32.
    const int64_t cells = segment->cellsPerRow > 0 && segment->rowCount > 0
                              ? std::min<int64_t>(int64_t{segment->cellsPerRow} * segment->rowCount,
                                                  int64_t{INT32_MAX} + 1)
                              : 0;
    // Example: 100 per row and 50 rows give 5000 cells, all listed; 100000 by 100000 is capped at
    // 2^31, as no int32 index reaches beyond.
    cellBoxCells_ = cells;
    // The box starts on the window at cell 0; showCellInBox then moves it when the selected cell
    // lies outside.
    refillCellBox(0);
    showCellInBox(state_.selectedCell);

    // The slider reads frames through frames_, which looks up the chosen segment on each call.
    setTimeline(&frames_, -1);
    // setBoxText runs onLayoutValue even for unchanged text, so state_.layout becomes exactly this
    // segment's grid.
    const AnimGrid grid = gridOf(*segment);
    for (int i = 0; i < 8; ++i)
        setBoxText(kFirstLayoutBox + i, QString::number(grid.*kAnimGridValues[i]));
}

// Nothing happens with no segment chosen; the duration box and loop check go into one history
// step.
void AnimScriptPage::onSetDuration() {
    if (!currentSegment())
        return;
    takeChange(new SetDurationCommand(project_, *state_.current, form().numberValue(kDuration),
                                      form().get<QCheckBox>(kLoop)->isChecked(), *this));
    setTimeline(nullptr, -1);
}

// Coordinates enables the layout boxes, label, add and delete; Timeline the duration, loop, set,
// cell box and keyframe buttons, and the destination boxes only with a cell image; Test leaves all
// of these disabled.
void AnimScriptPage::applyModeEnabling() {
    const bool coordinates = state_.mode == AnimMode::Coordinates;
    const bool timeline = state_.mode == AnimMode::Timeline;
    for (int id = kFirstLayoutBox; id <= kAddSegment; ++id) // 1038 to 1047
        form().control(id)->setEnabled(coordinates);
    form().control(kDeleteSegment)->setEnabled(coordinates);
    for (int id : {kDuration, kLoop, kSetDuration, kCellBox, kAddKeyframe, kDeleteKeyframe})
        form().control(id)->setEnabled(timeline);
    for (int id : {kDestX, kDestY})
        form().control(id)->setEnabled(timeline && project_.hasCellImage);
}

void AnimScriptPage::onModeChanged() {
    const int index = form().get<QComboBox>(kMode)->currentIndex();
    state_.mode = index == 1   ? AnimMode::Timeline
                  : index == 2 ? AnimMode::Test
                               : AnimMode::Coordinates;
    applyModeEnabling();
    // Entering Test mode starts playback over with nothing shown until the first step in advance.
    if (state_.mode == AnimMode::Test) {
        playback_.restart();
        playing_ = false;
    }
}

// Example: with cellBoxStart_ 5000, entry 3 is cell 5002; entry 0, or no entry (-1), is cell -1.
int64_t AnimScriptPage::cellOfEntry(int index) const {
    return index <= 0 ? -1 : cellBoxStart_ + index - 1;
}

// Example: 50000 cells, last start 40000; cell 30000 starts at 25000, cell 100 at 0, cell 49999 at
// 40000. A grid within kCellBoxCells always starts at 0.
int64_t AnimScriptPage::cellWindowStart(int64_t cell) const {
    // The cell in the middle of the window, the window within the grid.
    const int64_t last = std::max<int64_t>(0, cellBoxCells_ - kCellBoxCells);
    return std::clamp<int64_t>(cell - kCellBoxCells / 2, 0, last);
}

// Entry 0 is always "-1", then up to kCellBoxCells cells from start; no entry is current
// afterwards, so the caller selects one.
void AnimScriptPage::refillCellBox(int64_t start) {
    cellBoxStart_ = start;
    QStringList entries{QStringLiteral("-1")};
    const int64_t end = std::min<int64_t>(cellBoxCells_, start + kCellBoxCells);
    for (int64_t cell = start; cell < end; ++cell)
        entries << QString::number(cell);
    QComboBox* cells = cellBox();
    cells->clear();
    cells->addItems(entries);
    cells->setCurrentIndex(-1);
}

// Cell -1 selects entry 0; a cell below -1 or past the grid leaves no entry current.
void AnimScriptPage::showCellInBox(int64_t cell) {
    QComboBox* cells = cellBox();
    if (cell < -1 || cell >= cellBoxCells_) {
        cells->setCurrentIndex(-1);
        return;
    }
    // A cell outside the window moves it first, so the index computed below lies in 1 to
    // kCellBoxCells.
    if (cell >= 0 && (cell < cellBoxStart_ || cell >= cellBoxStart_ + kCellBoxCells))
        refillCellBox(cellWindowStart(cell));
    cells->setCurrentIndex(cell < 0 ? 0 : static_cast<int>(cell - cellBoxStart_ + 1));
}

// Refilling sets no entry current, which calls this with cell -1 and stops there; showCellInBox
// then selects the cell again, and that call finds the window already centred, so the refills end.
void AnimScriptPage::onChooseCell() {
    const int64_t cell = cellOfEntry(cellBox()->currentIndex());
    // The cast holds: cells are capped at 2^31, so the largest index is INT32_MAX.
    state_.selectedCell = static_cast<int32_t>(cell);
    keyframeEdit_ = KeyframeEdit::Other;
    // The window centres on the chosen cell (as far as the grid allows), so
    // that every cell of a large grid can be reached.
    if (cell >= 0 && cellWindowStart(cell) != cellBoxStart_) {
        refillCellBox(cellWindowStart(cell));
        showCellInBox(cell);
    }
}

// The keyframe goes on the slider's frame, which must lie within the segment; with no host the
// frame is -1 and nothing is set. The last argument tells the command that only nudges changed the
// boxes.
void AnimScriptPage::onAddKeyframe() {
    const AnimSegment* segment = currentSegment();
    const int32_t frame = host() ? host()->sliderPosition() : -1;
    if (!segment || frame < 0 || frame >= segment->frameCount())
        return;
    takeChange(new SetKeyframeCommand(project_, *state_.current, frame,
                                      AnimKeyframe{state_.selectedCell, state_.destX, state_.destY},
                                      keyframeEdit_ == KeyframeEdit::Nudged, *this));
    setTimeline(nullptr, -1);
    // Further nudges start a new run from this keyframe.
    keyframeEdit_ = KeyframeEdit::None;
}

void AnimScriptPage::onDeleteKeyframe() {
    const AnimSegment* segment = currentSegment();
    const int32_t frame = host() ? host()->sliderPosition() : -1;
    if (!segment || frame < 0 || frame >= segment->frameCount())
        return;
    // An empty slot takes no command, but the slider is refreshed either way.
    if (segment->keyframeAt(frame))
        takeChange(new DeleteKeyframeCommand(project_, *state_.current, frame, *this));
    setTimeline(nullptr, -1);
}

// Without a keyframe in effect the cell becomes 0 and the destination boxes keep their values.
void AnimScriptPage::timelineMoved(int32_t, int32_t, int32_t regionStart) {
    const AnimSegment* segment = currentSegment();
    const AnimKeyframe* key =
        segment && regionStart >= 0 ? segment->keyframeAt(regionStart) : nullptr;
    if (!key) {
        state_.selectedCell = 0;
        showCellInBox(0);
    } else {
        state_.selectedCell = key->cell;
        showCellInBox(key->cell);
        // Destinations are written only with a cell image, since without one the boxes are emptied
        // and disabled.
        if (project_.hasCellImage) {
            setBoxText(kDestX, QString::number(key->destX));
            setBoxText(kDestY, QString::number(key->destY));
        }
    }
    keyframeEdit_ = KeyframeEdit::None; // the boxes show the keyframe in effect
}

bool AnimScriptPage::eventFilter(QObject* watched, QEvent* event) {
    // Only the plain keys nudge: a chord with Ctrl, Alt or Meta (Ctrl+A
    // selects the box's text) is the box's own.
    constexpr Qt::KeyboardModifiers kChord =
        Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (event->type() == QEvent::KeyPress && (watched == box(kDestX) || watched == box(kDestY)) &&
        canNudge() && !(static_cast<QKeyEvent*>(event)->modifiers() & kChord)) {
        // Any other key leaves dx and dy 0: no box is written and keyframeEdit_ stays as it was.
        int dx = 0, dy = 0;
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_A:
            dx = -1;
            break;
        case Qt::Key_Right:
        case Qt::Key_D:
            dx = 1;
            break;
        case Qt::Key_Up:
        case Qt::Key_W:
            dy = -1;
            break;
        case Qt::Key_Down:
        case Qt::Key_S:
            dy = 1;
            break;
        default:
            break;
        }
        // Kept within what the box reads back, so that the value shown is
        // the value used.
        nudging_ = true;
        if (dx != 0)
            setBoxText(kDestX, QString::number(std::clamp<int64_t>(
                                   int64_t{state_.destX} + dx, kLowestBoxValue, kHighestBoxValue)));
        if (dy != 0)
            setBoxText(kDestY, QString::number(std::clamp<int64_t>(
                                   int64_t{state_.destY} + dy, kLowestBoxValue, kHighestBoxValue)));
        nudging_ = false;
        // A run counts as Nudged only when nothing else changed the boxes since the last set or
        // slider move; after typing it stays Other.
        if ((dx != 0 || dy != 0) && keyframeEdit_ == KeyframeEdit::None)
            keyframeEdit_ = KeyframeEdit::Nudged;
    }
    // The key goes on to the box in any case.
    return EditorPage::eventFilter(watched, event);
}

// Ownership is taken first, so a refused command is freed here; otherwise it passes to record.
bool AnimScriptPage::takeChange(PageCommand* command) {
    std::unique_ptr<PageCommand> owned(command);
    if (!project_.hasImage())
        return false;
    record(history(), owned.release());
    return true;
}

bool AnimScriptPage::saveProject() {
    if (!imageToWriteBeside(true))
        return false;
    // On failure the author is told and the history stays as it was, so the changes still count as
    // unsaved.
    if (!project_.saveProject()) {
        showMessage(this, applicationName(), QStringLiteral("保存失败!"));
        return false;
    }
    // A clean history turns hasUnsavedChanges false until the next change.
    history().setClean();
    return true;
}

void AnimScriptPage::exportScript() {
    if (!imageToWriteBeside(false))
        return;
    // A written script also marks the history clean; NothingToExport, for no image or no segments,
    // shows nothing.
    switch (project_.exportScript()) {
    case ExportResult::Written:
        history().setClean();
        break;
    case ExportResult::Failed:
        showMessage(this, applicationName(), QStringLiteral("导出失败!"));
        break;
    case ExportResult::NothingToExport:
        break;
    }
}

bool AnimScriptPage::hasUnsavedChanges() const {
    return project_.hasImage() && !history().isClean();
}

// True when nothing needs saving, otherwise the result of the save.
bool AnimScriptPage::saveChanges() {
    return !hasUnsavedChanges() || saveProject();
}

// The mode is cast to the box index, so AnimMode's values must equal the constructor's entry
// order; onModeChanged is called directly as the index may be unchanged.
void AnimScriptPage::chooseMode(AnimMode mode) {
    form().get<QComboBox>(kMode)->setCurrentIndex(static_cast<int>(mode));
    onModeChanged();
}

// The list is rebuilt and the changed segment found by its exact label.
void AnimScriptPage::showChange(const AnimChange& change, bool) {
    refillSegmentList();
    const QList<QListWidgetItem*> found =
        segmentList()->findItems(QString::fromStdU16String(change.label), Qt::MatchExactly);
    if (found.isEmpty()) {
        // Gone: as after "删除", no segment is chosen.
        state_.current.reset();
        clearTimeline();
        chooseMode(AnimMode::Coordinates);
        return;
    }
    chooseMode(change.kind == AnimChange::Kind::Segment ? AnimMode::Coordinates
                                                        : AnimMode::Timeline);
    // refillingList_ keeps setCurrentItem from choosing; onChooseSegment then runs once itself,
    // even for the same row.
    refillingList_ = true;
    segmentList()->setCurrentItem(found.front());
    refillingList_ = false;
    onChooseSegment();
    // A change with a frame of 0 or more moves the slider there.
    if (change.frame >= 0)
        moveTimelineCursor(change.frame);
}

bool AnimScriptPage::canNudge() const {
    return state_.mode == AnimMode::Timeline && project_.hasCellImage && currentSegment() &&
           imageSlot() >= 0;
}

bool AnimScriptPage::stepPlayback() {
    return playback_.step(currentSegment());
}

// Outside Test mode nothing animates. The cell and place before the step let a redraw be asked
// only for a visible change: starting, stopping, or a new cell or destination while playing.
bool AnimScriptPage::advance() {
    if (state_.mode != AnimMode::Test)
        return false;
    const bool wasPlaying = playing_;
    const int32_t cell = playback_.playCell, x = playback_.playDestX, y = playback_.playDestY;
    playing_ = stepPlayback();
    return playing_ != wasPlaying ||
           (playing_ &&
            (cell != playback_.playCell || x != playback_.playDestX || y != playback_.playDestY));
}

void AnimScriptPage::draw(Renderer& renderer) {
    if (imageSlot() < 0)
        return;
    const CanvasView view = canvasView();
    const AnimSegment* segment = currentSegment();
    const AnimImages images{imageSlot(), cellImageSlot_};
    switch (state_.mode) {
    case AnimMode::Coordinates:
        // The grid is drawn over the cell image when there is one, else over the base image.
        drawLayoutPicture(renderer, cellImageSlot_ >= 0 ? cellImageSlot_ : imageSlot(),
                          state_.layout, state_.layoutMatches, view);
        break;
    case AnimMode::Timeline:
        if (segment)
            drawKeyframePicture(renderer, images, *segment, state_.selectedCell, state_.destX,
                                state_.destY, view);
        break;
    case AnimMode::Test:
        // What the last tick of playback left to show.
        if (segment && playing_)
            drawKeyframePicture(renderer, images, *segment, playback_.playCell, playback_.playDestX,
                                playback_.playDestY, view);
        break;
    }
}

} // namespace quorvale
