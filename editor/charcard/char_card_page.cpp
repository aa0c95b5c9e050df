/*
 * Wires the character card form to a CardLayout and a CharCard. Ticks, typed values and the chosen
 * character flow into the layout. 添加/修改 and 删除 build rectangle writes, record them as one
 * ChangeRectsCommand and rebuild the list; undo and redo come back through showChange, which puts
 * that layout back into the form. Save and export write beside the image and then mark the history
 * clean. draw shows the image with the rectangle or grid, green when the layout is applied and red
 * when it is not.
 */
#include "char_card_page.h"

#include "../common/file_names.h"
#include "../forms/dialogs.h"
#include "../forms/form_view.h"
#include "../render/cell_grid.h"
#include "../render/page_font.h"
#include "../render/renderer.h"
#include "../render/sprite_drawer.h"
#include "../render/texture_table.h"
#include "../shell/page_host.h"
#include "card_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace quorvale {
namespace {

constexpr int kLoad = 1020, kList = 1021, kGrid = 1022, kOrdered = 1023, kCell = 1034;
constexpr int kAdd = 1032, kDelete = 1033, kSave = 1035, kExport = 1036;
constexpr int kFirstBox = 1024; // 1024 to 1031: the eight layout values

} // namespace

CharCardPage::CharCardPage(QWidget* parent) : ImagePage(129, parent) {
    FormView& f = form();
    f.on(kLoad, ControlEvent::Clicked, [this] { chooseImage(); });
    f.on(kList, ControlEvent::SelectionChanged, [this] { onSelect(); });
    f.on(kGrid, ControlEvent::Clicked, [this] { updateMode(); });
    f.on(kOrdered, ControlEvent::Clicked, [this] { updateMode(); });
    // Box i is given LayoutValue i, so the enum order must match the box ids 1024 to 1031.
    for (int i = 0; i < 8; ++i) {
        const int id = kFirstBox + i;
        f.on(id, ControlEvent::Changed, [this, id, i] {
            layout_.setLayoutValue(static_cast<LayoutValue>(i), form().numberValue(id), card_);
        });
    }
    f.on(kAdd, ControlEvent::Clicked, [this] {
        const bool fill = layout_.gridMode && layout_.orderedFill;
        // Read before addOrModify, which sets applied true, so that an undo can restore the
        // earlier state.
        const bool appliedBefore = layout_.applied;
        writeRectangles(addOrModify(layout_, card_, form().numberValue(kCell)),
                        fill ? ChangeRectsCommand::Kind::Fill : ChangeRectsCommand::Kind::Set,
                        appliedBefore);
    });
    f.on(kDelete, ControlEvent::Clicked, [this] {
        // clearSelected does not touch applied, so its current value is recorded as the state
        // before.
        writeRectangles(clearSelected(layout_, card_), ChangeRectsCommand::Kind::Clear,
                        layout_.applied);
    });
    f.on(kSave, ControlEvent::Clicked, [this] { saveChanges(); });
    f.on(kExport, ControlEvent::Clicked, [this] {
        if (!imageToWriteBeside(false))
            return;
        if (!exportCardDictionary(card_)) {
            showMessage(this, applicationName(), QStringLiteral("导出失败!"));
            return;
        }
        // A successful export also marks the history clean, so hasUnsavedChanges turns false even
        // though the ".acd" was not written.
        history().setClean();
    });
    // Dialog initialisation: an empty card and layout.
    updateMode();
}

void CharCardPage::updateMode() {
    // The modes are read from the checkboxes, so this also works after showChange has ticked them.
    layout_.setGridMode(form().get<QCheckBox>(kGrid)->isChecked());
    layout_.setOrderedFill(form().get<QCheckBox>(kOrdered)->isChecked());
    // Boxes 1028 to 1031 (the spacings, cells per row and rows) only matter to a grid.
    for (int id = 1028; id <= 1031; ++id)
        form().control(id)->setEnabled(layout_.gridMode);
    // A cell number is typed only in grid mode without ordered fill.
    form().control(kCell)->setEnabled(layout_.gridMode && !layout_.orderedFill);
}

void CharCardPage::writeRectangles(const RectWrites& writes, ChangeRectsCommand::Kind kind,
                                   bool appliedBefore) {
    // An empty list (no image, or a cell outside the grid) records no history step, but the list
    // is still rebuilt.
    if (!writes.empty())
        record(history(), new ChangeRectsCommand(card_, writes, kind, *this,
                                                 CardChange{layout_, appliedBefore}));
    refreshList();
}

void CharCardPage::showChange(const CardChange& change, bool undone) {
    const CardLayout& shown = change.layout;
    form().get<QCheckBox>(kGrid)->setChecked(shown.gridMode);
    form().get<QCheckBox>(kOrdered)->setChecked(shown.orderedFill);
    // updateMode reads the checkboxes just set, so the layout's modes follow the change.
    updateMode();
    refreshList();
    // Choosing the character and then running onSelect puts its rectangle into the boxes in single
    // mode.
    form().get<QComboBox>(kList)->setCurrentIndex(shown.selectedIndex);
    onSelect();
    if (!shown.gridMode)
        return; // the boxes show the character's rectangle, green
    // Writing each box runs its change handler, which clears applied in grid mode, so applied is
    // set again afterwards.
    for (int i = 0; i < 8; ++i)
        writeBox(kFirstBox + i, shown.layoutValue(static_cast<LayoutValue>(i)));
    // After an undo, applied is what it was before the change; after a redo it is the recorded
    // value, which addOrModify had set true.
    layout_.applied = undone ? change.appliedBefore : shown.applied;
}

void CharCardPage::writeBox(int id, int32_t value) {
    form().get<QLineEdit>(id)->setText(QString::number(value));
}

void CharCardPage::onSelect() {
    // In grid mode the boxes keep the grid values.
    layout_.select(form().get<QComboBox>(kList)->currentIndex(), card_);
    if (layout_.gridMode)
        return;
    // Writing a box runs its change handler, which keeps `applied` true.
    writeBox(1024, layout_.originX);
    writeBox(1025, layout_.originY);
    writeBox(1026, layout_.symbolWidth);
    writeBox(1027, layout_.symbolHeight);
}

bool CharCardPage::hasUnsavedChanges() const {
    // Without an image there is nothing to save beside, so changes are never reported as unsaved.
    return card_.hasImage() && !history().isClean();
}

bool CharCardPage::saveChanges() {
    if (!imageToWriteBeside(true))
        return false;
    if (!saveCardProject(card_)) {
        showMessage(this, applicationName(), QStringLiteral("保存失败!"));
        return false;
    }
    // Only a successful write marks the history clean; after a failure the changes still count as
    // unsaved.
    history().setClean();
    return true;
}

void CharCardPage::takeShownLayout() {
    // In single mode each call also compares the value with the selected rectangle and updates
    // applied.
    for (int i = 0; i < 8; ++i)
        layout_.setLayoutValue(static_cast<LayoutValue>(i), form().numberValue(kFirstBox + i),
                               card_);
}

void CharCardPage::startImage() {
    // Both are replaced, so a new image starts with character 0 chosen and every layout value at
    // 0.
    card_ = CharCard();
    layout_ = CardLayout();
}

void CharCardPage::imageLoaded(const std::string& path) {
    // A negative imageSlot means the image could not be read, so nothing will be written beside
    // it.
    card_.startImage(path, imageSlot() >= 0);
    const LoadResult read = loadCardProject(card_);
    // Damage is reported only when there is an image; read.records counts the whole rectangles
    // that were read.
    if (read.damaged() && card_.hasImage())
        reportDamagedProject(
            besideImage(path, ".acd"),
            QStringLiteral("只读入了其中完整的 %1 个字符的矩形。").arg(read.records));
    refreshList();
    // The ticked boxes first: in grid mode choosing the character leaves the
    // layout boxes as they are, and the new card takes all eight.
    updateMode();
    // onSelect fills the first four boxes in single mode, then takeShownLayout copies all eight
    // boxes into the layout.
    onSelect();
    takeShownLayout();
}

QString CharCardPage::listText(int index) const {
    // Entry 0 is the space, shown by name; entry i is the character with code i + 32, so entry 33
    // is 'A'.
    QString text = index == 0 ? QStringLiteral("(空格)")
                              : QString(QChar(index + 32)) + QStringLiteral("     ");
    if (card_.isSet(index)) {
        const CharRect& r = card_.rects[index];
        // Width and height are computed in 64 bits, so a rectangle wider than the int32 range
        // still shows its full size.
        text += QStringLiteral("  X:%1 Y:%2 %3x%4")
                    .arg(r.left)
                    .arg(r.top)
                    .arg(int64_t{r.right} - r.left)
                    .arg(int64_t{r.bottom} - r.top);
    }
    return text;
}

void CharCardPage::refreshList() {
    auto* list = form().get<QComboBox>(kList);
    // Clearing the list may report a selection of -1, which select ignores; the selection is
    // restored from the layout after refilling.
    list->clear();
    for (int i = 0; i < CharCard::kCharacters; ++i)
        list->addItem(listText(i));
    list->setCurrentIndex(layout_.selectedIndex);
}

void CharCardPage::draw(Renderer& renderer) {
    // Without a loaded image nothing is drawn.
    if (imageSlot() < 0)
        return;
    const CardLayout& l = layout_;
    // Green when the layout is applied, red when it is not.
    const uint32_t colour = l.applied ? 0xFF00FF00u : 0xFFFF0000u;
    const CanvasView view = canvasView();
    const float z = static_cast<float>(view.zoom);
    SpriteDrawer& sprite = renderer.sprite();
    sprite.begin();
    // The image is scaled by the zoom and placed at the zoomed offset.
    sprite.draw(imageSlot(), nullptr, z, z, z * static_cast<float>(view.offsetX),
                z * static_cast<float>(view.offsetY));
    sprite.end();
    if (!l.gridMode) {
        // The one rectangle: a grid of one cell.
        drawCellGridLines(renderer,
                          CellGrid{l.originX, l.originY, l.symbolWidth, l.symbolHeight, 0, 0, 1, 1},
                          view, colour);
        return;
    }
    const CellGrid grid{l.originX,  l.originY,  l.symbolWidth,   l.symbolHeight,
                        l.hSpacing, l.vSpacing, l.symbolsPerRow, l.rowCount};
    drawCellGridLines(renderer, grid, view, colour);
    // Ordered fill needs no typed cell, so no cell numbers are drawn.
    if (l.orderedFill)
        return;
    sprite.begin();
    // The numbers show which cell to type into the cell box.
    drawCellNumbers(renderer, cellNumberFont(renderer), grid, view, colour);
    sprite.end();
}

} // namespace quorvale
