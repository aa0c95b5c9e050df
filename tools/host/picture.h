// A 32-bit picture in memory and its PNG file form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavrelle_host {

/// Pixels 0xAARRGGBB, rows top to bottom, `width` pixels a row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Picture() = default;
    Picture(int w, int h, uint32_t fill = 0)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool operator==(const Picture& other) const {
        return width == other.width && height == other.height && pixels == other.pixels;
    }
};

/// Reads any PNG into 32-bit pixels; false with a reason on failure.
bool readPng(const std::string& path, Picture& picture, std::string& error);

/// Writes an RGBA PNG, 8 bits a channel; false with a reason on failure.
bool writePng(const std::string& path, const Picture& picture, std::string& error);

} // namespace tavrelle_host
