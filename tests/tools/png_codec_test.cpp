// The stand-in's own PNG codec, which the Windows build reads and writes
// its pictures with: hand-made files with known pixels, the fixtures against
// libpng, and damaged files.
#include "picture.h"
#include "png_codec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

namespace tavrelle_host {
namespace {

void put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void putChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body) {
    put32(png, static_cast<uint32_t>(body.size()));
    std::vector<uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), body.begin(), body.end());
    png.insert(png.end(), typed.begin(), typed.end());
    put32(png, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

/// A PNG file from its header values, extra chunks before the image data,
/// and the image data as stored (filter bytes included).
struct PngFile {
    uint32_t width = 1, height = 1;
    uint8_t depth = 8, colorType = 6, interlace = 0;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> chunks;
    std::vector<uint8_t> data;

    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> png = {137, 80, 78, 71, 13, 10, 26, 10};
        std::vector<uint8_t> header;
        put32(header, width);
        put32(header, height);
        header.insert(header.end(), {depth, colorType, 0, 0, interlace});
        putChunk(png, "IHDR", header);
        for (const auto& chunk : chunks)
            putChunk(png, chunk.first.c_str(), chunk.second);
        uLongf size = compressBound(static_cast<uLong>(data.size()));
        std::vector<uint8_t> packed(size);
        compress(packed.data(), &size, data.data(), static_cast<uLong>(data.size()));
        packed.resize(size);
        putChunk(png, "IDAT", packed);
        putChunk(png, "IEND", {});
        return png;
    }
};

Picture decoded(const std::vector<uint8_t>& bytes) {
    Picture picture;
    std::string error;
    EXPECT_TRUE(decodePng(bytes.data(), bytes.size(), picture, error)) << error;
    return picture;
}

TEST(PngCodec, ColourTypesAndDepthsGiveTheirPixels) {
    struct Case {
        const char* name;
        PngFile file;
        std::vector<uint32_t> pixels;
    };
    const Case cases[] = {
        // 1-bit grey, 3 pixels 1 0 1 packed from the top bit: 0b10100000.
        {"grey1", {3, 1, 1, 0, 0, {}, {0, 0xA0}}, {0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu}},
        // 2-bit grey 0..3 -> 0, 85, 170, 255: 0b00011011.
        {"grey2",
         {4, 1, 2, 0, 0, {}, {0, 0x1B}},
         {0xFF000000u, 0xFF555555u, 0xFFAAAAAAu, 0xFFFFFFFFu}},
        // 4-bit grey 1 and 14 -> 17 and 238.
        {"grey4", {2, 1, 4, 0, 0, {}, {0, 0x1E}}, {0xFF111111u, 0xFFEEEEEEu}},
        // 16-bit grey 0x807F -> 32895 / 257 = 127.996 -> 128; 0x00FF -> 0.992 -> 1.
        {"grey16", {2, 1, 16, 0, 0, {}, {0, 0x80, 0x7F, 0x00, 0xFF}}, {0xFF808080u, 0xFF010101u}},
        // Grey with a transparent value (tRNS 2): that grey becomes alpha 0.
        {"grey8 tRNS", {2, 1, 8, 0, 0, {{"tRNS", {0, 2}}}, {0, 2, 3}}, {0x00020202u, 0xFF030303u}},
        // RGB with a transparent colour: only the exact colour is keyed.
        {"rgb8 tRNS",
         {2, 1, 8, 2, 0, {{"tRNS", {0, 1, 0, 2, 0, 3}}}, {0, 1, 2, 3, 1, 2, 4}},
         {0x00010203u, 0xFF010204u}},
        // 16-bit RGBA: each sample v -> v / 257 rounded.
        {"rgba16",
         {1, 1, 16, 6, 0, {}, {0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x40, 0x00}},
         {0x4012569Au}},
        // Grey + alpha.
        {"grey-alpha8", {1, 1, 8, 4, 0, {}, {0, 0x30, 0x80}}, {0x80303030u}},
        // Palette of two, alpha for the first only; index 5 lies past the
        // palette and reads as opaque black.
        {"palette4",
         {3, 1, 4, 3, 0, {{"PLTE", {10, 20, 30, 40, 50, 60}}, {"tRNS", {0x7F}}}, {0, 0x01, 0x50}},
         {0x7F0A141Eu, 0xFF28323Cu, 0xFF000000u}},
        // A tRNS with more alphas than the palette has entries is ignored.
        {"palette tRNS too long",
         {1, 1, 8, 3, 0, {{"PLTE", {10, 20, 30}}, {"tRNS", {0, 0}}}, {0, 0}},
         {0xFF0A141Eu}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decoded(c.file.bytes()).pixels, c.pixels) << c.name;
}

TEST(PngCodec, EveryRowFilterIsUndone) {
    // Grey 8-bit, 3 x 5: each row stores 10 20 30 through another filter.
    // Row 0 none; row 1 sub; row 2 up; row 3 average; row 4 Paeth.
    PngFile file{3, 5, 8, 0, 0, {}, {}};
    file.data = {
        0, 10, 20, 30, // none
        1, 10, 10, 10, // sub: left + 10
        2, 0,  0,  0,  // up: same as the row above
        3, 5,  5,  5,  // average of left and up: 10 = 5 + (0+10)/2, 20 = 5 + (10+20)/2, ...
        4, 0,  0,  0,  // Paeth predicts the pixel above here
    };
    const Picture picture = decoded(file.bytes());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(picture.at(x, y), 0xFF000000u | 0x010101u * (10u * (x + 1))) << x << "," << y;
}

TEST(PngCodec, InterlacedImageFillsEveryPixel) {
    // 3 x 3 grey, Adam7: pass 1 has (0,0); pass 4 (2,0); pass 5 (0,2),(2,2);
    // pass 6 (1,0),(1,2); pass 7 row 1: (0,1),(1,1),(2,1). Passes 2 and 3 are empty.
    PngFile file{3, 3, 8, 0, 1, {}, {}};
    file.data = {0, 1, 0, 3, 0, 7, 9, 0, 2, 0, 8, 0, 4, 5, 6};
    const std::vector<uint32_t> greys = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Picture picture = decoded(file.bytes());
    ASSERT_EQ(picture.pixels.size(), greys.size());
    for (size_t i = 0; i < greys.size(); ++i)
        EXPECT_EQ(picture.pixels[i], 0xFF000000u | 0x010101u * greys[i]) << i;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
}

TEST(PngCodec, FixturesReadAsLibpngReadsThem) {
    for (const char* name :
         {"png_grey2.png", "png_interlaced.png", "png_palette_trns.png", "png_rgba8.png"}) {
        const std::string path = std::string(KIT_PNG_FIXTURES) + "/" + name;
        Picture expected;
        std::string error;
        ASSERT_TRUE(readPng(path, expected, error)) << name << ": " << error;
        const std::vector<uint8_t> bytes = readFile(path);
        Picture got;
        ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), got, error)) << name << ": " << error;
        EXPECT_EQ(got.width, expected.width) << name;
        EXPECT_EQ(got.height, expected.height) << name;
        EXPECT_TRUE(got.pixels == expected.pixels) << name;
    }
}

/// `bytes` saved as `fileName` read back through libpng, and decoded here,
/// give `picture`.
void expectReadBack(const std::vector<uint8_t>& bytes, const Picture& picture,
                    const std::string& fileName) {
    const std::string path = ::testing::TempDir() + fileName;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    Picture back;
    std::string error;
    ASSERT_TRUE(readPng(path, back, error)) << error;
    EXPECT_TRUE(back == picture);
    EXPECT_TRUE(decoded(bytes) == picture);
}

TEST(PngCodec, WrittenFilesReadBackThroughLibpng) {
    Picture picture(5, 3);
    for (size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = static_cast<uint32_t>(0x01000000u * (i * 17) + 0x00123456u * (i + 1));
    const std::vector<uint8_t> bytes = encodePng(picture);
    ASSERT_FALSE(bytes.empty());
    expectReadBack(bytes, picture, "png_codec_written.png");
    EXPECT_TRUE(encodePng(Picture()).empty());
}

TEST(PngCodec, LargeImageDataIsSplitIntoChunks) {
    // 400 x 400 pixels of noise: 400 rows of 1 + 1600 bytes that deflate
    // cannot shrink, so more than 2.4 chunks of 256 KiB.
    Picture picture(400, 400);
    uint32_t state = 1;
    for (uint32_t& pixel : picture.pixels)
        pixel = state = state * 1664525u + 1013904223u;
    const std::vector<uint8_t> bytes = encodePng(picture);
    std::vector<uint32_t> dataChunks;
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t length = static_cast<uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 |
                                bytes[at + 2] << 8 | bytes[at + 3];
        if (std::string(bytes.begin() + at + 4, bytes.begin() + at + 8) == "IDAT")
            dataChunks.push_back(length);
        at += 12 + length;
    }
    ASSERT_EQ(dataChunks.size(), 3u);
    EXPECT_EQ(dataChunks[0], 262144u);
    EXPECT_EQ(dataChunks[1], 262144u);
    EXPECT_GT(dataChunks[2], 400u * 1601u - 2 * 262144u);
    expectReadBack(bytes, picture, "png_codec_split.png");
}

TEST(PngCodec, DamagedFilesAreRefused) {
    PngFile good{2, 2, 8, 2, 0, {}, std::vector<uint8_t>(2 * 7, 0)};
    const std::vector<uint8_t> bytes = good.bytes();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"signature only", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8)});
    cases.push_back(
        {"cut in the image data", std::vector<uint8_t>(bytes.begin(), bytes.end() - 20)});
    std::vector<uint8_t> badCrc = bytes;
    badCrc[8 + 8 + 13] ^= 1; // IHDR's CRC
    cases.push_back({"IHDR CRC", badCrc});
    PngFile badFilter = good;
    badFilter.data[7] = 5;
    cases.push_back({"filter 5", badFilter.bytes()});
    PngFile shortData = good;
    shortData.data.resize(10);
    cases.push_back({"too little image data", shortData.bytes()});
    PngFile noPalette{1, 1, 8, 3, 0, {}, {0, 0}};
    cases.push_back({"palette image without PLTE", noPalette.bytes()});
    PngFile badDepth{1, 1, 4, 2, 0, {}, {0, 0}};
    cases.push_back({"RGB at 4 bits", badDepth.bytes()});
    PngFile huge{32769, 1, 8, 0, 0, {}, {0, 0}};
    cases.push_back({"wider than 32768", huge.bytes()});
    PngFile unknown = good;
    unknown.chunks.push_back({"ZZZZ", {}});
    cases.push_back({"unknown critical chunk", unknown.bytes()});
    for (const Case& c : cases) {
        Picture picture;
        std::string error;
        EXPECT_FALSE(decodePng(c.bytes.data(), c.bytes.size(), picture, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // An unknown ancillary chunk is skipped.
    PngFile ancillary = good;
    ancillary.chunks.push_back({"zzZZ", {1, 2}});
    EXPECT_EQ(decoded(ancillary.bytes()).pixels.size(), 4u);
}

TEST(PngCodec, AncillaryChunkWithBadCrcIsDropped) {
    // Grey 2 is transparent by its tRNS chunk, which follows the signature
    // (8 bytes) and IHDR (25): length and type (8), data (2), then the CRC.
    PngFile keyed{2, 1, 8, 0, 0, {{"tRNS", {0, 2}}}, {0, 2, 3}};
    std::vector<uint8_t> bytes = keyed.bytes();
    EXPECT_EQ(decoded(bytes).pixels, (std::vector<uint32_t>{0x00020202u, 0xFF030303u}));
    bytes[8 + 25 + 8 + 2] ^= 1;
    EXPECT_EQ(decoded(bytes).pixels, (std::vector<uint32_t>{0xFF020202u, 0xFF030303u}));
}

} // namespace
} // namespace tavrelle_host
