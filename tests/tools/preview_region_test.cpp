// tavrelle-preview --region: each frame asked for as one region, the rest
// transparent black; the region's pixels are those of the whole frame.
#include "picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace tavrelle_test {
namespace {

using tavrelle_host::Picture;

// The size of the three generated pictures, and therefore of every frame both preview runs write.
constexpr int kWidth = 20;
constexpr int kHeight = 12;

class PreviewRegionTest : public ::testing::Test {
protected:
    // Each test gets a fresh folder with random opaque first, second and rule pictures. The fixed
    // seed gives the same pixels on every run.
    void SetUp() override {
        // A folder per test: ctest runs them side by side.
        work_ = std::filesystem::path(TAVRELLE_TEST_OUTPUT) / "preview_region" /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::remove_all(work_);
        std::filesystem::create_directories(work_ / "images");
        std::mt19937 random(41);
        for (const char* name : {"first", "second", "rule"}) {
            Picture picture(kWidth, kHeight);
            for (uint32_t& pixel : picture.pixels)
                pixel = static_cast<uint32_t>(random()) | 0xFF000000u;
            std::string error;
            ASSERT_TRUE(tavrelle_host::writePng(path(std::string("images/") + name + ".png"),
                                                picture, error))
                << error;
        }
    }

    std::string path(const std::string& relative) const { return (work_ / relative).string(); }

    /// Runs the preview with `arguments` after the common ones; its exit status.
    int preview(const std::string& transition, const std::string& arguments,
                const std::string& out) const {
        // Both runs share the same transition options, so whole and region frames differ only in
        // their banding arguments. Output is discarded; only the exit status is checked.
        const std::string command =
            std::string(TAVRELLE_PREVIEW_PATH) + " --transition " + transition + " --first " +
            path("images/first.png") + " --second " + path("images/second.png") + " --images " +
            path("images") + " --option time=1000 --option rule=rule --option blur1=3 " +
            arguments + " --out " + path(out) + " >/dev/null 2>&1";
        return std::system(command.c_str());
    }

    // The file name assumes a single-digit frame index, which holds for the three ticks used here.
    Picture frame(const std::string& out, int index) const {
        Picture picture;
        std::string error;
        const std::string name = "frame_00" + std::to_string(index) + ".png";
        EXPECT_TRUE(tavrelle_host::readPng(path(out + "/" + name), picture, error)) << error;
        return picture;
    }

    std::filesystem::path work_;
};

TEST_F(PreviewRegionTest, RegionsShowTheWholeFrameInsideAndTransparentBlackOutside) {
    struct Region {
        int x, y, width, height;
    };
    // Overhanging the left and bottom edges, the top and right edges, and
    // one wholly outside the picture.
    for (const Region r : {Region{-3, 4, 10, 20}, Region{12, -5, 30, 9}, Region{kWidth, 0, 4, 4}}) {
        const std::string text = std::to_string(r.x) + "," + std::to_string(r.y) + "," +
                                 std::to_string(r.width) + "," + std::to_string(r.height);
        SCOPED_TRACE(text);
        for (const char* transition : {"scanline", "blurfade", "3duniversal", "zoomfade"}) {
            SCOPED_TRACE(transition);
            const std::string ticks = " --ticks 0,400,1000";
            // A band height of 0 draws each frame in one piece; these frames are the reference the
            // region frames are compared with.
            ASSERT_EQ(preview(transition, ticks + " --band-height 0", "whole"), 0);
            ASSERT_EQ(preview(transition, ticks + " --region " + text, "region"), 0);
            for (int k = 0; k < 3; ++k) {
                const Picture whole = frame("whole", k);
                // The expected frame starts as transparent black (pixel value 0). Only the
                // region's overlap with the picture is copied from the reference. For example,
                // region -3,4,10,20 copies columns 0 to 6 and rows 4 to 11. The region starting at
                // x = kWidth has no overlap, so its frame stays wholly transparent.
                Picture expected(kWidth, kHeight, 0);
                for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, kHeight); ++y)
                    for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, kWidth); ++x)
                        expected.at(x, y) = whole.at(x, y);
                EXPECT_EQ(frame("region", k), expected) << "frame " << k;
            }
        }
    }
}

TEST_F(PreviewRegionTest, MalformedRegionIsRefused) {
    // Refused are: too few or too many fields, a non-numeric field, an empty field, and a number
    // too large to accept.
    for (const char* text : {"1,2,3", "1,2,3,4,5", "a,2,3,4", "1,,3,4", "1,2,3,99999999999"})
        EXPECT_NE(preview("scanline", std::string("--ticks 0 --region ") + text, "bad"), 0) << text;
    // --region together with --band-height must also be refused.
    EXPECT_NE(preview("scanline", "--ticks 0 --region 0,0,4,4 --band-height 2", "bad"), 0);
}

} // namespace
} // namespace tavrelle_test
