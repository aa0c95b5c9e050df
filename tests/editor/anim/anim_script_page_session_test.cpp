// The animation page at work: a whole author session against the command
// line's export, a grid of millions of cells, and the three modes on screen.
#include "../gui/gui_fixture.h"
#include "anim/project_file.h"
#include "anim_page_fixture.h"
#include "common/safe_write.h"
#include "forms/form_view.h"
#include "forms/trackbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QTest>

#include <filesystem>

namespace quorvale {
namespace {

namespace fs = std::filesystem;
using AnimScriptPageSession = AnimPageFixture;

std::vector<uint8_t> bytesOf(const std::string& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(readWholeFile(path, bytes)) << path;
    return bytes;
}

/// A ".asd" file's text: UTF-16LE after the byte order mark.
std::u16string scriptText(const std::vector<uint8_t>& bytes) {
    EXPECT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
    return text;
}

TEST_F(AnimScriptPageSession, AuthorSession) {
    quorvale_test::MessageRecorder messages;
    const QString hero = makeStage("hero.png", 120, 90);
    makeSheet("hero_a.png");
    load(hero);
    typeLayout(0, 0, 10, 10, 0, 0, 4, 2);
    putSegment(QStringLiteral("walk"));
    typeLayout(0, 10, 10, 10, 0, 0, 4, 1);
    putSegment(QStringLiteral("jump"));

    chooseSegment(QStringLiteral("walk"));
    chooseMode(1);
    setDuration(6, true);
    chooseCell(1); // cell 0
    type(1055, "10");
    type(1056, "20");
    putKeyframe(0);
    moveSlider(3);
    chooseCell(2); // cell 1
    type(1055, "12");
    click(1057);

    chooseSegment(QStringLiteral("jump"));
    setDuration(4, false);
    moveSlider(1);
    chooseCell(3); // cell 2 of jump's grid
    type(1055, "50");
    type(1056, "30");
    click(1057);

    // Play "walk": cell 0 at (10, 20) for three frames, then cell 1 at (12, 20).
    chooseMode(2);
    chooseSegment(QStringLiteral("walk"));
    std::vector<QRgb> at13, at11;
    for (int tick = 0; tick < 7; ++tick) {
        const QImage shown = frame();
        at13.push_back(shown.pixel(13, 25));
        at11.push_back(shown.pixel(11, 25));
    }
    const QRgb c0 = cellColour(0), c1 = cellColour(1), grey = kStageGrey;
    EXPECT_EQ(at13, (std::vector<QRgb>{c0, c0, c0, c1, c1, c1, c0}));
    EXPECT_EQ(at11, (std::vector<QRgb>{c0, c0, c0, grey, grey, grey, c0}));

    EXPECT_TRUE(page_->hasUnsavedChanges());
    click(1060);
    click(1061);
    EXPECT_FALSE(page_->hasUnsavedChanges());
    const std::u16string expected =
        u"@loadcell\r\n\r\n"
        u"*walk\r\n@loop\r\n"
        u"@copy dx=10 dy=20 sx=0 sy=0 sw=10 sh=10\r\n@wait time=60\r\n"
        u"@copy dx=12 dy=20 sx=10 sy=0 sw=10 sh=10\r\n@wait time=60\r\n"
        u"@jump target=*walk\r\n\r\n"
        u"*jump\r\n@wait time=20\r\n"
        u"@copy dx=50 dy=30 sx=20 sy=10 sw=10 sh=10\r\n@wait time=60\r\n@s\r\n\r\n";
    const std::vector<uint8_t> pageScript = bytesOf(file("hero.asd"));
    EXPECT_EQ(scriptText(pageScript), expected);
    // The command line writes the same file from the saved project.
    fs::remove(file("hero.asd"));
    QProcess cli;
    cli.start(QStringLiteral(QUORVALE_CLI), {QStringLiteral("asd"), hero});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    EXPECT_EQ(bytesOf(file("hero.asd")), pageScript);

    // Another image, then this one again: everything is back.
    load(makeStage("other.png"));
    EXPECT_TRUE(segmentLabels().isEmpty());
    load(hero);
    EXPECT_FALSE(page_->hasUnsavedChanges());
    EXPECT_EQ(segmentLabels(), (QStringList{"walk", "jump"}));
    EXPECT_FALSE(page_->state().layoutMatches);
    // The boxes already show walk's grid: choosing it still makes it match.
    chooseSegment(QStringLiteral("walk"));
    EXPECT_TRUE(page_->state().layoutMatches);
    const QStringList walkGrid = {"0", "0", "10", "10", "0", "0", "4", "2"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(edit(1038 + i)->text(), walkGrid[i]) << 1038 + i;
    EXPECT_EQ(edit(1050)->text(), QStringLiteral("6"));
    EXPECT_TRUE(page_->form().get<QCheckBox>(1059)->isChecked());
    chooseMode(1);
    moveSlider(4);
    EXPECT_EQ(slider()->selectionStart(), 3);
    EXPECT_EQ(slider()->selectionEnd(), 6);
    EXPECT_EQ(combo(1054)->currentText(), QStringLiteral("1"));
    EXPECT_EQ(edit(1055)->text(), QStringLiteral("12"));
    EXPECT_EQ(edit(1056)->text(), QStringLiteral("20"));
    chooseSegment(QStringLiteral("jump"));
    EXPECT_EQ(edit(1050)->text(), QStringLiteral("4"));
    EXPECT_FALSE(page_->form().get<QCheckBox>(1059)->isChecked());
    EXPECT_EQ(edit(1039)->text(), QStringLiteral("10"));
    moveSlider(2);
    EXPECT_EQ(combo(1054)->currentText(), QStringLiteral("2"));
    EXPECT_EQ(edit(1055)->text(), QStringLiteral("50"));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(AnimScriptPageSession, AGridOfMillionsOfCellsStaysResponsive) {
    load(makeSheet("big.png"));
    // 5000 x 5000 cells of 16 x 16: one frame draws what the canvas shows.
    typeLayout(0, 0, 16, 16, 0, 0, 5000, 5000);
    QImage shot = frame();
    // Only what touches the 800 x 600 canvas: columns 0 to 50 and rows 0 to
    // 37 with two lines each, the numbers of columns 0 to 49 in rows 0 to 37
    // and the frame-rate text; not 20000 lines and 25 million numbers.
    ASSERT_EQ(renderer_.backBuffer().size(), QSize(800, 600));
    EXPECT_LE(renderer_.work().lines, 2 * 51 + 2 * 38);
    EXPECT_LE(renderer_.work().texts, 50 * 38 + 1);
    EXPECT_EQ(shot.pixel(16, 20), 0xFFFF0000u) << "column 0's right edge";
    EXPECT_EQ(shot.pixel(784, 500), 0xFFFF0000u) << "column 49's left edge, far down";
    putSegment(QStringLiteral("big"));
    chooseSegment(QStringLiteral("big"));
    // The cell box lists a window of the grid.
    QStringList entries = cellEntries();
    ASSERT_EQ(entries.size(), AnimScriptPage::kCellBoxCells + 1);
    EXPECT_EQ(entries.front(), QStringLiteral("-1"));
    EXPECT_EQ(entries.back(), QStringLiteral("9999"));
    chooseMode(1);
    setDuration(4, false);
    // Choosing the window's last cell moves the window on.
    moveSlider(1);
    chooseCell(AnimScriptPage::kCellBoxCells);
    EXPECT_EQ(page_->state().selectedCell, 9999);
    EXPECT_EQ(combo(1054)->currentText(), QStringLiteral("9999"));
    entries = cellEntries();
    EXPECT_EQ(entries[1], QStringLiteral("4999"));
    EXPECT_EQ(entries.back(), QStringLiteral("14998"));
    click(1057);
    EXPECT_EQ(page_->project().segments.find(u"big")->keyframeAt(1)->cell, 9999);
    frame();
    chooseMode(2);
    frame();
}

TEST_F(AnimScriptPageSession, KeyframesOfCellsBeyondTheCellBox) {
    // A project whose keyframes use the grid's last cell and a destination
    // far off the canvas.
    SegmentTable table;
    quorvale::putSegment(table, u"far", AnimGrid{0, 0, 16, 16, 0, 0, 5000, 5000});
    AnimSegment& far = *table.find(u"far");
    far.setFrameCount(4, false);
    far.setKeyframe(0, 24999999, 0, 0);
    far.setKeyframe(2, 1, 2000000000, -2000000000);
    ASSERT_TRUE(saveProjectFile(file("stage.kasd"), table));
    makeSheet("stage_a.png");
    load(makeStage("stage.png"));
    chooseSegment(QStringLiteral("far"));
    chooseMode(1);
    moveSlider(1);
    EXPECT_EQ(page_->state().selectedCell, 24999999);
    EXPECT_EQ(combo(1054)->currentText(), QStringLiteral("24999999"));
    EXPECT_EQ(cellEntries().back(), QStringLiteral("24999999"));
    EXPECT_EQ(page_->cellOfEntry(combo(1054)->currentIndex()), 24999999);
    moveSlider(3);
    EXPECT_EQ(combo(1054)->currentText(), QStringLiteral("1"));
    EXPECT_EQ(cellEntries()[1], QStringLiteral("0")) << "the window went back";
    // The keyframe buttons keep the far cell: frame 1 gets a keyframe of its own.
    moveSlider(1);
    click(1057);
    const AnimSegment& edited = *page_->project().segments.find(u"far");
    ASSERT_NE(edited.keyframeAt(1), nullptr);
    EXPECT_EQ(edited.keyframeAt(1)->cell, 24999999);

    // Far cells and far destinations draw nothing of the cell, at any zoom.
    page_->setZoom(8);
    EXPECT_EQ(frame().pixel(5, 5), kStageGrey);
    moveSlider(2);
    EXPECT_EQ(frame().pixel(5, 5), kStageGrey);
    // A cell partly left of and above the canvas: the rest is drawn in place.
    chooseCell(1); // cell 0: sheet pixels 0 to 15 both ways
    type(1055, "0");
    type(1056, "0");
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(edit(1055), Qt::Key_Left);
        QTest::keyClick(edit(1055), Qt::Key_Up);
    }
    ASSERT_EQ(edit(1055)->text(), QStringLiteral("-3"));
    const QImage shown = frame();
    // Texel (3 + x / 8, 3 + y / 8) at canvas (x, y).
    EXPECT_EQ(shown.pixel(4, 4), cellColour(0));
    EXPECT_EQ(shown.pixel(60, 4), cellColour(1));
    EXPECT_EQ(shown.pixel(4, 60), cellColour(4));
    EXPECT_EQ(shown.pixel(110, 4), kStageGrey) << "the cell ends at texel 16";
    chooseMode(2);
    for (int tick = 0; tick < 4; ++tick)
        EXPECT_EQ(frame().pixel(5, 5), kStageGrey);
}

TEST_F(AnimScriptPageSession, CellBoxAtTheEndsOfTheIntRange) {
    // 65536 x 65536 cells: more than a keyframe's cell can name.
    SegmentTable table;
    quorvale::putSegment(table, u"edge", AnimGrid{0, 0, 1, 1, 0, 0, 65536, 65536});
    AnimSegment& edge = *table.find(u"edge");
    edge.setFrameCount(3, false);
    edge.setKeyframe(0, INT32_MAX, 0, 0);
    edge.setKeyframe(1, INT32_MIN, 0, 0);
    edge.setKeyframe(2, -1, 0, 0);
    ASSERT_TRUE(saveProjectFile(file("sheet.kasd"), table));
    load(makeSheet("sheet.png"));
    chooseSegment(QStringLiteral("edge"));
    chooseMode(1);

    moveSlider(0); // the last cell a keyframe can hold: the window ends there
    EXPECT_EQ(page_->state().selectedCell, INT32_MAX);
    EXPECT_EQ(combo(1054)->currentText(), QStringLiteral("2147483647"));
    QStringList entries = cellEntries();
    ASSERT_EQ(entries.size(), AnimScriptPage::kCellBoxCells + 1);
    EXPECT_EQ(entries[1], QStringLiteral("2147473648"));
    // Choosing the window's first cell centres the window on it.
    chooseCell(1);
    EXPECT_EQ(page_->state().selectedCell, 2147473648);
    EXPECT_EQ(combo(1054)->currentText(), QStringLiteral("2147473648"));
    EXPECT_EQ(cellEntries()[1], QStringLiteral("2147468648"));
    click(1057);
    EXPECT_EQ(page_->project().segments.find(u"edge")->keyframeAt(0)->cell, 2147473648);

    moveSlider(1); // no entry for a negative cell other than -1
    EXPECT_EQ(page_->state().selectedCell, INT32_MIN);
    EXPECT_EQ(combo(1054)->currentIndex(), -1);
    moveSlider(2);
    EXPECT_EQ(page_->state().selectedCell, -1);
    EXPECT_EQ(combo(1054)->currentText(), QStringLiteral("-1"));
    for (int mode : {1, 2})
        for (int position : {0, 1, 2}) {
            chooseMode(mode);
            moveSlider(position);
            frame(); // nothing of a cell off the sheet, and no overflow
        }
}

TEST_F(AnimScriptPageSession, NudgingStopsAtWhatTheBoxesRead) {
    // A keyframe at the ends of what a destination box reads back (nine
    // characters); the boxes are too narrow to type them.
    SegmentTable table;
    quorvale::putSegment(table, u"edge", AnimGrid{0, 0, 10, 10, 0, 0, 4, 2});
    AnimSegment& edge = *table.find(u"edge");
    edge.setFrameCount(1, false);
    edge.setKeyframe(0, 0, 999999999, -99999999);
    ASSERT_TRUE(saveProjectFile(file("stage.kasd"), table));
    makeSheet("stage_a.png");
    load(makeStage("stage.png"));
    chooseSegment(QStringLiteral("edge"));
    chooseMode(1);
    ASSERT_EQ(edit(1055)->text(), QStringLiteral("999999999"));
    ASSERT_EQ(edit(1056)->text(), QStringLiteral("-99999999"));
    // Outwards the keys stop: the value shown stays the value used.
    QTest::keyClick(edit(1055), Qt::Key_D);
    QTest::keyClick(edit(1056), Qt::Key_W);
    EXPECT_EQ(edit(1055)->text(), QStringLiteral("999999999"));
    EXPECT_EQ(edit(1056)->text(), QStringLiteral("-99999999"));
    EXPECT_EQ(page_->state().destX, 999999999);
    EXPECT_EQ(page_->state().destY, -99999999);
    // Inwards they move.
    QTest::keyClick(edit(1055), Qt::Key_A);
    QTest::keyClick(edit(1056), Qt::Key_S);
    EXPECT_EQ(page_->state().destX, 999999998);
    EXPECT_EQ(page_->state().destY, -99999998);
}

/// A stage with a gradient and a cell sheet with numbered cells, to look at.
void makeScreenshotImages(const std::string& stage, const std::string& cells) {
    QImage image(320, 240, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 240);
    sky.setColorAt(0, QColor(90, 140, 210));
    sky.setColorAt(1, QColor(230, 220, 180));
    painter.fillRect(image.rect(), sky);
    painter.fillRect(QRect(0, 200, 320, 40), QColor(80, 130, 60));
    painter.end();
    EXPECT_TRUE(image.save(QString::fromStdString(stage)));
    QImage sheet(192, 96, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    painter.begin(&sheet);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    painter.setFont(font);
    for (int i = 0; i < 8; ++i) {
        const QRect cell((i % 4) * 48, (i / 4) * 48, 40, 40);
        painter.setBrush(QColor::fromHsv(i * 45, 200, 230));
        painter.setPen(Qt::black);
        painter.drawEllipse(cell.adjusted(2, 2, -2, -2));
        painter.drawText(cell, Qt::AlignCenter, QString::number(i));
    }
    painter.end();
    EXPECT_TRUE(sheet.save(QString::fromStdString(cells)));
}

TEST_F(AnimScriptPageSession, ScreenshotsOfTheThreeModes) {
    makeScreenshotImages(file("scene.png"), file("scene_a.png"));
    load(path("scene.png"));
    typeLayout(0, 0, 40, 40, 8, 8, 4, 2);
    putSegment(QStringLiteral("bounce"));
    chooseSegment(QStringLiteral("bounce"));
    type(1040, "48"); // one box away from the segment: the grid turns red
    type(1040, "40");
    frame();
    const auto save = [this](const char* name) {
        EXPECT_TRUE(
            dialog_.grab().save(QString::fromStdString(quorvale_test::screenshotPath(name))));
    };
    save("anim_coordinates.png");

    chooseMode(1);
    setDuration(8, true);
    moveSlider(0);
    chooseCell(1);
    type(1055, "60");
    type(1056, "150");
    click(1057);
    moveSlider(4);
    chooseCell(3);
    type(1055, "140");
    click(1057);
    moveSlider(5);
    frame();
    save("anim_timeline.png");

    // Test mode, three ticks in: frame 2, still the first keyframe's cell.
    chooseMode(2);
    for (int tick = 0; tick < 3; ++tick)
        frame();
    save("anim_test.png");
}

} // namespace
} // namespace quorvale
