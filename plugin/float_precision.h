// Floating point in 64-bit (double) precision on every x86 build.
#pragma once

namespace tavrelle {

/// While it lives, the x87 unit rounds every result to double precision (a
/// 53-bit mantissa), as SSE2 arithmetic does, so that a build whose scalar
/// doubles run on the x87 unit (32-bit x86) computes the same doubles as a
/// 64-bit one whatever precision the host left the unit in (Direct3D, for
/// one, sets single precision); the caller's setting comes back on
/// destruction. Where doubles are SSE2 arithmetic it does nothing.
class DoublePrecisionScope {
public:
#if (defined(__i386__) || defined(__x86_64__)) && !defined(__SSE2_MATH__)
    DoublePrecisionScope() {
        // Control word bits 8-9: precision control, 10b = 53 bits. The
        // memory clobbers keep the arithmetic between the two settings.
        __asm__ __volatile__("fnstcw %0" : "=m"(saved_) : : "memory");
        const unsigned short doublePrecision =
            static_cast<unsigned short>((saved_ & ~0x0300u) | 0x0200u);
        __asm__ __volatile__("fldcw %0" : : "m"(doublePrecision) : "memory");
    }
    ~DoublePrecisionScope() {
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
