// tavrelle-sample-images DIR: writes first.png, second.png and rule.png, a
// pair of pictures and a rule image that show any transition clearly.
#include "../host/picture.h"
#include "../host/platform.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

using tavrelle_host::Picture;

namespace {

uint32_t argb(int a, int r, int g, int b) {
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) |
           (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = tavrelle_host::commandLineArguments(argc, argv);
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: tavrelle-sample-images DIR\n");
        return 1;
    }
    const std::filesystem::path dir = std::filesystem::u8path(args[0]);
    // The error_code overload keeps create_directories from throwing; a directory that cannot be
    // made shows up later as a writePng failure.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const int w = 320, h = 240;
    Picture first(w, h), second(w, h), rule(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // First: a warm checkerboard; second: cool concentric rings.
            const bool check = ((x / 20) + (y / 20)) % 2 == 0;
            // Cells are 20 pixels square, and the parity of the summed cell indices alternates the
            // two colours.
            first.at(x, y) = check ? argb(255, 230, 120, 40) : argb(255, 250, 220, 150);
            const double d = std::hypot(x - w / 2.0, y - h / 2.0);
            // The truncated distance from the centre, divided by 12, gives 12-pixel bands whose
            // parity picks the colour; for example, d=30 gives 2, which is even and so light blue.
            const int ring = static_cast<int>(d) / 12 % 2;
            second.at(x, y) = ring ? argb(255, 30, 90, 200) : argb(255, 140, 210, 240);
            // Rule: threshold grows left to right, direction follows the row.
            const int threshold = x * 255 / (w - 1);
            // Red runs from 0 at x=0 to 255 at x=319 (319*255/319), blue runs from 0 to 255 down
            // the rows, and green stays at 160.
            rule.at(x, y) = argb(255, threshold, 160, (y * 255 / (h - 1)));
        }
    }
    std::string error;
    for (const auto& [name, picture] : {std::pair<const char*, const Picture*>{"first.png", &first},
                                        {"second.png", &second},
                                        {"rule.png", &rule}}) {
        const std::string path = (dir / name).u8string();
        // The first failed write prints the message writePng left in error and exits with status
        // 1; files already written remain.
        if (!tavrelle_host::writePng(path, *picture, error)) {
            std::fprintf(stderr, "tavrelle-sample-images: cannot write %s: %s\n", path.c_str(),
                         error.c_str());
            return 1;
        }
        std::printf("%s\n", path.c_str());
    }
    return 0;
}
