#include "frame_pacer.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace quorvale {
namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

} // namespace

void FramePacer::start(uint32_t targetFrameRate) {
    targetFrameRate_ = targetFrameRate;
    frameCounter_ = 0;
    measuredFrameRate_ = 0;
    lastFrameTime_ = lastRateTime_ = Clock::now();
}

void FramePacer::endFrame() {
    if (targetFrameRate_ == 0)
        return;
    using std::chrono::nanoseconds;
    const auto frame = nanoseconds(kNanosecondsPerSecond / targetFrameRate_);
    const auto due = lastFrameTime_ + frame;
    // Sleep while more than a millisecond is left; the scheduler may wake
    // late by about that much, so the last stretch is spun.
    const auto sleepUntil = due - std::chrono::milliseconds(1);
    if (Clock::now() < sleepUntil)
        std::this_thread::sleep_until(sleepUntil);
    Clock::time_point now = Clock::now();
    // The frame ends when (now - last) * rate >= one second, in whole nanoseconds.
    while (std::chrono::duration_cast<nanoseconds>(now - lastFrameTime_).count() *
               static_cast<int64_t>(targetFrameRate_) <
           kNanosecondsPerSecond)
        now = Clock::now();
    lastFrameTime_ = now;
    ++frameCounter_;
    measure(now);
}

void FramePacer::restTick(bool pacing) {
    if (targetFrameRate_ == 0)
        return;
    if (pacing) {
        const auto due =
            lastFrameTime_ + std::chrono::nanoseconds(kNanosecondsPerSecond / targetFrameRate_);
        if (Clock::now() < due)
            std::this_thread::sleep_until(due);
    }
    countFrame();
}

void FramePacer::countFrame() {
    if (targetFrameRate_ == 0)
        return;
    lastFrameTime_ = Clock::now();
    ++frameCounter_;
    measure(lastFrameTime_);
}

void FramePacer::measure(Clock::time_point now) {
    using std::chrono::nanoseconds;
    if (frameCounter_ % targetFrameRate_ == 0) {
        measuredFrameRate_ = frameRate(
            targetFrameRate_, std::chrono::duration_cast<nanoseconds>(now - lastRateTime_).count(),
            measuredFrameRate_);
        lastRateTime_ = now;
    }
}

double frameRate(uint32_t frames, int64_t nanoseconds, double previous) {
    if (nanoseconds <= 0)
        return previous; // no time has passed on this clock: nothing to measure
    return static_cast<double>(frames) * kNanosecondsPerSecond / static_cast<double>(nanoseconds);
}

std::string frameRateText(double rate) {
    // Below 0 or not a number reads 0; the text never grows past 10^9.
    rate = std::isnan(rate) ? 0.0 : std::clamp(rate, 0.0, 1e9);
    const int64_t whole = static_cast<int64_t>(rate);
    const int64_t hundredths = static_cast<int64_t>(rate * 100.0) % 100;
    std::string text = std::to_string(whole) + ".";
    if (hundredths < 10)
        text += "0";
    return text + std::to_string(hundredths);
}

} // namespace quorvale
