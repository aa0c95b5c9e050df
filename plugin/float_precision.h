// Floating point as the plug-in's arithmetic needs it, whatever the engine
// set for its own code.
#pragma once

namespace tavrelle {

/// While it lives, doubles are computed in IEEE double arithmetic, rounded
/// to nearest, and no floating-point exception traps: a division by zero
/// gives the infinity that zoomfade's arithmetic expects (zoom 0), even in
/// an engine that has unmasked that exception or chosen another rounding.
/// Both units are set. The SSE unit's MXCSR, wherever the processor has
/// SSE: the vector kernels compute there even in a build whose own doubles
/// go to the x87 unit (32-bit x86; the tests' -mfpmath=387 build). And in
/// such a build the x87 control word, so that every result is rounded to a
/// 53-bit mantissa, as SSE2 arithmetic does, and the build computes the same
/// doubles as a 64-bit one. The caller's settings come back on destruction;
/// exception flags raised meanwhile stay raised, except where they would
/// fault the caller's next x87 instruction.
class DoublePrecisionScope {
public:
#if defined(__i386__) || defined(__x86_64__)
    DoublePrecisionScope() {
#if !defined(__SSE2_MATH__)
        // x87 control word: bits 0-5 exception masks, 8-9 precision (10b =
        // 53 bits), 10-11 rounding (00 = nearest). The memory clobbers keep
        // the arithmetic between the settings.
        __asm__ __volatile__("fnstcw %0" : "=m"(savedX87_) : : "memory");
        const unsigned short ieee = static_cast<unsigned short>((savedX87_ & ~0x0F3Fu) | 0x023Fu);
        __asm__ __volatile__("fldcw %0" : : "m"(ieee) : "memory");
#endif
        if (processorHasSse()) {
            // MXCSR: bits 0-5 exception flags, 6 denormals are zero, 7-12
            // exception masks, 13-14 rounding (00 = nearest), 15 flush to
            // zero.
            __asm__ __volatile__("stmxcsr %0" : "=m"(savedMxcsr_) : : "memory");
            const unsigned int ieee = (savedMxcsr_ & ~0xFFC0u) | 0x1F80u; // all masked
            __asm__ __volatile__("ldmxcsr %0" : : "m"(ieee) : "memory");
        }
    }
    ~DoublePrecisionScope() {
        if (processorHasSse()) {
            unsigned int current;
            __asm__ __volatile__("stmxcsr %0" : "=m"(current) : : "memory");
            const unsigned int restored = savedMxcsr_ | (current & 0x3Fu);
            __asm__ __volatile__("ldmxcsr %0" : : "m"(restored) : "memory");
        }
#if !defined(__SSE2_MATH__)
        // A raised flag whose exception the caller left unmasked would
        // fault its next x87 instruction: such flags are cleared (all, as
        // the unit clears them) before the caller's mask comes back.
        unsigned short status;
        __asm__ __volatile__("fnstsw %0" : "=m"(status) : : "memory");
        if (status & ~savedX87_ & 0x3Fu)
            __asm__ __volatile__("fnclex" : : : "memory");
        __asm__ __volatile__("fldcw %0" : : "m"(savedX87_) : "memory");
#endif
    }

private:
    /// True when the processor has the SSE unit (every x86-64 processor
    /// does; a 32-bit one may not, and MXCSR is then no register).
    static bool processorHasSse() {
#if defined(__SSE__)
        return true;
#else
        static const bool has = [] {
            __builtin_cpu_init();
            return __builtin_cpu_supports("sse") != 0;
        }();
        return has;
#endif
    }

    unsigned int savedMxcsr_ = 0;
#if !defined(__SSE2_MATH__)
    unsigned short savedX87_;
#endif
#else
    DoublePrecisionScope() {}
#endif
    DoublePrecisionScope(const DoublePrecisionScope&) = delete;
    DoublePrecisionScope& operator=(const DoublePrecisionScope&) = delete;
};

} // namespace tavrelle
