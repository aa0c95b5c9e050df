// Floating point as the plug-in's arithmetic needs it, whatever the engine
// set for its own code.
#pragma once

#if defined(__SSE2_MATH__)
#include <xmmintrin.h>
#endif

namespace tavrelle {

/// While it lives, doubles are computed in IEEE double arithmetic, rounded
/// to nearest, and no floating-point exception traps: a division by zero
/// gives the infinity that zoomfade's arithmetic expects (zoom 0), even in
/// an engine that has unmasked that exception or chosen another rounding.
/// On the x87 unit (32-bit x86; the tests' -mfpmath=387 build) every result
/// is also rounded to a 53-bit mantissa, as SSE2 arithmetic does, so that
/// such a build computes the same doubles as a 64-bit one. The caller's
/// settings come back on destruction; exception flags raised meanwhile stay
/// raised, except where they would fault the caller's next x87 instruction.
class DoublePrecisionScope {
public:
#if defined(__SSE2_MATH__)
    // MXCSR: bits 0-5 exception flags, 6 denormals are zero, 7-12 exception
    // masks, 13-14 rounding (00 = nearest), 15 flush to zero.
    DoublePrecisionScope() : saved_(_mm_getcsr()) {
        const unsigned int ieee = (saved_ & ~0xFFC0u) | 0x1F80u; // all masked
        __asm__ __volatile__("ldmxcsr %0" : : "m"(ieee) : "memory");
    }
    ~DoublePrecisionScope() {
        const unsigned int restored = saved_ | (_mm_getcsr() & 0x3Fu);
        __asm__ __volatile__("ldmxcsr %0" : : "m"(restored) : "memory");
    }

private:
    unsigned int saved_;
#elif defined(__i386__) || defined(__x86_64__)
    // x87 control word: bits 0-5 exception masks, 8-9 precision (10b = 53
    // bits), 10-11 rounding (00 = nearest). The memory clobbers keep the
    // arithmetic between the settings.
    DoublePrecisionScope() {
        __asm__ __volatile__("fnstcw %0" : "=m"(saved_) : : "memory");
        const unsigned short ieee = static_cast<unsigned short>((saved_ & ~0x0F3Fu) | 0x023Fu);
        __asm__ __volatile__("fldcw %0" : : "m"(ieee) : "memory");
    }
    ~DoublePrecisionScope() {
        // A raised flag whose exception the caller left unmasked would
        // fault its next x87 instruction: such flags are cleared (all, as
        // the unit clears them) before the caller's mask comes back.
        unsigned short status;
        __asm__ __volatile__("fnstsw %0" : "=m"(status) : : "memory");
        if (status & ~saved_ & 0x3Fu)
            __asm__ __volatile__("fnclex" : : : "memory");
        __asm__ __volatile__("fldcw %0" : : "m"(saved_) : "memory");
    }

private:
    unsigned short saved_;
#else
    DoublePrecisionScope() {}
#endif
    DoublePrecisionScope(const DoublePrecisionScope&) = delete;
    DoublePrecisionScope& operator=(const DoublePrecisionScope&) = delete;
};

} // namespace tavrelle
