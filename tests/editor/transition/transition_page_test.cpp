// The transition page on the real main window: frames from the real
// plug-in, the same bytes as tavrelle-preview writes for the same pictures,
// options and tick; the options shown; the KAG lines; the reasons a
// transition shows no frames.
#include "../gui/gui_fixture.h"
#include "app/page_table.h"
#include "forms/form_template.h"
#include "forms/form_view.h"
#include "forms/trackbar.h"
#include "render/renderer.h"
#include "shell/main_dialog.h"
#include "transition/transition_page.h"

#include "picture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <set>

namespace {

using quorvale::MainDialog;
using quorvale::TransitionPage;
using tavrelle_host::Picture;

// These are the form control ids used by several tests; the option boxes' ids are kept in
// option().
constexpr int kMethod = 1091, kTime = 1096, kRuleName = 1106, kHsb = 1107, kCenter = 1108;
constexpr int kPlay = 1109, kLoop = 1110, kTag = 1111, kCopy = 1112;

/// Opaque noise with a gradient, so that every transition moves pixels.
Picture noise(int width, int height, uint32_t seed) {
    // Alpha is always FF. Each channel gets up to 0x3F of noise, red rises with x and green with
    // y; for example, x 100 of 200 adds red 127. The seed keeps each picture reproducible, and
    // different seeds keep the first and second pictures apart.
    std::mt19937 random(seed);
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.at(x, y) = 0xFF000000u | (random() & 0x3F3F3F) |
                               static_cast<uint32_t>((x * 255 / width) << 16) |
                               static_cast<uint32_t>((y * 255 / height) << 8);
    return picture;
}

/// Directions, distances and start phases that vary across the picture.
Picture rule(int width, int height) {
    // Red follows x, blue follows y, and green is (x+y)*37 mod 256; at (1,1), green is 74.
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.at(x, y) = 0xFF000000u | static_cast<uint32_t>((x * 255 / width) << 16) |
                               static_cast<uint32_t>(((x + y) * 37 % 256) << 8) |
                               static_cast<uint32_t>(y * 255 / height);
    return picture;
}

class TransitionPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dialog has to be Ready before it is shown and the transition page is opened from its
        // menu. Each test gets its own output folder, emptied first so that files from an earlier
        // run cannot be read.
        quorvale_test::failOnUnexpectedMessages();
        ASSERT_EQ(dialog_.initialise(), MainDialog::Start::Ready);
        renderer_.setPacing(false);
        dialog_.show();
        dialog_.menuAction(quorvale::kCommandTransition)->trigger();
        page_ = dynamic_cast<TransitionPage*>(dialog_.host().shownPage());
        ASSERT_NE(page_, nullptr);
        dir_ = std::filesystem::path(TRANSITION_TEST_OUTPUT) /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }

    QString write(const std::string& name, const Picture& picture) {
        const std::string path = (dir_ / name).string();
        std::string error;
        // A failed write is recorded as a test failure, but the path is still returned so the test
        // can go on.
        EXPECT_TRUE(tavrelle_host::writePng(path, picture, error)) << error;
        return QString::fromStdString(path);
    }

    void chooseMethod(const QString& method) {
        auto* combo = page_->form().get<QComboBox>(kMethod);
        const int index = combo->findText(method);
        ASSERT_GE(index, 0);
        // setCurrentIndex alone does not emit activated, so the signal is emitted by hand, as a
        // user's choice would emit it.
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    QLineEdit* box(int id) { return page_->form().get<QLineEdit>(id); }
    QLineEdit* option(const char* name) {
        // at() throws on a name that is not in the map rather than returning a wrong box.
        static const std::map<std::string, int> ids = {
            {"blur1", 1097},  {"blur2", 1098},  {"blur1x", 1099}, {"blur1y", 1100},
            {"blur2x", 1101}, {"blur2y", 1102}, {"zoom1", 1103},  {"zoom2", 1104}};
        return box(ids.at(name));
    }
    /// Every option box as the page starts.
    void resetOptions() {
        // The zoom boxes get 100 and 200 (name[4] is the digit), the blur radii get 0, and the
        // per-axis boxes are emptied. These are the starting values that
        // EachTransitionShowsItsOwnOptionsWithTheirDefaults checks.
        for (const char* name : {"blur1", "blur2", "zoom1", "zoom2"})
            option(name)->setText(name[0] == 'z' ? (name[4] == '1' ? "100" : "200") : "0");
        for (const char* name : {"blur1x", "blur1y", "blur2x", "blur2y"})
            option(name)->clear();
    }
    void check(int id, bool on) {
        auto* button = page_->form().get<QCheckBox>(id);
        if (button->isChecked() != on)
            QTest::mouseClick(button, Qt::LeftButton);
    }
    quorvale::Trackbar* slider() { return dialog_.host().slider(); }
    QString infoText() { return dialog_.host().infoBox()->toPlainText(); }

    /// tavrelle-preview's frame at `tick` after the start at tick 0.
    Picture previewFrame(const QString& first, const QString& second, const QString& method,
                         const QStringList& options, int tick) {
        const std::filesystem::path out = dir_ / "preview";
        // The output folder is removed first so a frame left by an earlier call cannot be read as
        // this one.
        std::filesystem::remove_all(out);
        // Ticks "0,tick" make the tool write two frames. frame_001.png, read below, is taken as
        // the one at tick.
        QStringList arguments{"--plugin",     TAVRELLE_PLUGIN_PATH,
                              "--transition", method,
                              "--first",      first,
                              "--second",     second,
                              "--images",     QString::fromStdString(dir_.string()),
                              "--ticks",      QStringLiteral("0,%1").arg(tick),
                              "--out",        QString::fromStdString(out.string())};
        for (const QString& option : options)
            arguments << "--option" << option;
        QProcess preview;
        preview.start(TAVRELLE_PREVIEW_PATH, arguments);
        // The preview tool gets up to a minute to finish; its error output is shown if it fails.
        EXPECT_TRUE(preview.waitForFinished(60000));
        EXPECT_EQ(preview.exitCode(), 0) << preview.readAllStandardError().toStdString();
        Picture frame;
        std::string error;
        EXPECT_TRUE(tavrelle_host::readPng((out / "frame_001.png").string(), frame, error))
            << error;
        return frame;
    }

    /// The canvas after a tick, in the picture's area (zoom 1, no scrolling).
    Picture canvasPixels(int width, int height) {
        // One tick makes the renderer draw the current frame. Only the picture's area at the top
        // left is copied out.
        dialog_.tick();
        const QImage canvas = renderer_.backBuffer();
        Picture picture(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.at(x, y) = canvas.pixel(x, y);
        return picture;
    }

    quorvale::Renderer renderer_;
    // renderer_ is declared before dialog_ because members are built in declaration order and the
    // dialog is built with the renderer.
    MainDialog dialog_{renderer_, quorvale::editorPages()};
    TransitionPage* page_ = nullptr;
    std::filesystem::path dir_;
};

struct FrameCase {
    const char* method;
    std::vector<std::pair<const char*, const char*>> options; ///< typed into the option boxes
    bool hsb, center;
    QStringList previewOptions; ///< besides time=1000
    int frame;                  ///< slider position: tick 20 x frame
};

// Each case starts from the starting option values plus its own, so no option leaks from one case
// into the next. With a time of 1000 the timeline runs 20 ms longer, giving (1000+20)/20 = 51 as
// the slider maximum.
TEST_F(TransitionPageTest, FramesAreThePreviewsBytesForEachTransition) {
    const Picture first = noise(200, 120, 1), second = noise(200, 120, 2);
    const QString firstPath = write("first.png", first), secondPath = write("second.png", second);
    page_->loadFirstPicture(firstPath);
    page_->loadSecondPicture(secondPath);
    page_->loadRuleImage(write("flight.png", rule(200, 120)));
    const std::vector<FrameCase> cases = {
        {"scanline", {}, false, false, {}, 20},
        {"blurfade",
         {{"blur1", "12"}, {"blur2", "5"}, {"blur1y", "0"}},
         false,
         false,
         {"blur1=12", "blur2=5", "blur1y=0"},
         13},
        {"zoomfade",
         {{"zoom1", "60"}, {"zoom2", "250"}},
         false,
         false,
         {"zoom1=60", "zoom2=250"},
         31},
        {"3duniversal", {}, false, false, {"rule=flight"}, 25},
        {"3duniversal", {}, true, true, {"rule=flight", "type=HSB", "type2=CENTER"}, 10},
        {"blurfade", {}, false, false, {}, 50}, // the last frame, at the time itself
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " at frame " + std::to_string(c.frame));
        chooseMethod(c.method);
        box(kTime)->setText("1000");
        resetOptions();
        for (const auto& [name, value] : c.options)
            option(name)->setText(value);
        check(kHsb, c.hsb);
        check(kCenter, c.center);
        ASSERT_TRUE(page_->reason().isEmpty()) << page_->reason().toStdString();
        ASSERT_EQ(slider()->maximum(), 51);
        // Other frames first: a frame does not depend on those before it.
        for (int p : {40, 3, c.frame})
            slider()->setValue(p);
        ASSERT_EQ(page_->shownFrame(), c.frame);
        const Picture expected =
            previewFrame(firstPath, secondPath, c.method,
                         QStringList{"time=1000"} + c.previewOptions, 20 * c.frame);
        const Picture* frame = page_->frames().frame(c.frame);
        ASSERT_NE(frame, nullptr);
        // The comparison is exact, pixel for pixel.
        EXPECT_TRUE(*frame == expected);
        // The canvas shows it pixel for pixel (the pictures are opaque).
        EXPECT_TRUE(canvasPixels(200, 120) == expected);
        // This makes sure the transition has moved pixels, so equal frames are not just two
        // unchanged copies of the first picture.
        EXPECT_FALSE(expected == first);
        const QString shot = QStringLiteral("transition_%1_%2.png").arg(c.method).arg(c.frame);
        EXPECT_TRUE(dialog_.grab().save(
            QString::fromStdString(quorvale_test::screenshotPath(shot.toStdString()))));
    }
}

// The second picture (120×140) is placed at the top left of a transparent 160×100 picture. Its
// rows from 100 on are dropped and columns 120–159 stay transparent. The preview is given that
// placed picture as its second input.
TEST_F(TransitionPageTest, SecondPictureOfAnotherSizeLiesOnATransparentPictureOfTheFirstsSize) {
    const Picture first = noise(160, 100, 3), second = noise(120, 140, 4);
    page_->loadFirstPicture(write("first.png", first));
    page_->loadSecondPicture(write("second.png", second));
    chooseMethod("blurfade");
    option("blur2")->setText("3");
    ASSERT_TRUE(page_->reason().isEmpty()) << page_->reason().toStdString();
    EXPECT_EQ(page_->view().contentWidth(), 160);
    EXPECT_EQ(page_->view().contentHeight(), 100);
    Picture placed(160, 100, 0);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 120; ++x)
            placed.at(x, y) = second.at(x, y);
    const QString placedPath = write("placed.png", placed);
    for (int p : {0, 30, 50}) {
        slider()->setValue(p);
        const Picture expected =
            previewFrame(QString::fromStdString((dir_ / "first.png").string()), placedPath,
                         "blurfade", {"time=1000", "blur2=3"}, 20 * p);
        ASSERT_NE(page_->frames().frame(p), nullptr);
        EXPECT_TRUE(*page_->frames().frame(p) == expected) << "frame " << p;
    }
    // At the end the right strip is the first picture's colour faded out.
    EXPECT_EQ(page_->frames().frame(50)->at(150, 10) >> 24, 0u);
}

// The rule controls (1105, the rule name, HSB and CENTER) are shown only for 3duniversal.
TEST_F(TransitionPageTest, EachTransitionShowsItsOwnOptionsWithTheirDefaults) {
    struct Case {
        const char* method;
        std::set<std::string> shown;
        bool rule;
    };
    const std::vector<Case> cases = {
        {"3duniversal", {}, true},
        {"blurfade", {"blur1", "blur2", "blur1x", "blur1y", "blur2x", "blur2y"}, false},
        {"scanline", {}, false},
        {"zoomfade", {"zoom1", "zoom2"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        chooseMethod(c.method);
        for (const char* name :
             {"blur1", "blur2", "blur1x", "blur1y", "blur2x", "blur2y", "zoom1", "zoom2"})
            EXPECT_EQ(option(name)->isVisible(), c.shown.count(name) == 1) << name;
        for (int id : {1105, kRuleName, kHsb, kCenter})
            EXPECT_EQ(page_->form().control(id)->isVisible(), c.rule) << id;
    }
    EXPECT_EQ(option("zoom1")->text(), "100");
    EXPECT_EQ(option("zoom2")->text(), "200");
    EXPECT_EQ(option("blur1")->text(), "0");
    // A per-axis radius follows its pair's radius until one is typed.
    chooseMethod("blurfade");
    EXPECT_EQ(option("blur1x")->text(), "");
    // The keys are added after the existing "0", giving "07". The per-axis placeholders show the
    // number read from their pair's radius: blur1x shows 7 and blur2y shows blur2's 0.
    QTest::keyClicks(option("blur1"), "7");
    EXPECT_EQ(option("blur1")->text(), "07");
    EXPECT_EQ(option("blur1x")->placeholderText(), "7");
    EXPECT_EQ(option("blur2y")->placeholderText(), "0");
}

// Only options that differ from their defaults are written. blur1y=0 is written because the axis
// otherwise follows blur1=12, while blur2x=0 equals blur2's 0 and is left out. blur1x=12 equals
// blur1 and is left out. zoom1=100 is a default. An empty time leaves time out of the tag.
TEST_F(TransitionPageTest, TagHoldsTheOptionsThatDifferFromTheirDefaults) {
    struct Case {
        const char* method;
        const char* time;
        std::vector<std::pair<const char*, const char*>> options;
        bool hsb, center;
        const char* tag;
        std::string rule = "my rule.bmp"; ///< the rule image's file name
        const char* reason = "";          ///< the start of the reason, if any
    };
    // This name holds both quote kinds, so no quoting can hold it in a tag.
    const std::string both = "it's \"it\".png";
    const std::vector<Case> cases = {
        {"blurfade", "1000", {}, false, false, "[trans method=blurfade time=1000]\n[wt]"},
        {"blurfade",
         "1000",
         {{"blur1", "12"}, {"blur1y", "0"}, {"blur2x", "0"}},
         false,
         false,
         "[trans method=blurfade time=1000 blur1=12 blur1y=0]\n[wt]"},
        {"blurfade",
         "500",
         {{"blur1", "12"}, {"blur1x", "12"}, {"blur2", "3"}, {"blur2y", "9"}},
         false,
         false,
         "[trans method=blurfade time=500 blur1=12 blur2=3 blur2y=9]\n[wt]"},
        {"zoomfade",
         "1000",
         {{"zoom1", "100"}, {"zoom2", "250"}},
         false,
         false,
         "[trans method=zoomfade time=1000 zoom2=250]\n[wt]"},
        {"zoomfade", "", {{"zoom1", "0"}}, false, false, "[trans method=zoomfade zoom1=0]\n[wt]"},
        {"scanline", "750", {}, false, false, "[trans method=scanline time=750]\n[wt]"},
        {"3duniversal",
         "1000",
         {},
         false,
         false,
         "[trans method=3duniversal time=1000 rule=\"my rule\"]\n[wt]"},
        {"3duniversal",
         "2000",
         {},
         true,
         true,
         "[trans method=3duniversal time=2000 rule=\"my rule\" type=HSB type2=CENTER]\n[wt]"},
        // Quoted, or KAG reads the value as a script expression or a macro
        // argument; the quote the name does not hold.
        {"3duniversal",
         "1000",
         {},
         false,
         false,
         "[trans method=3duniversal time=1000 rule=\"&f.rule\"]\n[wt]",
         "&f.rule.png"},
        {"3duniversal",
         "1000",
         {},
         false,
         false,
         "[trans method=3duniversal time=1000 rule=\"%name\"]\n[wt]",
         "%name.png"},
        {"3duniversal",
         "1000",
         {},
         false,
         false,
         "[trans method=3duniversal time=1000 rule='say \"hi\"']\n[wt]",
         "say \"hi\".png"},
        // A name no tag can hold: left out, and the page says why.
        {"3duniversal",
         "1000",
         {},
         false,
         false,
         "[trans method=3duniversal time=1000]\n[wt]",
         both,
         "3duniversal 无法开始: rule 图片的名称 it's \"it\".png 不能写进 KAG 标签"},
        {"3duniversal",
         "1000",
         {},
         false,
         false,
         "[trans method=3duniversal time=1000]\n[wt]",
         "two\nlines.png",
         "3duniversal 无法开始: rule 图片的名称"},
        {"3duniversal",
         "1000",
         {},
         false,
         false,
         "[trans method=3duniversal time=1000]\n[wt]",
         "tab\there.png",
         "3duniversal 无法开始: rule 图片的名称"},
    };
    page_->loadFirstPicture(write("first.png", noise(16, 12, 15)));
    page_->loadSecondPicture(write("second.png", noise(16, 12, 16)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // The rule by its storage name: the file's name without its extension.
        page_->loadRuleImage(QString::fromStdString((dir_ / c.rule).string()));
        chooseMethod(c.method);
        box(kTime)->setText(c.time);
        resetOptions();
        for (const auto& [name, value] : c.options)
            option(name)->setText(value);
        check(kHsb, c.hsb);
        check(kCenter, c.center);
        EXPECT_EQ(page_->form().get<QPlainTextEdit>(kTag)->toPlainText(), c.tag);
        // The reason is checked only for cases that give one, and only its start.
        if (*c.reason) {
            EXPECT_TRUE(page_->reason().startsWith(QString::fromUtf8(c.reason)))
                << page_->reason().toStdString();
        }
    }
    // The copy button puts the tag shown for the last case onto the clipboard.
    QTest::mouseClick(page_->form().get<QPushButton>(kCopy), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              page_->form().get<QPlainTextEdit>(kTag)->toPlainText());
}

TEST_F(TransitionPageTest, BoxesTakeOnlyTheDigitsTheirNumberIsReadFrom) {
    chooseMethod("zoomfade");
    box(kTime)->clear();
    // Ten digits are typed in each box and nine are kept. The tag is built from the kept numbers.
    QTest::keyClicks(box(kTime), "1000000000");
    option("zoom2")->clear();
    QTest::keyClicks(option("zoom2"), "1234567890");
    EXPECT_EQ(box(kTime)->text(), "100000000");
    EXPECT_EQ(option("zoom2")->text(), "123456789");
    EXPECT_EQ(page_->form().get<QPlainTextEdit>(kTag)->toPlainText(),
              "[trans method=zoomfade time=100000000 zoom2=123456789]\n[wt]");
}

// Reasons shown in order: no second picture, no rule, an unreadable rule, and an empty time. While
// a reason is shown the slider maximum is 0 and no frame is shown, yet the tag is still written,
// with rule=missing.
TEST_F(TransitionPageTest, TransitionThatCannotStartSaysWhyUnderTheCanvas) {
    page_->loadFirstPicture(write("first.png", noise(64, 48, 5)));
    EXPECT_EQ(infoText(), "请选择第二张图片。");
    page_->loadSecondPicture(write("second.png", noise(64, 48, 6)));
    chooseMethod("3duniversal");
    EXPECT_EQ(infoText(), "3duniversal 无法开始: 没有选择 rule 图片。");
    EXPECT_EQ(slider()->maximum(), 0);
    EXPECT_TRUE(page_->shownImage().isNull());
    page_->loadRuleImage(QString::fromStdString((dir_ / "missing.png").string()));
    EXPECT_EQ(infoText(), "3duniversal 无法开始: 无法读取 rule 图片 missing.png。");
    EXPECT_EQ(page_->form().get<QPlainTextEdit>(kTag)->toPlainText(),
              "[trans method=3duniversal time=1000 rule=missing]\n[wt]");
    // The reason is drawn on the canvas too, not a black frame alone.
    dialog_.tick();
    // At least 100 non-black pixels in the top 400×40 strip show that the reason's text was drawn
    // on the canvas.
    int lit = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 400; ++x)
            lit += renderer_.backBuffer().pixel(x, y) != 0xFF000000u;
    EXPECT_GT(lit, 100);
    // scanline needs no rule, so switching to it clears the reason.
    chooseMethod("scanline");
    EXPECT_TRUE(page_->reason().isEmpty());
    box(kTime)->clear();
    EXPECT_EQ(infoText(), "scanline 无法开始: 没有给出时间(毫秒)。");
    QTest::keyClicks(box(kTime), "200");
    // 200 ms gives a 220 ms timeline, and 220/20 = 11 frames.
    EXPECT_EQ(slider()->maximum(), 11);
    EXPECT_TRUE(infoText().startsWith("时间轴总长度：220ms 帧长度：20ms 共分为11帧"))
        << infoText().toStdString();
    EXPECT_FALSE(page_->shownImage().isNull());
}

TEST_F(TransitionPageTest, PlaysOneFrameATickAndRepeatsWhenLooping) {
    page_->loadFirstPicture(write("first.png", noise(64, 48, 7)));
    page_->loadSecondPicture(write("second.png", noise(64, 48, 8)));
    chooseMethod("zoomfade");
    box(kTime)->setText("100"); // frames 0 to 5
    auto* play = page_->form().get<QPushButton>(kPlay);
    // Playing from frame 0 advances one frame per tick and stops at 5. The last two ticks stay at
    // 5 and playing ends. The six computed frames are 0–5, each computed once.
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_EQ(play->text(), "停止");
    std::vector<int> shown;
    for (int tick = 0; tick < 7; ++tick) {
        dialog_.tick();
        shown.push_back(slider()->value());
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 5, 5}));
    EXPECT_FALSE(page_->playing());
    EXPECT_EQ(play->text(), "播放");
    // Each frame was computed once; drawing it again computes nothing.
    EXPECT_EQ(page_->frames().framesComputed(), 6);
    check(kLoop, true);
    // With loop on, play restarts from the end, and the frame after 5 is 0. All six frames are
    // still kept, so nothing is computed.
    QTest::mouseClick(play, Qt::LeftButton); // from the end: from the start again
    shown.clear();
    for (int tick = 0; tick < 8; ++tick) {
        dialog_.tick();
        shown.push_back(slider()->value());
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 0, 1, 2}));
    EXPECT_EQ(page_->frames().framesComputed(), 6);
    // A changed option starts the transition again, from tick 0, and the
    // slider stays where it was.
    option("zoom2")->setText("300");
    EXPECT_EQ(page_->shownFrame(), 2);
    EXPECT_EQ(slider()->value(), 2);
    EXPECT_EQ(page_->frames().framesComputed(), 2);
    // A box retyped to the same number changes nothing: the frames stay.
    for (int p : {3, 4, 5})
        slider()->setValue(p);
    EXPECT_EQ(page_->frames().framesComputed(), 5);
    // "0100" reads as 100, the same time as before, so frames 2, 0 and 4, already kept, are not
    // computed again.
    box(kTime)->setText("0100");
    for (int p : {2, 0, 4})
        slider()->setValue(p);
    EXPECT_EQ(page_->frames().framesComputed(), 5);
}

TEST_F(TransitionPageTest, KeepsTheFramesUsedLastUpToItsLimit) {
    page_->loadFirstPicture(write("first.png", noise(32, 24, 13)));
    page_->loadSecondPicture(write("second.png", noise(32, 24, 14)));
    chooseMethod("scanline");
    // 10000 ms gives frames 0 to 500, more than the frames kept.
    box(kTime)->setText("10000"); // frames 0 to 500
    quorvale::TransitionFrames& frames = page_->frames();
    const int64_t kept = quorvale::TransitionFrames::kKeptFrames;
    // Frames 1 to kept+43 plus frame 0 at the start give kept+44 computed. The most recently used
    // kept frames are then 44 to kept+43, which makes 44 the oldest one still held.
    for (int p = 1; p <= kept + 43; ++p)
        slider()->setValue(p);
    EXPECT_EQ(frames.framesComputed(), kept + 44);
    // The last 256 used are kept; frame 1 has given way and is drawn again.
    for (int p : {static_cast<int>(kept) + 43, 100, 44})
        slider()->setValue(p);
    EXPECT_EQ(frames.framesComputed(), kept + 44);
    slider()->setValue(1);
    EXPECT_EQ(frames.framesComputed(), kept + 45);
}

// A 32×24 frame at 4 bytes a pixel is 3072 bytes. After frames 1–6 (with frame 0, 7 computed) only
// 4, 5 and 6 are held. Frame 3 then pushes out 4, the least recently used. Reading 5 moves it to
// newest, so 4 pushes out 6.
TEST(TransitionPageFrames, KeepFramesWithinTheirByteBudget) {
    // 32 x 24 pixels: 3072 bytes a frame; room for three.
    quorvale::TransitionFrames frames(TAVRELLE_PLUGIN_PATH, 3 * 3072);
    quorvale::TransitionSetup setup;
    setup.method = "scanline";
    setup.time = 200; // frames 0 to 10
    frames.setSetup(setup);
    frames.setFirst(noise(32, 24, 17));
    frames.setSecond(noise(32, 24, 18));
    ASSERT_EQ(frames.state(), quorvale::TransitionFrames::State::Ready);
    for (int k = 1; k <= 6; ++k)
        ASSERT_NE(frames.frame(k), nullptr);
    EXPECT_EQ(frames.framesComputed(), 7); // frame 0 at the start
    for (int k : {4, 5, 6})
        frames.frame(k);
    EXPECT_EQ(frames.framesComputed(), 7);
    frames.frame(3); // given way
    EXPECT_EQ(frames.framesComputed(), 8);
    frames.frame(5);
    EXPECT_EQ(frames.framesComputed(), 8);
    frames.frame(4); // the least recently used, gone for frame 3
    EXPECT_EQ(frames.framesComputed(), 9);
    // A frame larger than the budget is still kept while it is the last.
    quorvale::TransitionFrames tight(TAVRELLE_PLUGIN_PATH, 100);
    tight.setSetup(setup);
    tight.setFirst(noise(32, 24, 17));
    tight.setSecond(noise(32, 24, 18));
    ASSERT_NE(tight.frame(2), nullptr);
    ASSERT_NE(tight.frame(2), nullptr);
    EXPECT_EQ(tight.framesComputed(), 2);
}

TEST_F(TransitionPageTest, ZoomShowsEachFramePixelAsASquare) {
    page_->loadFirstPicture(write("first.png", noise(64, 48, 9)));
    page_->loadSecondPicture(write("second.png", noise(64, 48, 10)));
    chooseMethod("scanline");
    slider()->setValue(20);
    auto* zoom = dialog_.host().zoomBox();
    // Zoom index 2 shows each frame pixel as a 4×4 square. Its corners (0,0) and (3,3) are sampled
    // on every 5th column and 7th row.
    zoom->setCurrentIndex(2);
    emit zoom->activated(2);
    dialog_.tick();
    const Picture* frame = page_->frames().frame(20);
    ASSERT_NE(frame, nullptr);
    const QImage canvas = renderer_.backBuffer();
    for (int y = 0; y < 48; y += 7)
        for (int x = 0; x < 64; x += 5) {
            EXPECT_EQ(canvas.pixel(4 * x, 4 * y), frame->at(x, y));
            EXPECT_EQ(canvas.pixel(4 * x + 3, 4 * y + 3), frame->at(x, y));
        }
}

TEST_F(TransitionPageTest, SavesNothingSoClosingAsksNothing) {
    page_->loadFirstPicture(write("first.png", noise(64, 48, 11)));
    page_->loadSecondPicture(write("second.png", noise(64, 48, 12)));
    // Typing an option does not mark the page as changed, so exiting asks no question.
    option("zoom1")->setText("50");
    EXPECT_FALSE(page_->hasUnsavedChanges());
    quorvale_test::QuestionRecorder questions({});
    dialog_.menuAction(quorvale::kCommandExit)->trigger();
    EXPECT_TRUE(questions.questions.empty());
}

// The page is built with a plugin path that does not exist. The message has to name that path, no
// frame is shown, and the slider maximum is 0.
TEST(TransitionPageWithoutPlugin, SaysWhereThePluginShouldBe) {
    quorvale_test::failOnUnexpectedMessages();
    quorvale::Renderer renderer;
    const std::string missing = std::string(TRANSITION_TEST_OUTPUT) + "/nowhere/Tavrelle.so";
    MainDialog dialog(renderer, {{quorvale::kCommandTransition, 134, [&](QWidget* parent) {
                                      return std::make_unique<TransitionPage>(parent, missing);
                                  }}});
    ASSERT_EQ(dialog.initialise(), MainDialog::Start::Ready);
    renderer.setPacing(false);
    dialog.show();
    dialog.menuAction(quorvale::kCommandTransition)->trigger();
    auto* page = dynamic_cast<TransitionPage*>(dialog.host().shownPage());
    ASSERT_NE(page, nullptr);
    const std::filesystem::path dir = std::filesystem::path(TRANSITION_TEST_OUTPUT) / "noplugin";
    std::filesystem::create_directories(dir);
    std::string error;
    for (const char* name : {"a.png", "b.png"})
        ASSERT_TRUE(tavrelle_host::writePng((dir / name).string(), noise(32, 24, 13), error));
    page->loadFirstPicture(QString::fromStdString((dir / "a.png").string()));
    page->loadSecondPicture(QString::fromStdString((dir / "b.png").string()));
    // The message is read after both pictures are loaded, once the page has tried to start the
    // transition.
    const QString info = dialog.host().infoBox()->toPlainText();
    EXPECT_TRUE(
        info.startsWith(QStringLiteral("找不到转场插件: %1\n插件应在编辑器程序所在的文件夹中。")
                            .arg(QString::fromStdString(missing))))
        << info.toStdString();
    EXPECT_TRUE(page->shownImage().isNull());
    EXPECT_EQ(dialog.host().slider()->maximum(), 0);
    dialog.tick();
    dialog.grab().save(
        QString::fromStdString(quorvale_test::screenshotPath("transition_no_plugin.png")));
}

} // namespace
