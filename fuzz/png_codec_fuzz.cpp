// The stand-in's own PNG codec (the Windows build's) on any bytes: a clean
// failure or a whole picture, which encodes and decodes back to itself.
#include "png_codec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tavrelle_host::Picture picture;
    std::string error;
    if (!tavrelle_host::decodePng(data, size, picture, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
        std::abort();
    const std::vector<uint8_t> png = tavrelle_host::encodePng(picture);
    tavrelle_host::Picture back;
    if (!tavrelle_host::decodePng(png.data(), png.size(), back, error) || !(back == picture))
        std::abort();
    return 0;
}
