#include "char_card_page.h"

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

CharCardPage::CharCardPage(QWidget* parent) : EditorPage(129, parent) {
    FormView& f = form();
    f.on(kLoad, ControlEvent::Clicked, [this] { onLoad(); });
    f.on(kList, ControlEvent::SelectionChanged, [this] { onSelect(); });
    f.on(kGrid, ControlEvent::Clicked, [this] { updateMode(); });
    f.on(kOrdered, ControlEvent::Clicked, [this] { updateMode(); });
    for (int i = 0; i < 8; ++i) {
        const int id = kFirstBox + i;
        f.on(id, ControlEvent::Changed, [this, id, i] {
            card_.setLayoutValue(static_cast<LayoutValue>(i), form().numberValue(id));
        });
    }
    f.on(kAdd, ControlEvent::Clicked, [this] {
        card_.addOrModify(form().numberValue(kCell));
        refreshList();
    });
    f.on(kDelete, ControlEvent::Clicked, [this] {
        card_.clearSelected();
        refreshList();
    });
    f.on(kSave, ControlEvent::Clicked, [this] { saveChanges(); });
    f.on(kExport, ControlEvent::Clicked, [this] {
        if (!exportCardDictionary(card_)) {
            showMessage(this, applicationName(), QStringLiteral("导出失败!"));
            return;
        }
        savedRects_ = card_.rects;
    });
    // Dialog initialisation.
    card_.reset();
    updateMode();
}

void CharCardPage::updateMode() {
    card_.setGridMode(form().get<QCheckBox>(kGrid)->isChecked());
    card_.setOrderedFill(form().get<QCheckBox>(kOrdered)->isChecked());
    for (int id = 1028; id <= 1031; ++id)
        form().control(id)->setEnabled(card_.gridMode);
    form().control(kCell)->setEnabled(card_.gridMode && !card_.orderedFill);
}

void CharCardPage::writeBox(int id, int32_t value) {
    form().get<QLineEdit>(id)->setText(QString::number(value));
}

void CharCardPage::onSelect() {
    card_.select(form().get<QComboBox>(kList)->currentIndex());
    if (card_.gridMode)
        return;
    // Writing a box runs its change handler, which keeps `applied` true.
    writeBox(1024, card_.originX);
    writeBox(1025, card_.originY);
    writeBox(1026, card_.symbolWidth);
    writeBox(1027, card_.symbolHeight);
}

void CharCardPage::releaseImage() {
    if (card_.imageSlot >= 0 && host() && host()->renderer())
        host()->renderer()->textures().release(card_.imageSlot);
    card_.imageSlot = -1;
}

void CharCardPage::onLoad() {
    const QString path =
        askOpenFile(this, QStringLiteral("图像文件(bmp jpg png) (*.bmp *.jpg *.png)"));
    if (!path.isEmpty())
        loadImage(path);
}

bool CharCardPage::hasUnsavedChanges() const {
    return card_.hasImage() && card_.rects != savedRects_;
}

bool CharCardPage::saveChanges() {
    if (!saveCardProject(card_)) {
        showMessage(this, applicationName(), QStringLiteral("保存失败!"));
        return false;
    }
    savedRects_ = card_.rects;
    return true;
}

void CharCardPage::takeShownLayout() {
    for (int i = 0; i < 8; ++i)
        card_.setLayoutValue(static_cast<LayoutValue>(i), form().numberValue(kFirstBox + i));
}

void CharCardPage::loadImage(const QString& path) {
    const std::string file = path.toStdString();
    releaseImage();
    TextureTable::SourceInfo info;
    int32_t slot = -1;
    if (host() && host()->renderer())
        slot = host()->renderer()->textures().load(file, 0, &info);
    // Without an image there is nothing to scroll.
    if (slot < 0)
        info = TextureTable::SourceInfo{};
    setContentSize(info.width, info.height);
    card_.startImage(file, slot, info.width, info.height);
    loadCardProject(card_);
    savedRects_ = card_.rects;
    refreshList();
    resetView();
    onSelect();
    updateMode();
    takeShownLayout();
    if (slot < 0)
        reportUnreadableImage(this, path);
}

QString CharCardPage::listText(int index) const {
    QString text = index == 0 ? QStringLiteral("(空格)")
                              : QString(QChar(index + 32)) + QStringLiteral("     ");
    if (card_.isSet(index)) {
        const CharRect& r = card_.rects[index];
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
    list->clear();
    for (int i = 0; i < CharCard::kCharacters; ++i)
        list->addItem(listText(i));
    list->setCurrentIndex(card_.selectedIndex);
}

void CharCardPage::draw(Renderer& renderer) {
    if (!card_.hasImage())
        return;
    const uint32_t colour = card_.applied ? 0xFF00FF00u : 0xFFFF0000u;
    const CanvasView view = canvasView();
    const float z = static_cast<float>(view.zoom);
    SpriteDrawer& sprite = renderer.sprite();
    sprite.begin();
    sprite.draw(card_.imageSlot, nullptr, z, z, z * static_cast<float>(view.offsetX),
                z * static_cast<float>(view.offsetY));
    sprite.end();
    if (!card_.gridMode) {
        // The one rectangle: a grid of one cell.
        drawCellGridLines(renderer,
                          CellGrid{card_.originX, card_.originY, card_.symbolWidth,
                                   card_.symbolHeight, 0, 0, 1, 1},
                          view, colour);
        return;
    }
    const CellGrid grid{card_.originX,  card_.originY,  card_.symbolWidth,   card_.symbolHeight,
                        card_.hSpacing, card_.vSpacing, card_.symbolsPerRow, card_.rowCount};
    drawCellGridLines(renderer, grid, view, colour);
    if (card_.orderedFill)
        return;
    sprite.begin();
    drawCellNumbers(renderer, cellNumberFont(renderer), grid, view, colour);
    sprite.end();
}

} // namespace quorvale
