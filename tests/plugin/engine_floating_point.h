// Floating point as an engine may set it for its own code, for tests that
// hold the plug-in's frames to those of the usual settings.
#pragma once

#if defined(__i386__) || defined(__x86_64__)
#define TAVRELLE_TEST_X86_FLOATING_POINT 1

namespace tavrelle_test {

/// While it lives: division by zero, invalid operations and overflow trap,
/// results round as asked, and the x87 unit keeps its full 64-bit mantissa,
/// on both units (the x87 control word and the SSE unit's MXCSR). The usual
/// settings come back on destruction.
class EngineFloatingPoint {
public:
    /// The rounding field of both units: 1 down, 2 up, 3 toward zero.
    enum Rounding { kDown = 1, kUp = 2, kTowardZero = 3 };

    explicit EngineFloatingPoint(Rounding rounding) {
        __asm__ __volatile__("fnstcw %0" : "=m"(usualX87_));
        __asm__ __volatile__("stmxcsr %0" : "=m"(usualSse_));
        // x87 control word: masks in bits 0-5 (denormal, underflow and
        // inexact stay masked: 110010b), precision 11b in bits 8-9,
        // rounding in bits 10-11. MXCSR: the same masks in bits 7-12,
        // rounding in 13-14.
        x87_ = static_cast<unsigned short>((usualX87_ & ~0x0F3Fu) | 0x0332u |
                                           static_cast<unsigned>(rounding) << 10);
        sse_ = (usualSse_ & ~0xFFFFu) | 0x32u << 7 | static_cast<unsigned>(rounding) << 13;
        __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(x87_));
        __asm__ __volatile__("ldmxcsr %0" : : "m"(sse_));
    }
    ~EngineFloatingPoint() {
        __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(usualX87_));
        __asm__ __volatile__("ldmxcsr %0" : : "m"(usualSse_));
    }
    EngineFloatingPoint(const EngineFloatingPoint&) = delete;
    EngineFloatingPoint& operator=(const EngineFloatingPoint&) = delete;

    /// True when both units are set as this engine set them (flags aside).
    bool intact() const {
        unsigned short x87;
        unsigned int sse;
        __asm__ __volatile__("fnstcw %0" : "=m"(x87));
        __asm__ __volatile__("stmxcsr %0" : "=m"(sse));
        return x87 == x87_ && (sse & ~0x3Fu) == (sse_ & ~0x3Fu);
    }

private:
    unsigned short usualX87_, x87_;
    unsigned int usualSse_, sse_;
};

/// Every rounding an engine may choose besides the usual one.
constexpr EngineFloatingPoint::Rounding kEngineRoundings[] = {
    EngineFloatingPoint::kDown, EngineFloatingPoint::kUp, EngineFloatingPoint::kTowardZero};

inline const char* roundingName(EngineFloatingPoint::Rounding rounding) {
    switch (rounding) {
    case EngineFloatingPoint::kDown:
        return "rounding down";
    case EngineFloatingPoint::kUp:
        return "rounding up";
    case EngineFloatingPoint::kTowardZero:
        break;
    }
    return "rounding toward zero";
}

} // namespace tavrelle_test

#endif
