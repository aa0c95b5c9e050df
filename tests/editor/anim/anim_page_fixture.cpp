/*
 * Drives the main window's animation-script page the way an author would. SetUp opens the page
 * through its dialog command and points the open-file handler at answer_, so load() only sets
 * answer_ and presses the load button. The helpers type text with key events, click controls by
 * id, emit combo activation by hand, and read back the segment list, the cell entries, the slider,
 * the info text and a ticked canvas frame. Test images go into a temporary directory that SetUp
 * makes and TearDown removes.
 */
#include "anim_page_fixture.h"

#include "forms/dialogs.h"
#include "forms/form_view.h"
#include "forms/trackbar.h"
#include "render/canvas_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdlib>
#include <filesystem>

namespace quorvale {

namespace fs = std::filesystem;

void AnimPageFixture::SetUp() {
    MainWindowTest::SetUp();
    // When the base SetUp failed fatally there is no usable window, so the page is not opened.
    if (HasFatalFailure())
        return;
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the directory it created.
    std::string pattern = (fs::temp_directory_path() / "animpage-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    dialog_.command(kCommandAnimScript);
    // dynamic_cast gives null when page 1 is not the animation page, and the assertion below fails
    // the test.
    page_ = dynamic_cast<AnimScriptPage*>(dialog_.page(1));
    ASSERT_NE(page_, nullptr);
    // The handler ignores the caption and returns answer_, so a test picks the file before
    // clicking the button that opens the dialog.
    setOpenFileHandler([this](QWidget*, const QString&) { return answer_; });
}

void AnimPageFixture::TearDown() {
    // The handler captures this, so it is cleared before the fixture goes away.
    setOpenFileHandler(nullptr);
    fs::remove_all(dir_);
}

QRgb AnimPageFixture::cellColour(int i) {
    // Hues 37 degrees apart, full saturation: no two cells alike up to 360 cells.
    return QColor::fromHsv((i * 37) % 360, 255, 160 + (i * 53) % 96).rgb();
}

// Cells are numbered row by row, as r * columns + c; with 4 columns and 10-pixel cells, pixel (25,
// 13) lies in column 2, row 1, which is cell 6.
QString AnimPageFixture::makeSheet(const std::string& name, int columns, int rows, int cell) {
    QImage image(columns * cell, rows * cell, QImage::Format_RGB32);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            for (int y = 0; y < cell; ++y)
                for (int x = 0; x < cell; ++x)
                    image.setPixel(c * cell + x, r * cell + y, cellColour(r * columns + c));
    const QString out = path(name);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(image.save(out));
    return out;
}

QString AnimPageFixture::makeStage(const std::string& name, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kStageGrey);
    const QString out = path(name);
    EXPECT_TRUE(image.save(out));
    return out;
}

void AnimPageFixture::load(const QString& image) {
    answer_ = image;
    click(1037);
}

void AnimPageFixture::click(int id) {
    QTest::mouseClick(page_->form().control(id), Qt::LeftButton);
}

void AnimPageFixture::type(int id, const QString& text) {
    QLineEdit* box = edit(id);
    // The old text is cleared with key events too, so the box's change handlers see each edit.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    // Characters beyond Latin-1 arrive as an input method would send them.
    for (QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(box, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void AnimPageFixture::typeLayout(int originX, int originY, int cellWidth, int cellHeight,
                                 int hSpacing, int vSpacing, int cellsPerRow, int rowCount) {
    // The values follow the layout boxes' ids, 1038 through 1045, in order.
    const int values[] = {originX,  originY,  cellWidth,   cellHeight,
                          hSpacing, vSpacing, cellsPerRow, rowCount};
    for (int i = 0; i < 8; ++i)
        type(1038 + i, QString::number(values[i]));
}

void AnimPageFixture::putSegment(const QString& label) {
    type(1046, label);
    click(1047);
}

void AnimPageFixture::chooseSegment(const QString& label) {
    QListWidget* list = segmentList();
    const QList<QListWidgetItem*> found = list->findItems(label, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << label.toStdString();
    // The click lands on the item's centre in viewport coordinates, so the selection goes through
    // the list's own mouse handling.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found[0]).center());
}

void AnimPageFixture::chooseMode(int index) {
    // As the author picks an entry: the selection handler runs.
    QComboBox* box = combo(1053);
    box->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // signal is emitted here.
    emit box->activated(index);
}

void AnimPageFixture::chooseCell(int entry) {
    QComboBox* box = combo(1054);
    box->setCurrentIndex(entry);
    emit box->activated(entry);
}

void AnimPageFixture::setDuration(int frames, bool loop) {
    type(1050, QString::number(frames));
    auto* loopBox = page_->form().get<QCheckBox>(1059);
    // A click toggles the box, so it is clicked only when its state differs from the one wanted.
    if (loopBox->isChecked() != loop)
        click(1059);
    click(1051);
}

void AnimPageFixture::moveSlider(int position) {
    // Sets the value directly, with no mouse events.
    slider()->setValue(position);
}

void AnimPageFixture::putKeyframe(int frame) {
    moveSlider(frame);
    click(1057);
}

QLineEdit* AnimPageFixture::edit(int id) const {
    return page_->form().get<QLineEdit>(id);
}

QComboBox* AnimPageFixture::combo(int id) const {
    return page_->form().get<QComboBox>(id);
}

QListWidget* AnimPageFixture::segmentList() const {
    return page_->form().get<QListWidget>(1048);
}

QStringList AnimPageFixture::segmentLabels() const {
    QStringList labels;
    for (int i = 0; i < segmentList()->count(); ++i)
        labels << segmentList()->item(i)->text();
    return labels;
}

QStringList AnimPageFixture::cellEntries() const {
    QStringList entries;
    for (int i = 0; i < combo(1054)->count(); ++i)
        entries << combo(1054)->itemText(i);
    return entries;
}

Trackbar* AnimPageFixture::slider() {
    // The slider and the info box belong to the dialog's form, not to the page's form.
    return dialog_.form().get<Trackbar>(kSliderId);
}

QString AnimPageFixture::infoText() {
    return dialog_.form().get<QPlainTextEdit>(kInfoBoxId)->toPlainText();
}

QImage AnimPageFixture::frame() {
    // The tick runs first, so the canvas shows the current state.
    dialog_.tick();
    return dialog_.canvas()->presented();
}

} // namespace quorvale
