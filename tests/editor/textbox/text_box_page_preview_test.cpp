// What the text box page's preview shows: the white screen, the layer as a
// colour or its frame image with a blue outline, the red text area; and
// frame images shared by several styles.
#include "shell/image_page.h"
#include "text_box_page_fixture.h"

#include <QPainter>

#include <sys/stat.h>

namespace quorvale {
namespace {

using quorvale_test::kHeader;
using quorvale_test::MessageRecorder;
using quorvale_test::screenshotPath;
using quorvale_test::styleText;
namespace fs = std::filesystem;

class TextBoxPagePreviewTest : public quorvale_test::TextBoxPageTest {
protected:
    void zoomTo(int index) {
        auto* zoomBox = dialog_.host().zoomBox();
        zoomBox->setCurrentIndex(index);
        emit zoomBox->activated(index);
    }
    void layout(int left, int top, int width, int height) {
        type(1067, QString::number(left));
        type(1068, QString::number(top));
        type(1069, QString::number(width));
        type(1070, QString::number(height));
    }
    void margins(int l, int r, int t, int b) {
        type(1077, QString::number(l));
        type(1078, QString::number(r));
        type(1079, QString::number(t));
        type(1080, QString::number(b));
    }
    /// A w x h image of one colour.
    QString plainImage(const std::string& name, QRgb colour, int w = 40, int h = 20) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = QString::fromStdString(dir_ + name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    static int countColour(const QImage& image, QRgb colour) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == colour;
        return count;
    }
    static bool redInColumns(const QImage& image, int x0, int x1, int y) {
        for (int x = x0; x <= x1; ++x)
            if (image.pixel(x, y) == qRgb(255, 0, 0))
                return true;
        return false;
    }
    bool loaded(int slot) { return renderer_.textures().texture(slot) != nullptr; }
};

TEST_F(TextBoxPagePreviewTest, ColourLayerAtZoomTwoScrolled) {
    layout(150, 10, 100, 50);
    margins(10, 10, 10, 10);
    type(1075, "0x0000FF");
    type(1076, "255");
    zoomTo(1);
    dialog_.host().onHScroll(kThumbTrack, 200); // 100 content pixels
    ASSERT_EQ(page_->view().zoom(), 2);
    ASSERT_EQ(page_->view().offsetX(), -100);
    QImage shot = frame();
    ASSERT_EQ(shot.size(), QSize(800, 600));
    // The screen is white from x 0 whatever the scrolling; the layer runs
    // from canvas x 2 * (150 - 100) = 100 to 300, y 20 to 120.
    EXPECT_EQ(shot.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(799, 599), qRgb(255, 255, 255)); // to the canvas's far corner
    EXPECT_EQ(shot.pixel(99, 30), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(100, 30), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(299, 119), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(300, 30), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(150, 120), qRgb(255, 255, 255));
    // The text area: 20 canvas pixels inside, x 120 to 280, y 40 to 100.
    EXPECT_TRUE(redInColumns(shot, 119, 121, 70));
    EXPECT_TRUE(redInColumns(shot, 279, 281, 70));
    EXPECT_EQ(shot.pixel(200, 70), qRgb(0, 0, 255));
    EXPECT_FALSE(redInColumns(shot, 100, 115, 70));
    // Opacity 128 over white: 255 * (1 - 128 / 255) = 127 in red and green.
    type(1076, "128");
    shot = frame();
    EXPECT_EQ(shot.pixel(105, 30), qRgb(127, 127, 255));
}

TEST_F(TextBoxPagePreviewTest, MarginsThatReachTheSizeDrawNoTextArea) {
    struct Case {
        int l, r, t, b;
        bool textArea;
    };
    layout(100, 100, 100, 50);
    for (const Case& c :
         {Case{50, 50, 0, 0, false}, Case{0, 0, 25, 25, false}, Case{60, 60, 5, 5, false},
          Case{50, 49, 0, 0, true}, Case{0, 0, 24, 25, true}}) {
        margins(c.l, c.r, c.t, c.b);
        EXPECT_EQ(countColour(frame(), qRgb(255, 0, 0)) > 0, c.textArea)
            << c.l << " " << c.r << " " << c.t << " " << c.b;
    }
}

TEST_F(TextBoxPagePreviewTest, PositionsFarOutsideTheCanvas) {
    // Values no one can type (the boxes take digits only, as many as they
    // show) but a file may hold, written into the boxes as selecting does.
    // At zoom 8 with margins of 1 the text area lies 8 canvas pixels inside.
    struct Case {
        int left, width;
        bool covers;   ///< the layer covers the canvas's top-left pixel
        int redColumn; ///< the text area's one visible edge; -1 none
    };
    zoomTo(3);
    for (const Case& c :
         {Case{999999999, 999999999, false, -1}, Case{-99999999, 999999999, true, -1},
          Case{0, 999999999, true, 8}, Case{-99999999, 99999999, false, -1},
          Case{-99999999, 100000000, true, 0}}) {
        box(1067)->setText(QString::number(c.left));
        box(1069)->setText(QString::number(c.width));
        box(1068)->setText(QStringLiteral("-99999999"));
        box(1070)->setText(QStringLiteral("999999999"));
        margins(1, 1, 1, 1);
        const QImage shot = frame();
        // Black at opacity 128 over white: 255 * (1 - 128 / 255) = 127.
        EXPECT_EQ(shot.pixel(4, 4) == qRgb(127, 127, 127), c.covers) << c.left << " " << c.width;
        std::vector<int> red;
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, 300) == qRgb(255, 0, 0))
                red.push_back(x);
        EXPECT_EQ(red, c.redColumn < 0 ? std::vector<int>{} : std::vector<int>{c.redColumn})
            << c.left << " " << c.width;
        EXPECT_EQ(countColour(shot, qRgb(255, 0, 0)), c.redColumn < 0 ? 0 : 600);
    }
}

TEST_F(TextBoxPagePreviewTest, FrameImageWithItsKey) {
    MessageRecorder recorder;
    layout(100, 100, 30, 20);
    type(1074, "0xFF00FF");
    loadFrame(frameImage("frame.png"));
    EXPECT_EQ(filters_.back(), QStringLiteral("图像文件(bmp jpg png) (*.bmp *.jpg *.png)"));
    EXPECT_EQ(box(1072)->text(), QStringLiteral("frame.png"));
    EXPECT_EQ(working().frame, u"frame.png");
    EXPECT_FALSE(control(1075)->isEnabled());
    EXPECT_FALSE(control(1076)->isEnabled());
    const int slot = working().frameSlot;
    ASSERT_GE(slot, 0);
    QImage shot = frame();
    EXPECT_EQ(shot.pixel(115, 115), qRgb(0, 255, 0));     // image pixel (15, 15)
    EXPECT_EQ(shot.pixel(105, 105), qRgb(255, 255, 255)); // keyed: the screen shows
    EXPECT_EQ(shot.pixel(135, 115), qRgb(255, 255, 255)); // right of the 30 columns
    // The blue outline over the image, keyed parts included.
    EXPECT_EQ(shot.pixel(105, 100), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(115, 100), qRgb(0, 0, 255));
    EXPECT_EQ(shot.pixel(100, 110), qRgb(0, 0, 255));
    EXPECT_TRUE(redInColumns(shot, 107, 109, 110)); // margins of 8

    // The key is applied when the image is loaded.
    type(1074, "");
    EXPECT_EQ(frame().pixel(105, 105), qRgb(255, 255, 255));
    loadFrame(frameImage("frame.png"));
    EXPECT_EQ(frame().pixel(105, 105), qRgb(255, 0, 255));
    EXPECT_FALSE(loaded(slot) && slot != working().frameSlot) << "the old image is released";

    type(1074, "0x00FF00");
    loadFrame(frameImage("frame.png"));
    type(1088, "msgframe");
    click(1085);
    ASSERT_TRUE(page_->exportTextset());
    EXPECT_NE(fileText(page_->document().textsetPath)
                  .find(u"frame=\"frame.png\" framekey=0x00FF00 marginl=8"),
              std::u16string::npos);

    // Emptying the name: a colour layer again, the image released.
    const int framed = working().frameSlot;
    type(1072, "");
    EXPECT_TRUE(control(1075)->isEnabled());
    EXPECT_EQ(working().frameSlot, -1);
    EXPECT_TRUE(loaded(framed)) << "the stored style still shows it";
    type(1075, "0xFF0000");
    type(1076, "255");
    EXPECT_EQ(frame().pixel(115, 115), qRgb(255, 0, 0));

    // An image that cannot be read is reported; the name stays in its box.
    const std::string bad = dir_ + "bad.png";
    std::FILE* file = std::fopen(bad.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("not an image", file);
    std::fclose(file);
    loadFrame(QString::fromStdString(bad));
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, QStringLiteral("无法读取图片: bad.png"));
    EXPECT_EQ(recorder.messages[0].title, QStringLiteral("Quorvale"));
    EXPECT_EQ(working().frameSlot, -1);
    EXPECT_EQ(box(1072)->text(), QStringLiteral("bad.png"));
}

TEST_F(TextBoxPagePreviewTest, FrameImageFarOrPartlyOnTheCanvas) {
    // A 40 x 20 red image at zoom 8: 320 x 160 canvas pixels from 8 * left.
    zoomTo(3);
    loadFrame(plainImage("red.png", qRgb(255, 0, 0)));
    ASSERT_GE(working().frameSlot, 0);
    layout(0, 0, 0, 20);
    margins(0, 0, 0, 0);
    struct Case {
        int left;
        int redUpTo; ///< canvas columns 0 to this one show the image; -1 none
    };
    for (const Case& c : {Case{-3, 295}, Case{-39, 7}, Case{-40, -1}, Case{-99999999, -1},
                          Case{99999999, -1}, Case{0, 319}}) {
        // Written as selecting a style from a file does: the boxes take
        // no sign when typed into.
        box(1067)->setText(QString::number(c.left));
        box(1069)->setText(QStringLiteral("999999999"));
        const QImage shot = frame();
        int redUpTo = -1;
        while (redUpTo + 1 < shot.width() && shot.pixel(redUpTo + 1, 80) == qRgb(255, 0, 0))
            ++redUpTo;
        EXPECT_EQ(redUpTo, c.redUpTo) << c.left;
        // Nothing of the image beyond its 40 columns.
        if (c.redUpTo >= 0 && c.redUpTo + 9 < shot.width()) {
            EXPECT_EQ(shot.pixel(c.redUpTo + 9, 80), qRgb(255, 255, 255)) << c.left;
        }
    }
}

TEST_F(TextBoxPagePreviewTest, StylesShareFrameImages) {
    layout(0, 0, 40, 20);
    loadFrame(plainImage("red.png", qRgb(255, 0, 0)));
    const int red = working().frameSlot;
    type(1088, "s1");
    click(1085);
    loadFrame(plainImage("blue.png", qRgb(0, 0, 255)));
    const int blue = working().frameSlot;
    type(1088, "s2");
    click(1085);
    ASSERT_TRUE(loaded(red));
    ASSERT_TRUE(loaded(blue));
    ASSERT_NE(red, blue);
    ASSERT_EQ(entries(), (QStringList{"s1()", "s2()"}));
    // s1 keeps its own image, not whatever took a released slot.
    clickEntry(0);
    EXPECT_EQ(working().frameSlot, red);
    EXPECT_EQ(frame().pixel(20, 10), qRgb(255, 0, 0));
    EXPECT_TRUE(loaded(blue));
    // Deleting s1 keeps the image the working style shows; with the name
    // emptied, the history still keeps s1 and its image for an undo.
    click(1086);
    EXPECT_TRUE(loaded(red));
    type(1072, "");
    EXPECT_TRUE(loaded(red)) << "an undo of the deletion shows it again";
    EXPECT_TRUE(loaded(blue));
    dialog_.command(kCommandUndo);
    EXPECT_EQ(working().frameSlot, red);
    EXPECT_EQ(frame().pixel(20, 10), qRgb(255, 0, 0));
    dialog_.command(kCommandRedo);
    ASSERT_EQ(entries(), QStringList{"s2()"});
    clickEntry(0);
    EXPECT_EQ(frame().pixel(20, 10), qRgb(0, 0, 255));
    // An image loaded for the working style alone goes when another style
    // is chosen.
    loadFrame(plainImage("green.png", qRgb(0, 255, 0)));
    const int green = working().frameSlot;
    ASSERT_GE(green, 0);
    ASSERT_TRUE(loaded(blue));
    clickEntry(0);
    EXPECT_EQ(working().frameSlot, blue);
    EXPECT_FALSE(loaded(green));
    // Reading a file drops every style and with them the images.
    {
        // The changes are let go.
        quorvale_test::QuestionRecorder letGo({SaveAnswer::DontSave});
        load(writeFile("textset.ks", quorvale_test::kHeader + u"@return\r\n"));
    }
    EXPECT_FALSE(loaded(blue));
    EXPECT_EQ(renderer_.textures().usedSlots(), 0);
}

TEST_F(TextBoxPagePreviewTest, FrameImagesBesideTheTextsetAreLoadedWithIt) {
    MessageRecorder recorder;
    plainImage("beside.png", qRgb(0, 128, 255));
    std::u16string text = kHeader;
    text += styleText(u"msgframe", u"框",
                      u"page=fore left=100 top=100 width=40 height=20 frame=\"beside.png\" ");
    text += styleText(u"msggone", u"无",
                      u"page=fore left=100 top=100 width=40 height=20 frame=\"gone.png\" ");
    // A name with a folder is not looked for elsewhere.
    fs::create_directories(dir_ + "sub");
    plainImage("sub/inner.png", qRgb(0, 128, 255));
    text += styleText(u"msgsub", u"子",
                      u"page=fore left=100 top=100 width=40 height=20 frame=\"sub/inner.png\" ");
    load(writeFile("textset.ks", text + u"@return\r\n"));
    ASSERT_EQ(entries().size(), 3);
    clickEntry(static_cast<int>(entries().indexOf(QStringLiteral("msgframe(框)"))));
    ASSERT_GE(working().frameSlot, 0) << "loaded from the textset's folder";
    EXPECT_EQ(frame().pixel(115, 110), qRgb(0, 128, 255));
    // A missing image: the grey block as before, and nothing to report.
    for (const char* entry : {"msggone(无)", "msgsub(子)"}) {
        clickEntry(static_cast<int>(entries().indexOf(QString::fromUtf8(entry))));
        EXPECT_EQ(working().frameSlot, -1) << entry;
        EXPECT_NE(frame().pixel(115, 110), qRgb(0, 128, 255)) << entry;
    }
    EXPECT_TRUE(recorder.messages.empty());
    // Exported unchanged: the frames read are written as they were.
    ASSERT_TRUE(page_->exportTextset());
    EXPECT_NE(fileText(dir_ + "textset.ks").find(u"frame=\"beside.png\""), std::u16string::npos);
    EXPECT_NE(fileText(dir_ + "textset.ks").find(u"frame=\"gone.png\""), std::u16string::npos);
}

TEST_F(TextBoxPagePreviewTest, AFileOfManyKeysOnOneImageTakesFewSlots) {
    // Thousands of styles naming one image with a key each: the slots are
    // shared with every page, so one read may not take them all.
    plainImage("one.png", qRgb(0, 128, 255), 8, 8);
    std::u16string text = kHeader;
    for (int i = 1; i <= 3000; ++i) {
        const std::u16string n = QString::number(i).toStdU16String();
        text += styleText(
            u"m" + n, u"s" + n,
            u"page=fore left=100 top=100 width=8 height=8 frame=\"one.png\" framekey=" + n + u" ");
    }
    load(writeFile("textset.ks", text + u"@return\r\n"));
    ASSERT_EQ(entries().size(), 3000);
    EXPECT_LE(renderer_.textures().usedSlots(), 64);
    // Styles within the share have their frame.
    clickEntry(static_cast<int>(entries().indexOf(QStringLiteral("m1(s1)"))));
    EXPECT_GE(working().frameSlot, 0);
    EXPECT_EQ(frame().pixel(103, 103), qRgb(0, 128, 255));
    // The card page still loads its image.
    dialog_.command(kCommandCharCard);
    auto* card = dynamic_cast<ImagePage*>(dialog_.page(0));
    ASSERT_NE(card, nullptr);
    card->loadImage(plainImage("card.png", qRgb(255, 0, 0)));
    EXPECT_GE(card->imageSlot(), 0);
}

TEST_F(TextBoxPagePreviewTest, AFrameNameThatIsNoPlainFileIsNotRead) {
    // A FIFO would block the read for ever, a link to an endless device
    // would fill the memory: both show the grey block.
    ASSERT_EQ(::mkfifo((dir_ + "fifo.png").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", dir_ + "zero.png");
    std::u16string text = kHeader;
    for (const char16_t* name : {u"fifo", u"zero"})
        text += styleText(name, name,
                          u"page=fore left=100 top=100 width=40 height=20 frame=\"" +
                              std::u16string(name) + u".png\" ");
    load(writeFile("textset.ks", text + u"@return\r\n"));
    ASSERT_EQ(entries().size(), 2);
    for (int row = 0; row < 2; ++row) {
        clickEntry(row);
        EXPECT_EQ(working().frameSlot, -1) << row;
        const QRgb pixel = frame().pixel(115, 110);
        EXPECT_TRUE(qRed(pixel) == qGreen(pixel) && qGreen(pixel) == qBlue(pixel) &&
                    qRed(pixel) < 200)
            << row << " shows " << std::hex << pixel;
    }
    EXPECT_EQ(renderer_.textures().usedSlots(), 0);
}

TEST_F(TextBoxPagePreviewTest, TheGameScreensEdgeAndWhatLiesOutsideIt) {
    chooseResolution(0); // 640 x 480 on the 800 x 600 canvas
    layout(600, 400, 100, 50);
    type(1075, "0x0000FF");
    type(1076, "255");
    QImage shot = frame();
    const auto dimmed = [](QRgb pixel, QRgb of) {
        return std::abs(qRed(pixel) - qRed(of) / 2) <= 1 &&
               std::abs(qGreen(pixel) - qGreen(of) / 2) <= 1 &&
               std::abs(qBlue(pixel) - qBlue(of) / 2) <= 1;
    };
    EXPECT_EQ(shot.pixel(100, 100), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(639, 479), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(640, 100), qRgb(0x40, 0x40, 0x40)) << "the right edge";
    EXPECT_EQ(shot.pixel(100, 480), qRgb(0x40, 0x40, 0x40)) << "the bottom edge";
    for (QPoint outside : {QPoint(700, 100), QPoint(100, 540), QPoint(799, 599)})
        EXPECT_TRUE(dimmed(shot.pixel(outside), qRgb(255, 255, 255)))
            << outside.x() << "," << outside.y() << ": " << std::hex << shot.pixel(outside);
    // The box that does not fit: blue on the screen, dimmed beyond it.
    EXPECT_EQ(shot.pixel(620, 420), qRgb(0, 0, 255));
    EXPECT_TRUE(dimmed(shot.pixel(660, 420), qRgb(0, 0, 255))) << std::hex << shot.pixel(660, 420);
    // At zoom 2 scrolled right, the screen's left part has gone off the canvas.
    zoomTo(1);
    dialog_.host().onHScroll(kThumbTrack, 600); // 300 content pixels
    shot = frame();
    EXPECT_EQ(shot.pixel(100, 100), qRgb(255, 255, 255));
    EXPECT_EQ(shot.pixel(680, 100), qRgb(0x40, 0x40, 0x40)) << "2 * (640 - 300)";
    EXPECT_TRUE(dimmed(shot.pixel(700, 100), qRgb(255, 255, 255)));
    EXPECT_TRUE(shot.save(QString::fromStdString(screenshotPath("textbox_screen_edge.png"))));
}

TEST_F(TextBoxPagePreviewTest, FrameRateTextReadsOnTheWhiteScreen) {
    // The text's line at the canvas's bottom right: a dark backing, the
    // white digits on it.
    const QImage shot = frame();
    const QRect line(800 - 60, 600 - 30, 60, 18);
    int dark = 0, light = 0;
    for (int y = line.top(); y <= line.bottom(); ++y)
        for (int x = line.left(); x <= line.right(); ++x) {
            const int grey = qGray(shot.pixel(x, y));
            dark += grey < 96;
            light += grey > 160;
        }
    EXPECT_GT(dark, line.width() * line.height() / 2);
    EXPECT_GT(light, 10) << "the digits";
    EXPECT_TRUE(shot.copy(line.adjusted(-20, -10, 0, 12))
                    .save(QString::fromStdString(screenshotPath("textbox_rate_text.png"))));
}

TEST_F(TextBoxPagePreviewTest, Screenshot) {
    // A frame drawn on a magenta key: a dark translucent panel with a border.
    QImage image(700, 160, QImage::Format_ARGB32);
    image.fill(qRgb(255, 0, 255));
    {
        // The panel's own pixels, alpha included, replace the key colour.
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setPen(QPen(QColor(200, 170, 90), 6));
        painter.setBrush(QColor(20, 30, 60, 200));
        painter.drawRoundedRect(QRectF(4, 4, 692, 152), 18, 18);
    }
    const QString path = QString::fromStdString(dir_ + "panel.png");
    ASSERT_TRUE(image.save(path));
    layout(50, 420, 700, 160);
    margins(24, 24, 20, 20);
    type(1074, "0xFF00FF");
    loadFrame(path);
    type(1087, "对话框");
    type(1088, "msgwindow");
    click(1085);
    layout(0, 0, 800, 600);
    type(1087, "全屏");
    type(1088, "msgfull");
    type(1075, "0x203040");
    click(1085);
    clickEntry(static_cast<int>(entries().indexOf(QStringLiteral("msgwindow(对话框)"))));
    const QImage shot = frame();
    // The panel's colour at alpha 200 over white: c * 200 / 255 + 255 * 55 / 255.
    const QRgb panel = shot.pixel(400, 500);
    EXPECT_NEAR(qRed(panel), 71, 1);
    EXPECT_NEAR(qGreen(panel), 78, 1);
    EXPECT_NEAR(qBlue(panel), 102, 1);
    EXPECT_EQ(shot.pixel(52, 422), qRgb(255, 255, 255)); // the keyed corner
    EXPECT_TRUE(shot.save(QString::fromStdString(screenshotPath("textbox_frame.png"))));
    EXPECT_TRUE(
        dialog_.grab().save(QString::fromStdString(screenshotPath("main_textbox_frame.png"))));
}

} // namespace
} // namespace quorvale
