// The handler skeleton: phase clock, end condition, references, final image.
// The phase is read off a "scanline" frame 255 pixels wide, whose split then
// equals the phase.
#include "host_fixture.h"

namespace tavrelle_test {
namespace {

// Two different colours, one per source, so each pixel of a frame shows which source it came from.
constexpr uint32_t kFirst = 0xFF102030u;
constexpr uint32_t kSecond = 0xFF405060u;

class PhaseClockTest : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        first_ = std::make_unique<HostImage>(solidPicture(255, 2, kFirst));
        second_ = std::make_unique<HostImage>(solidPicture(255, 2, kSecond));
    }

    std::unique_ptr<TransitionRun> startWith(OptionSet& options) {
        return start("scanline", options, 255, 2);
    }

    /// Runs a frame at `tick`; returns the phase and stores endUpdate's result.
    int phaseAt(TransitionRun& run, tjs_uint64 tick, tjs_error* state = nullptr) {
        HostImage destination(255, 2);
        // frame returns endUpdate's result, and the clock tests expect 1 while the transition runs
        // and 2 once it has ended.
        const tjs_error result = run.frame(tick, *first_, *second_, destination);
        if (state)
            *state = result;
        // Counts the pixels at the start of row 0 that show the second source, stopping at 255, so
        // an untouched frame reads 0 and a fully switched one 255.
        int split = 0;
        while (split < 255 && destination.row(0)[split] == kSecond)
            ++split;
        return split;
    }

    std::unique_ptr<HostImage> first_, second_;
};

TEST_F(PhaseClockTest, RunsFromZeroTo255OverTheDuration) {
    OptionSet options;
    options.setInteger("time", 1000);
    auto run = startWith(options);
    // A large start tick shows that the clock counts from the first frame's tick, not from zero.
    const tjs_uint64 t = 123456789;
    struct Step {
        tjs_uint64 tick;
        int phase;
        tjs_error state;
    };
    // With time 1000 the phase is elapsed * 255 / 1000 rounded down: 500 gives 127.5, so 127, and
    // 999 gives 254.7, so 254. From 1000 on it stays at 255 and the state becomes 2.
    for (const Step& step : {Step{t, 0, 1}, Step{t + 500, 127, 1}, Step{t + 999, 254, 1},
                             Step{t + 1000, 255, 2}, Step{t + 5000, 255, 2}}) {
        tjs_error state = 0;
        EXPECT_EQ(phaseAt(*run, step.tick, &state), step.phase) << step.tick - t;
        EXPECT_EQ(state, step.state) << step.tick - t;
    }
}

TEST_F(PhaseClockTest, TickBeforeTheStartEndsAtOnce) {
    OptionSet options;
    options.setInteger("time", 1000);
    auto run = startWith(options);
    // This first frame fixes the start at 5000. A later frame at an earlier tick then ends the
    // transition instead of going back to phase 0.
    EXPECT_EQ(phaseAt(*run, 5000), 0);
    tjs_error state = 0;
    EXPECT_EQ(phaseAt(*run, 4999, &state), 255);
    EXPECT_EQ(state, 2);
}

TEST_F(PhaseClockTest, ZeroAndNegativeDurationsEndAtTheFirstFrame) {
    // A non-positive time leaves nothing to run, so the first frame already shows the second
    // source and reports the end.
    for (const char* time : {"0", "-1", "-1000"}) {
        OptionSet options;
        options.setText("time", time);
        auto run = startWith(options);
        tjs_error state = 0;
        EXPECT_EQ(phaseAt(*run, 77, &state), 255) << time;
        EXPECT_EQ(state, 2) << time;
    }
}

TEST_F(PhaseClockTest, TimeGivenAsTextOrHexadecimal) {
    // Hexadecimal text and text with a leading space must read as the same 1000 as plain text. The
    // frame at tick 10 sets the start, so tick 510 is 500 in and gives phase 127.
    for (const char* time : {"1000", "0x3E8", " 1000"}) {
        OptionSet options;
        options.setText("time", time);
        auto run = startWith(options);
        EXPECT_EQ(phaseAt(*run, 10), 0) << time;
        EXPECT_EQ(phaseAt(*run, 510), 127) << time;
    }
}

TEST_F(PhaseClockTest, HugeDurationDoesNotOverflow) {
    OptionSet options;
    // An elapsed time this large multiplied by 255 exceeds 64 bits, yet the halfway tick must
    // still give 127 and the full duration 255.
    const tTVInteger huge = 0x7000000000000000LL;
    options.setInteger("time", huge);
    auto run = startWith(options);
    EXPECT_EQ(phaseAt(*run, 0), 0);
    EXPECT_EQ(phaseAt(*run, static_cast<tjs_uint64>(huge) / 2), 127);
    EXPECT_EQ(phaseAt(*run, static_cast<tjs_uint64>(huge)), 255);
}

TEST_F(PhaseClockTest, ReferencesKeepTheHandlerAlive) {
    OptionSet options;
    options.setInteger("time", 100);
    // Created directly rather than through start, so the test handles the handler's references
    // itself.
    Creation creation =
        createHandler(session_->engine().provider("scanline"), &options, nullptr, 255, 2, 255, 2);
    ASSERT_EQ(creation.result, 0);
    auto* handler = static_cast<iTVPDivisibleTransHandler*>(creation.handler);
    // One add and one release leave only the reference that creation gave.
    EXPECT_EQ(handler->addReference(), 0);
    EXPECT_EQ(handler->releaseReference(), 0);
    // Still alive with one reference: it answers (the sanitizer build would
    // catch a use after free).
    EXPECT_EQ(handler->applyOptions(nullptr), 0);
    // Tick 0 starts the 100-long run, so endUpdate reports 1, still running, as in the clock
    // tests.
    EXPECT_EQ(handler->startUpdate(0), 1);
    EXPECT_EQ(handler->endUpdate(), 1);
    // Drops the reference from creation, the last one.
    EXPECT_EQ(handler->releaseReference(), 0);
}

TEST_F(PhaseClockTest, FinalImageIsTheSecondSource) {
    OptionSet options;
    options.setInteger("time", 100);
    auto run = startWith(options);
    // Asked before any frame, after the first frame and at the end; each time the answer is the
    // second source itself.
    EXPECT_EQ(run->finalImage(*first_, *second_), second_.get());
    phaseAt(*run, 0);
    EXPECT_EQ(run->finalImage(*first_, *second_), second_.get());
    phaseAt(*run, 100);
    EXPECT_EQ(run->finalImage(*first_, *second_), second_.get());
}

} // namespace
} // namespace tavrelle_test
