// The stand-in engine's own conversions and images.
#include "host_image.h"
#include "options.h"
#include "variant.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace tavrelle_host
