/*
 * Implements the shared test helpers: choosing the plug-in file, building random or one-colour
 * pictures, linking a Session before each PluginTest, creating a handler through a provider and
 * wrapping it in a TransitionRun, and rendering one frame either in bands or as a random tiling of
 * rectangles. start must follow SetUp, since it uses the session that SetUp makes.
 */
#include "host_fixture.h"

#include <algorithm>
#include <cstdlib>

namespace tavrelle_test {

std::string pluginPath() {
    const char* chosen = std::getenv("TAVRELLE_TEST_PLUGIN");
    // An unset or empty variable falls back to the path that the build defines.
    return chosen && *chosen ? chosen : TAVRELLE_PLUGIN_PATH;
}

Picture randomPicture(int width, int height, uint32_t seed, bool opaque) {
    // mt19937 is fully specified by the standard, so a seed gives the same picture on every run
    // and platform.
    std::mt19937 random(seed);
    Picture picture(width, height);
    for (uint32_t& pixel : picture.pixels) {
        pixel = static_cast<uint32_t>(random());
        // Sets the top byte, which holds alpha.
        if (opaque)
            pixel |= 0xFF000000u;
    }
    return picture;
}

Picture solidPicture(int width, int height, uint32_t color) {
    return Picture(width, height, color);
}

void PluginTest::SetUp() {
    session_ = std::make_unique<Session>(pluginPath());
    // A link failure stops the test before its body and shows the session's error.
    ASSERT_TRUE(session_->ok()) << session_->error();
}

std::unique_ptr<TransitionRun> PluginTest::start(const std::string& transition, OptionSet& options,
                                                 int width, int height,
                                                 iTVPSimpleImageProvider* loader) {
    iTVPTransHandlerProvider* provider = session_->engine().provider(transition);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // callers stop on the null result instead.
    EXPECT_NE(provider, nullptr) << transition;
    if (!provider)
        return nullptr;
    const Creation creation =
        createHandler(provider, &options, loader, width, height, width, height);
    EXPECT_EQ(creation.result, 0) << transition;
    if (creation.result != 0)
        return nullptr;
    return std::make_unique<TransitionRun>(creation.handler);
}

Picture renderFrame(TransitionRun& run, tjs_uint64 tick, HostImage& first, HostImage& second,
                    int bandHeight) {
    // A fresh destination each time, so nothing from an earlier frame remains.
    HostImage destination(first.width(), first.height(), 3);
    run.frame(tick, first, second, destination, bandHeight);
    return destination.picture();
}

Picture renderInRectangles(TransitionRun& run, tjs_uint64 tick, HostImage& first, HostImage& second,
                           HostImage& destination, std::mt19937& random, int maxRows,
                           int maxColumns) {
    // One startUpdate sets the tick for every rectangle that follows.
    run.handler()->startUpdate(tick);
    const int w = destination.width(), h = destination.height();
    for (int top = 0; top < h;) {
        // Each band is 1..maxRows rows, cut to what is left, so bands cover every row once; for h
        // = 17 and maxRows 5 the bands might be 3, 5, 5, 4. maxRows and maxColumns must be
        // positive.
        const int rows = std::min<int>(1 + random() % maxRows, h - top);
        for (int left = 0; left < w;) {
            const int columns = std::min<int>(1 + random() % maxColumns, w - left);
            // Source and destination offsets are the same, so each rectangle lands where it was
            // read.
            run.region(first, second, destination, left, top, columns, rows, left, top);
            left += columns;
        }
        top += rows;
    }
    return destination.picture();
}

} // namespace tavrelle_test
