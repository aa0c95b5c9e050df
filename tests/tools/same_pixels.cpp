// same_pixels A.png B.png: exit status 0 when both files hold the same
// pixels (size and every 0xAARRGGBB value), 1 otherwise, with the first
// difference on standard error.
#include "picture.h"

#include <cstdio>

int main(int argc, char** argv) {
    using tavrelle_host::Picture;
    if (argc != 3) {
        std::fprintf(stderr, "usage: same_pixels A.png B.png\n");
        return 2;
    }
    Picture a, b;
    std::string error;
    for (int i = 1; i <= 2; ++i) {
        if (!tavrelle_host::readPng(argv[i], i == 1 ? a : b, error)) {
            std::fprintf(stderr, "same_pixels: cannot read %s: %s\n", argv[i], error.c_str());
            return 2;
        }
    }
    if (a.width != b.width || a.height != b.height) {
        std::fprintf(stderr, "same_pixels: %d x %d against %d x %d\n", a.width, a.height, b.width,
                     b.height);
        return 1;
    }
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.at(x, y) != b.at(x, y)) {
                std::fprintf(stderr, "same_pixels: (%d, %d) is %08X against %08X\n", x, y,
                             a.at(x, y), b.at(x, y));
                return 1;
            }
    return 0;
}
