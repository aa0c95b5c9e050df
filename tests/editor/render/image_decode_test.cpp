// The decoders against ImageMagick's reading of the same files, and their
// behaviour on damaged ones.
#include "common/safe_write.h"
#include "render/image/decoded_image.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvale {
namespace {

// Folder of the sample images; each sample has a NAME.expected.png beside it holding the reference
// pixels, and the trailing slash lets a file name be appended directly.
const std::string kImages = std::string(QUORVALE_TEST_DATA) + "/render/images/";

class DecodeFixture : public ::testing::TestWithParam<const char*> {};

// Each sample is decoded once as itself and once as its .expected.png, and the two must agree in
// size and in every pixel; a failure reports the pixel as column,row from index i as i % width and
// i / width, so index 25 in a 10-wide image is 5,2.
TEST_P(DecodeFixture, MatchesTheReferencePng) {
    const std::string file = kImages + GetParam();
    DecodedImage decoded, expected;
    ASSERT_TRUE(decodeImageFile(file, decoded)) << file;
    ASSERT_TRUE(decodeImageFile(file + ".expected.png", expected));
    ASSERT_EQ(decoded.width, expected.width);
    ASSERT_EQ(decoded.height, expected.height);
    // The width and height checks above make both pixel vectors the same length, so the reference
    // index stays in range.
    for (size_t i = 0; i < decoded.pixels.size(); ++i)
        ASSERT_EQ(decoded.pixels[i], expected.pixels[i])
            << "pixel " << i % decoded.width << "," << i / decoded.width << std::hex;
}

// One instance per sample, covering PNG at each bit depth and colour type, palette transparency
// and interlacing, BMP from 1 to 32 bits with RLE, 555, 565, core and top-down layouts, and JPEG
// in grey, RGB and CMYK.
INSTANTIATE_TEST_SUITE_P(
    Images, DecodeFixture,
    ::testing::Values("png_grey1.png", "png_grey2.png", "png_grey4.png", "png_grey8.png",
                      "png_grey16.png", "png_greyalpha8.png", "png_greyalpha16.png", "png_rgb8.png",
                      "png_rgb16.png", "png_rgba8.png", "png_rgba16.png", "png_palette1.png",
                      "png_palette4.png", "png_palette8.png", "png_palette_trns.png",
                      "png_interlaced.png", "bmp_1.bmp", "bmp_4.bmp", "bmp_8.bmp", "bmp_rle4.bmp",
                      "bmp_rle8.bmp", "bmp_16_555.bmp", "bmp_16_565.bmp", "bmp_24.bmp",
                      "bmp_24_core.bmp", "bmp_24_topdown.bmp", "bmp_32_rgb.bmp", "bmp_32_alpha.bmp",
                      "jpeg_grey.jpg", "jpeg_rgb.jpg", "jpeg_cmyk.jpg"),
    [](const auto& info) {
        // Test names may only hold letters, digits and underscores, so each dot becomes an
        // underscore: png_rgb8.png gives png_rgb8_png.
        std::string name = info.param;
        for (char& c : name)
            if (c == '.')
                c = '_';
        return name;
    });

// The detector sees only the buffer, never a file name.
TEST(DecodeImage, FormatComesFromTheBytesNotTheName) {
    std::vector<uint8_t> png;
    ASSERT_TRUE(readWholeFile(kImages + "png_rgb8.png", png));
    EXPECT_EQ(detectImageFormat(png.data(), png.size()), ImageFormat::Png);
    std::vector<uint8_t> bmp;
    ASSERT_TRUE(readWholeFile(kImages + "bmp_24.bmp", bmp));
    EXPECT_EQ(detectImageFormat(bmp.data(), bmp.size()), ImageFormat::Bmp);
    const uint8_t text[] = "hello";
    // A length of 5 leaves out the literal's terminating NUL, so only the five letters are
    // checked.
    EXPECT_EQ(detectImageFormat(text, 5), ImageFormat::Unknown);
}

// Covers both PNG layouts, three BMP encodings and JPEG.
TEST(DecodeImage, TruncatedFilesFail) {
    for (const char* name : {"png_rgba8.png", "png_interlaced.png", "bmp_24.bmp", "bmp_8.bmp",
                             "bmp_rle8.bmp", "jpeg_rgb.jpg"}) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(readWholeFile(kImages + name, bytes));
        // Cuts run from empty input through a few header bytes and half the file to three bytes
        // short of the end, and every one must fail.
        for (size_t cut :
             {size_t{0}, size_t{1}, size_t{10}, size_t{30}, bytes.size() / 2, bytes.size() - 3}) {
            DecodedImage image;
            // A sentinel width of 77 shows that a failed decode writes nothing into the output
            // image.
            image.width = 77;
            EXPECT_FALSE(decodeImage(bytes.data(), cut, image)) << name << " cut at " << cut;
            EXPECT_EQ(image.width, 77) << "image left untouched";
        }
    }
}

TEST(DecodeImage, HugeDeclaredSizesFailBeforeAllocating) {
    // A BMP header declaring 100000 x 100000 pixels with almost no data.
    std::vector<uint8_t> bmp;
    ASSERT_TRUE(readWholeFile(kImages + "bmp_24.bmp", bmp));
    // Cases sit just past 16384 across and down (the down case as a negative, top-down height), at
    // 16384 square and at zero width; every one must be refused.
    for (const auto& [width, height] : {std::pair<int32_t, int32_t>{100000, 100000},
                                        {16385, 1},
                                        {1, -16385},
                                        {16384, 16384},
                                        {0, 5}}) {
        // Each case patches a fresh copy of a valid BMP, so only the two size fields differ from a
        // file that decodes.
        std::vector<uint8_t> bytes = bmp;
        for (int k = 0; k < 4; ++k) {
            // BMP stores the width at byte 18 and the height at byte 22 as little-endian 32-bit
            // values: 100000 is 0x000186A0, written A0 86 01 00, and -16385 goes in as its two's
            // complement.
            bytes[18 + k] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (8 * k));
            bytes[22 + k] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (8 * k));
        }
        DecodedImage image;
        EXPECT_FALSE(decodeImage(bytes.data(), bytes.size(), image)) << width << "x" << height;
    }
    // The same in a PNG header (the IHDR checksum is then wrong as well).
    std::vector<uint8_t> png;
    ASSERT_TRUE(readWholeFile(kImages + "png_rgb8.png", png));
    // Big-endian 100000 twice, written over the IHDR width and height, which start 16 bytes in,
    // after the 8-byte signature and the chunk's length and type.
    const uint8_t huge[8] = {0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0};
    std::copy(huge, huge + 8, png.begin() + 16);
    DecodedImage image;
    EXPECT_FALSE(decodeImage(png.data(), png.size(), image));
}

TEST(ColorKey, ZeroKeysNothingAndAKeyClearsExactMatches) {
    DecodedImage image;
    image.width = 3;
    image.height = 1;
    image.pixels = {0xFFFF00FFu, 0xFEFF00FFu, 0x00000000u};
    DecodedImage unkeyed = image;
    // Key zero leaves all three pixels alone; key 0xFFFF00FF then clears only the first, because
    // the second differs from it in the top byte alone.
    applyColorKey(unkeyed, 0);
    EXPECT_EQ(unkeyed.pixels, image.pixels);
    applyColorKey(image, 0xFFFF00FFu);
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{0, 0xFEFF00FFu, 0}));
}

TEST(EncodePng, RoundTripsEveryChannel) {
    DecodedImage image;
    image.width = 4;
    image.height = 2;
    // Each channel takes many distinct values, partial alpha included, and decoding the encoded
    // PNG must give back every pixel bit for bit.
    image.pixels = {0x00000000u, 0x80FF0000u, 0xFF00FF00u, 0x120000FFu,
                    0xFFFFFFFFu, 0x01020304u, 0x7F7F7F7Fu, 0xA0B0C0D0u};
    const std::vector<uint8_t> png = encodePng(image);
    DecodedImage back;
    ASSERT_TRUE(decodeImage(png.data(), png.size(), back));
    EXPECT_EQ(back.pixels, image.pixels);
}

} // namespace
} // namespace quorvale
