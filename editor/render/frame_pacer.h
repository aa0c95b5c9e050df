// Frame pacing and the measured frame rate, on the steady clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace quorvale {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    /// Starts counting: frame 0, no rate measured yet.
    void start(uint32_t targetFrameRate);

    /// Waits until at least 1 / targetFrameRate s has passed since the end
    /// of the previous frame, then counts the frame; every targetFrameRate
    /// frames the rate over them is measured. The wait sleeps for all but
    /// about the last millisecond and spins only for that.
    void endFrame();

    /// Counts a frame without waiting (pacing off).
    void countFrame();

    /// A tick that draws nothing: sleeps (without spinning) until the
    /// frame's time has passed, then counts it as endFrame does; with
    /// `pacing` off it counts at once.
    void restTick(bool pacing);

    double measuredFrameRate() const { return measuredFrameRate_; }
    uint32_t frameCounter() const { return frameCounter_; }
    uint32_t targetFrameRate() const { return targetFrameRate_; }

private:
    void measure(Clock::time_point now);

    uint32_t frameCounter_ = 0;
    uint32_t targetFrameRate_ = 0;
    double measuredFrameRate_ = 0;
    Clock::time_point lastFrameTime_{};
    Clock::time_point lastRateTime_{};
};

/// Frames per second for `frames` frames in `nanoseconds`; `previous` when
/// no time has passed (a clock too coarse to tell two frames apart).
double frameRate(uint32_t frames, int64_t nanoseconds, double previous);

/// The frame-rate text: whole frames, ".", then the hundredths cut (not
/// rounded) to two digits: 9.375 reads "9.37", 3.0625 "3.06". Rates below 0
/// or not a number read "0.00"; rates above 10^9 read as 10^9.
std::string frameRateText(double rate);

} // namespace quorvale
