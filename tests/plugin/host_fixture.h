// Shared helpers for tests that drive the plug-in through the stand-in engine.
#pragma once

#include "engine.h"
#include "host_image.h"
#include "options.h"
#include "picture.h"
#include "transition_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace tavrelle_test {

using namespace tavrelle_host;

/// The plug-in file under test: the one this build made, or the file that
/// the environment variable TAVRELLE_TEST_PLUGIN names.
std::string pluginPath();

/// Pixels with random channels; alpha random too unless `opaque`.
Picture randomPicture(int width, int height, uint32_t seed, bool opaque = false);

/// A picture of one colour.
Picture solidPicture(int width, int height, uint32_t color);

/// A linked plug-in for each test.
class PluginTest : public ::testing::Test {
protected:
    void SetUp() override;

    /// Creates a handler of `transition` for two images of `width` x `height`;
    /// fails the test when creation fails.
    std::unique_ptr<TransitionRun> start(const std::string& transition, OptionSet& options,
                                         int width, int height,
                                         iTVPSimpleImageProvider* loader = nullptr);

    std::unique_ptr<Session> session_;
};

/// Runs one frame at `tick` into a fresh destination, in bands of
/// `bandHeight` rows (by default the engine's stripes), and returns it.
Picture renderFrame(TransitionRun& run, tjs_uint64 tick, HostImage& first, HostImage& second,
                    int bandHeight = kEngineStripes);

/// Runs one frame at `tick` as random rectangles of at most `maxRows` x
/// `maxColumns` pixels that cover `destination`, each asked for at its
/// place in the sources and written there; returns the frame.
Picture renderInRectangles(TransitionRun& run, tjs_uint64 tick, HostImage& first, HostImage& second,
                           HostImage& destination, std::mt19937& random, int maxRows,
                           int maxColumns);

} // namespace tavrelle_test
