// The image decoders on any bytes: a clean failure or a whole image.
#include "render/image/decoded_image.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quorvale::DecodedImage image;
    if (quorvale::decodeImage(data, size, image) &&
        image.pixels.size() != static_cast<size_t>(image.width) * image.height)
        std::abort();
    return 0;
}
