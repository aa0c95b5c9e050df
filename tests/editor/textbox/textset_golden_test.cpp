// Golden folders: each textset.ks read on a canvas and exported again must
// give the expected file byte for byte (tests/data/textbox/<case>/).
#include "common/safe_write.h"
#include "textbox/textset_reader.h"
#include "textbox/textset_writer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quorvale {
namespace {

struct Golden {
    const char* folder;
    int32_t canvasWidth, canvasHeight;
    size_t styles;
};

void PrintTo(const Golden& g, std::ostream* os) {
    *os << g.folder << " on " << g.canvasWidth << "x" << g.canvasHeight;
}

class TextsetGolden : public ::testing::TestWithParam<Golden> {};

TEST_P(TextsetGolden, ReadAndExport) {
    const Golden& g = GetParam();
    const std::string dir = std::string(QUORVALE_TEST_DATA) + "/textbox/" + g.folder + "/";
    TextBoxDocument document;
    document.start(g.canvasWidth, g.canvasHeight);
    ASSERT_TRUE(readTextsetFile(dir + "input.ks", document));
    EXPECT_EQ(document.styles.count(), g.styles);
    std::vector<uint8_t> expected;
    ASSERT_TRUE(readWholeFile(dir + "expected.ks", expected));
    const std::vector<uint8_t> written = writeTextset(document);
    EXPECT_EQ(written, expected);
    // What was exported reads back to the same export.
    TextBoxDocument again;
    again.start(g.canvasWidth, g.canvasHeight);
    ASSERT_TRUE(readTextset(written.data(), written.size(), "again", again));
    EXPECT_EQ(writeTextset(again), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TextsetGolden,
    ::testing::Values(Golden{"msgnormal", 800, 600, 1}, // the sample, byte for byte
                      Golden{"frames", 640, 480, 3},    // frames kept, keys of six digits
                      Golden{"tail", 640, 480, 2}, // file order in a bucket, text after @return
                      Golden{"extra_comment", 640, 480, 0},   // a fourth ";" line before the styles
                      Golden{"small_on_canvas", 800, 600, 1}, // 640x480 named on an 800-wide canvas
                      // A macro of the game's own and a label after "@return".
                      Golden{"after_return", 640, 480, 1},
                      // Lines before, between and inside the styles' macros.
                      Golden{"between_styles", 640, 480, 2}),
    [](const ::testing::TestParamInfo<Golden>& info) { return std::string(info.param.folder); });

} // namespace
} // namespace quorvale
