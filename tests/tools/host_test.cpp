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

namespace tavrelle_host {
namespace {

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

TEST(HostVariant, Utf16RoundTrip) {
    const std::string text = "卷轴 scroll 🎞";
    EXPECT_EQ(toUtf8(toUtf16(text)), text);
    EXPECT_EQ(toUtf16("é"), u"é");
}

TEST(HostImage, PitchFollowsPaddingAndDirection) {
    HostImage topDown(5, 3, 2), bottomUp(5, 3, 0, true);
    tjs_int pitch = 0;
    topDown.pitchBytes(&pitch);
    EXPECT_EQ(pitch, 28);
    bottomUp.pitchBytes(&pitch);
    EXPECT_EQ(pitch, -20);
    void* row1 = nullptr;
    void* row2 = nullptr;
    bottomUp.writeRow(1, &row1);
    bottomUp.writeRow(2, &row2);
    EXPECT_EQ(static_cast<char*>(row1) + pitch, static_cast<char*>(row2));
}

TEST(HostOptions, ReadStringOfAbsentOptionIsNegative) {
    OptionSet options;
    options.setText("rule", "wipe");
    const tjs_char* value = nullptr;
    EXPECT_LT(options.readString(u"type", &value), 0);
    ASSERT_EQ(options.readString(u"rule", &value), 0);
    EXPECT_EQ(std::u16string(value), u"wipe");
}

TEST(FolderImageLoader, ServesPngsAtTheSizeAskedWithTheKeyRule) {
    namespace fs = std::filesystem;
    std::string error;
    const std::string dir = makePrivateFolder("rules-", error);
    ASSERT_FALSE(dir.empty()) << error;
    Picture rule(2, 1);
    rule.pixels = {0xFF102030u, 0xFFFFFFFFu};
    ASSERT_TRUE(writePng(dir + "/wipe.png", rule, error)) << error;
    FolderImageLoader loader(dir);
    struct Case {
        const char16_t* name;
        uint32_t key;
        tjs_uint width, height;
        std::vector<uint32_t> pixels; // empty: the load fails
    };
    const Case cases[] = {
        // 0x02FFFFFF, as "3duniversal" asks: no keying; the name with or
        // without its extension.
        {u"wipe", 0x02FFFFFFu, 2, 1, {0xFF102030u, 0xFFFFFFFFu}},
        {u"wipe.png", 0x02FFFFFFu, 2, 1, {0xFF102030u, 0xFFFFFFFFu}},
        // A key with a top byte of 0 clears its RGB colour.
        {u"wipe", 0x00FFFFFFu, 2, 1, {0xFF102030u, 0x00000000u}},
        // Another size: stretched by nearest pixel.
        {u"wipe",
         0x02FFFFFFu,
         4,
         2,
         {0xFF102030u, 0xFF102030u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF102030u, 0xFF102030u, 0xFFFFFFFFu,
          0xFFFFFFFFu}},
        {u"missing", 0x02FFFFFFu, 2, 1, {}},
        {u"wipe", 0x02FFFFFFu, 0, 1, {}},
    };
    for (const Case& c : cases) {
        iTVPScanLineProvider* image = nullptr;
        const tjs_error result = loader.openImage(c.name, 32, c.key, c.width, c.height, &image);
        if (c.pixels.empty()) {
            EXPECT_LT(result, 0) << toUtf8(c.name);
            continue;
        }
        ASSERT_EQ(result, 0) << toUtf8(c.name);
        const Picture got = static_cast<HostImage*>(image)->picture();
        EXPECT_EQ(got.pixels, c.pixels) << toUtf8(c.name) << " " << c.width << "x" << c.height;
        image->releaseReference();
    }
    EXPECT_EQ(HostImage::liveSharedCount(), 0);
    fs::remove_all(fs::u8path(dir));
}

TEST(HostPlatform, PluginAndPicturesLoadFromFoldersWithAnyName) {
    // Paths are UTF-8 text; on Windows they reach the system as UTF-16.
    namespace fs = std::filesystem;
    std::string error;
    const std::string dir = makePrivateFolder("插件 ü-", error);
    ASSERT_FALSE(dir.empty()) << error;
    const std::string plugin =
        dir + "/过渡 é" + fs::u8path(TAVRELLE_PLUGIN_PATH).extension().u8string();
    fs::copy_file(fs::u8path(TAVRELLE_PLUGIN_PATH), fs::u8path(plugin));
    {
        Session session(plugin);
        ASSERT_TRUE(session.ok()) << session.error();
        EXPECT_EQ(session.engine().transitionNames().size(), 4u);
    }
    Picture rule(1, 1);
    rule.pixels = {0xFF405060u};
    ASSERT_TRUE(writePng(dir + "/规则.png", rule, error)) << error;
    FolderImageLoader loader(dir);
    iTVPScanLineProvider* image = nullptr;
    ASSERT_EQ(loader.openImage(u"规则", 32, 0x02FFFFFFu, 1, 1, &image), 0);
    EXPECT_EQ(static_cast<HostImage*>(image)->picture().pixels, rule.pixels);
    image->releaseReference();
    fs::remove_all(fs::u8path(dir));
}

} // namespace
} // namespace tavrelle_host
