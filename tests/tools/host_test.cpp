// The stand-in engine's own conversions and images.
#include "host_image.h"
#include "image_loader.h"
#include "options.h"
#include "picture.h"
#include "platform.h"
#include "transition_run.h"
#include "variant.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace tavrelle_host {
namespace {

// Each case pairs a text with the integer textToInteger must give. A "0x" or "0X" prefix reads
// hexadecimal in either letter case (0x3E8 = 3·256 + 14·16 + 8 = 1000). Leading spaces and a '+'
// are skipped. A fraction is cut off, not rounded, so 12.9 gives 12. Text with no digits, and
// empty text, give 0. A minus sign may come before a hex prefix, so -0x10 gives -16.
TEST(HostVariant, TextConvertsAsTheScriptLanguageDoes) {
    struct Case {
        const char16_t* text;
        tTVInteger value;
    };
    for (const Case& c :
         {Case{u"1000", 1000}, Case{u"0x3E8", 1000}, Case{u"0X3e8", 1000}, Case{u"-25", -25},
          Case{u"  +7", 7}, Case{u"12.9", 12}, Case{u"abc", 0}, Case{u"", 0}, Case{u"-0x10", -16}})
        EXPECT_EQ(textToInteger(c.text), c.value) << toUtf8(c.text);
}

// The mixed text holds characters of two and three UTF-8 bytes and an emoji outside the Basic
// Multilingual Plane, which needs a UTF-16 surrogate pair; all must survive the round trip.
TEST(HostVariant, Utf16RoundTrip) {
    const std::string text = "卷轴 scroll 🎞";
    EXPECT_EQ(toUtf8(toUtf16(text)), text);
    EXPECT_EQ(toUtf16("é"), u"é");
}

// Five pixels of 4 bytes make a 20-byte row. The padded top-down image has a pitch of 28. The
// bottom-up image has a pitch of -20, so the next row lies 20 bytes lower in memory.
TEST(HostImage, PitchFollowsPaddingAndDirection) {
    HostImage topDown(5, 3, 2), bottomUp(5, 3, 0, true);
    tjs_int pitch = 0;
    topDown.pitchBytes(&pitch);
    EXPECT_EQ(pitch, 28);
    bottomUp.pitchBytes(&pitch);
    EXPECT_EQ(pitch, -20);
    void* row1 = nullptr;
    void* row2 = nullptr;
    // In the bottom-up image, writeRow(2) must lie exactly one (negative) pitch past writeRow(1),
    // so a caller that steps by the pitch visits rows in order.
    bottomUp.writeRow(1, &row1);
    bottomUp.writeRow(2, &row2);
    EXPECT_EQ(static_cast<char*>(row1) + pitch, static_cast<char*>(row2));
}

TEST(HostOptions, AnswerAsTheEnginesOptionProvider) {
    OptionSet options;
    options.setText("rule", "wipe");
    options.setText("time", "0x3E8");
    options.setInteger("blur1", -12);
    options.setVoid("type");
    // An absent option, or a void one, is "member not found" to the number
    // and text readers; the value reader hands a void value over.
    for (const char16_t* name : {u"zoom1", u"type"}) {
        // The sentinel values prove that a failed read leaves both output arguments as they were.
        const tjs_char* text = u"untouched";
        tjs_int64 number = 77;
        EXPECT_EQ(options.readString(name, &text), TJS_E_MEMBERNOTFOUND) << toUtf8(name);
        EXPECT_EQ(options.readNumber(name, &number), TJS_E_MEMBERNOTFOUND) << toUtf8(name);
        EXPECT_EQ(std::u16string(text), u"untouched");
        EXPECT_EQ(number, 77);
    }
    tTJSVariant value{};
    EXPECT_EQ(options.readVariant(u"zoom1", &value), TJS_E_MEMBERNOTFOUND);
    // Presetting a non-void type shows that readVariant really writes tvtVoid, rather than leaving
    // the value alone.
    value.type = tvtInteger;
    ASSERT_EQ(options.readVariant(u"type", &value), TJS_S_OK);
    EXPECT_EQ(value.type, tvtVoid);

    const tjs_char* text = nullptr;
    ASSERT_EQ(options.readString(u"rule", &text), TJS_S_OK);
    EXPECT_EQ(std::u16string(text), u"wipe");
    // An option stored as an integer reads back as decimal text, so -12 gives "-12".
    ASSERT_EQ(options.readString(u"blur1", &text), TJS_S_OK);
    EXPECT_EQ(std::u16string(text), u"-12");
    tjs_int64 number = 0;
    // Text read as a number is converted, so "0x3E8" yields 1000. An integer option reads back
    // unchanged.
    ASSERT_EQ(options.readNumber(u"time", &number), TJS_S_OK);
    EXPECT_EQ(number, 1000);
    ASSERT_EQ(options.readNumber(u"blur1", &number), TJS_S_OK);
    EXPECT_EQ(number, -12);
    // readVariant keeps the stored type, so the text option stays tvtString; integerOf then
    // converts that text to 1000.
    ASSERT_EQ(options.readVariant(u"time", &value), TJS_S_OK);
    EXPECT_EQ(value.type, tvtString);
    EXPECT_EQ(integerOf(value), 1000);

    EXPECT_EQ(options.reserved(), TJS_E_NOTIMPL);
    // The out pointer starts non-null so the test can see that the failing dispatchObject clears
    // it.
    iTJSDispatch2* object = reinterpret_cast<iTJSDispatch2*>(&options);
    EXPECT_LT(options.dispatchObject(&object), 0);
    EXPECT_EQ(object, nullptr);
}

/// A handler that only records the regions it is asked for.
class RegionRecorder : public iTVPDivisibleTransHandler {
public:
    // Reference counting does nothing, because each recorder lives on the test's stack and
    // outlives the run that uses it.
    tjs_error TJS_INTF_METHOD addReference() override { return TJS_S_OK; }
    tjs_error TJS_INTF_METHOD releaseReference() override { return TJS_S_OK; }
    tjs_error TJS_INTF_METHOD applyOptions(iTVPSimpleOptionProvider*) override { return TJS_S_OK; }
    tjs_error TJS_INTF_METHOD startUpdate(tjs_uint64) override { return TJS_S_TRUE; }
    tjs_error TJS_INTF_METHOD endUpdate() override {
        // Counts endUpdate calls, so the tests can check the update is closed once even when
        // regions fail.
        ++ends;
        return TJS_S_TRUE;
    }
    // Records each band's top and height. It checks that every region starts at column 0 and that
    // the source and destination rows are the band's own rows. It returns the error planted in
    // failures for that band top, or TJS_S_OK.
    tjs_error TJS_INTF_METHOD processRegion(tTVPDivisibleData* region) override {
        bands.push_back({region->y, region->height});
        EXPECT_EQ(region->x, 0);
        EXPECT_EQ(region->firstY, region->y);
        EXPECT_EQ(region->destinationY, region->y);
        const auto failing = failures.find(region->y);
        return failing == failures.end() ? TJS_S_OK : failing->second;
    }
    tjs_error TJS_INTF_METHOD finalImage(iTVPScanLineProvider**, iTVPScanLineProvider*,
                                         iTVPScanLineProvider*) override {
        return TJS_S_OK;
    }
    std::vector<std::pair<int, int>> bands; ///< top and height of each region
    std::map<int, tjs_error> failures;      ///< what the region at a top returns
    int ends = 0;                           ///< endUpdate calls
};

TEST(HostTransitionRun, FramesComeInTheEnginesStripesUnlessToldOtherwise) {
    struct Case {
        int width, height, bandHeight;
        std::vector<std::pair<int, int>> bands;
    };
    // For example, 39 wide by 300 high falls under the 128-row rule and gives 128 + 128 + 44 =
    // 300; the last band takes whatever rows remain.
    const Case cases[] = {
        // The engine's stripes: 128 rows below 40 pixels wide, 64 below 80,
        // 32 below 160, 16 below 320, 8 from 320 up.
        {39, 300, kEngineStripes, {{0, 128}, {128, 128}, {256, 44}}},
        {40, 130, kEngineStripes, {{0, 64}, {64, 64}, {128, 2}}},
        {79, 64, kEngineStripes, {{0, 64}}},
        {80, 40, kEngineStripes, {{0, 32}, {32, 8}}},
        {159, 33, kEngineStripes, {{0, 32}, {32, 1}}},
        {160, 20, kEngineStripes, {{0, 16}, {16, 4}}},
        {319, 16, kEngineStripes, {{0, 16}}},
        {320, 20, kEngineStripes, {{0, 8}, {8, 8}, {16, 4}}},
        {1920, 9, kEngineStripes, {{0, 8}, {8, 1}}},
        // Told otherwise: bands of the height given, or one region.
        {320, 20, 7, {{0, 7}, {7, 7}, {14, 6}}},
        {320, 20, kWholeFrame, {{0, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", band " +
                     std::to_string(c.bandHeight));
        RegionRecorder recorder;
        TransitionRun run(&recorder);
        HostImage first(c.width, c.height), second(c.width, c.height);
        HostImage destination(c.width, c.height);
        // The last argument picks the banding: kEngineStripes follows the width rule, a positive
        // number fixes the band height, and kWholeFrame asks for one region.
        run.frame(0, first, second, destination, c.bandHeight);
        EXPECT_EQ(recorder.bands, c.bands);
    }
}

TEST(HostTransitionRun, FrameGivesTheFirstFailedRegionsErrorAndStillEndsTheUpdate) {
    struct Case {
        std::map<int, tjs_error> failures; ///< by band top
        tjs_error result;
    };
    // 320 × 20 gives bands at tops 0, 8 and 16. When several bands fail, the first failure's error
    // wins. TJS_S_FALSE is a success code, so it leaves the result at TJS_S_TRUE.
    const std::vector<Case> cases = {
        {{}, TJS_S_TRUE},
        {{{8, TJS_E_FAIL}}, TJS_E_FAIL},
        {{{8, TJS_E_NOTIMPL}, {16, TJS_E_FAIL}}, TJS_E_NOTIMPL},
        {{{16, TJS_E_FAIL}}, TJS_E_FAIL}, // the last, shorter band
        {{{0, TJS_S_FALSE}}, TJS_S_TRUE}, // not a failure
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        RegionRecorder recorder;
        recorder.failures = c.failures;
        TransitionRun run(&recorder);
        HostImage first(320, 20), second(320, 20), destination(320, 20);
        EXPECT_EQ(run.frame(0, first, second, destination), c.result);
        EXPECT_EQ(recorder.bands.size(), 3u); // every band is still asked for
        EXPECT_EQ(recorder.ends, 1);
    }
}

TEST(FolderImageLoader, ServesPngsAsTheEnginesLoaderWithTheKeyRule) {
    namespace fs = std::filesystem;
    std::string error;
    // On failure, makePrivateFolder returns an empty path and puts its reason in error.
    const std::string dir = makePrivateFolder("rules-", error);
    ASSERT_FALSE(dir.empty()) << error;
    Picture rule(2, 1);
    // One opaque colour and one opaque white pixel, so a white key can change only the second
    // pixel.
    rule.pixels = {0xFF102030u, 0xFFFFFFFFu};
    ASSERT_TRUE(writePng(dir + "/wipe.png", rule, error)) << error;
    FolderImageLoader loader(dir);
    struct Case {
        const char16_t* name;
        uint32_t key;
        tjs_uint width, height; // asked for
        int servedWidth, servedHeight;
        std::vector<uint32_t> pixels; // empty: the load fails
    };
    // For example, asking 5 × 2 of the 2 × 1 picture repeats its two pixels along each row and its
    // one row down both rows. Asking 1 × 3 keeps the width at 2 but gives 3 rows. A zero size
    // fails.
    const Case cases[] = {
        // 0x02FFFFFF, as "3duniversal" asks: no keying; the name with or
        // without its extension.
        {u"wipe", 0x02FFFFFFu, 2, 1, 2, 1, {0xFF102030u, 0xFFFFFFFFu}},
        {u"wipe.png", 0x02FFFFFFu, 2, 1, 2, 1, {0xFF102030u, 0xFFFFFFFFu}},
        // A key with a top byte of 0 clears its RGB colour.
        {u"wipe", 0x00FFFFFFu, 2, 1, 2, 1, {0xFF102030u, 0x00000000u}},
        // Larger than the picture: tiled, never scaled.
        {u"wipe",
         0x02FFFFFFu,
         5,
         2,
         5,
         2,
         {0xFF102030u, 0xFFFFFFFFu, 0xFF102030u, 0xFFFFFFFFu, 0xFF102030u, 0xFF102030u, 0xFFFFFFFFu,
          0xFF102030u, 0xFFFFFFFFu, 0xFF102030u}},
        // Smaller along an axis: the picture keeps its own size there.
        {u"wipe", 0x02FFFFFFu, 1, 1, 2, 1, {0xFF102030u, 0xFFFFFFFFu}},
        {u"wipe",
         0x02FFFFFFu,
         1,
         3,
         2,
         3,
         {0xFF102030u, 0xFFFFFFFFu, 0xFF102030u, 0xFFFFFFFFu, 0xFF102030u, 0xFFFFFFFFu}},
        {u"missing", 0x02FFFFFFu, 2, 1, 0, 0, {}},
        {u"wipe", 0x02FFFFFFu, 0, 1, 0, 0, {}},
    };
    for (const Case& c : cases) {
        iTVPScanLineProvider* image = nullptr;
        const tjs_error result = loader.openImage(c.name, 32, c.key, c.width, c.height, &image);
        // An empty pixel list marks a case whose load must fail with a negative error.
        if (c.pixels.empty()) {
            EXPECT_LT(result, 0) << toUtf8(c.name);
            continue;
        }
        ASSERT_EQ(result, 0) << toUtf8(c.name);
        const Picture got = static_cast<HostImage*>(image)->picture();
        EXPECT_EQ(got.width, c.servedWidth);
        EXPECT_EQ(got.height, c.servedHeight);
        EXPECT_EQ(got.pixels, c.pixels) << toUtf8(c.name) << " " << c.width << "x" << c.height;
        // Each served image is released, so the count of live shared images below can reach zero.
        image->releaseReference();
    }
    // Once every image is released, no shared image data may stay alive.
    EXPECT_EQ(HostImage::liveSharedCount(), 0);
    fs::remove_all(fs::u8path(dir));
}

TEST(HostPlatform, PluginAndPicturesLoadFromFoldersWithAnyName) {
    // Paths are UTF-8 text; on Windows they reach the system as UTF-16.
    namespace fs = std::filesystem;
    std::string error;
    const std::string dir = makePrivateFolder("插件 ü-", error);
    ASSERT_FALSE(dir.empty()) << error;
    // The built plugin is copied under a non-ASCII name that keeps its extension, so loading it
    // goes through the path conversion.
    const std::string plugin =
        dir + "/过渡 é" + fs::u8path(TAVRELLE_PLUGIN_PATH).extension().u8string();
    fs::copy_file(fs::u8path(TAVRELLE_PLUGIN_PATH), fs::u8path(plugin));
    {
        // The block ends the session before the picture half runs and the folder is removed.
        Session session(plugin);
        ASSERT_TRUE(session.ok()) << session.error();
        EXPECT_EQ(session.engine().transitionNames().size(), 4u);
    }
    Picture rule(1, 1);
    rule.pixels = {0xFF405060u};
    ASSERT_TRUE(writePng(dir + "/规则.png", rule, error)) << error;
    FolderImageLoader loader(dir);
    iTVPScanLineProvider* image = nullptr;
    // The picture is asked for by its non-ASCII name without the extension.
    ASSERT_EQ(loader.openImage(u"规则", 32, 0x02FFFFFFu, 1, 1, &image), 0);
    EXPECT_EQ(static_cast<HostImage*>(image)->picture().pixels, rule.pixels);
    image->releaseReference();
    fs::remove_all(fs::u8path(dir));
}

} // namespace
} // namespace tavrelle_host
