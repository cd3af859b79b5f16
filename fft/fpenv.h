#pragma once
// The default floating-point environment for one computation, and the caller's given back
// afterwards.
//
// What the program computes (the numbers read from the data files, the transform, its
// stages and the accuracy figures) is defined in the default environment: rounding to
// nearest, subnormal numbers kept as they are, every exception masked. Any library in the
// process may have changed that (a sound or graphics driver that sets flush-to-zero, a
// plug-in that rounds toward zero), and the results would change with it: the C library's
// conversion of "0.1" follows the rounding mode, and flush-to-zero and denormals-are-zero
// turn small values into zeros. So every entry point of those computations holds a
// DefaultFpEnvironment for its duration:
//
//     const fft::DefaultFpEnvironment fpDefault;
//
// The guard sets the default environment where it differs, and its destructor puts back
// exactly what was there before: the rounding mode, flush-to-zero, denormals-are-zero, the
// exception masks and the exception flags (those the computation raised are dropped). On
// x86-64 it reads the SSE and x87 control and status registers (a few nanoseconds) and
// writes only what differs; the x87 environment is written back in full only where a
// computation in long double changed its status.
// Guards may nest. Not for code that changes the environment itself while one is held.

#include <cfenv>

namespace fft {

class DefaultFpEnvironment {
public:
    DefaultFpEnvironment()
    {
#if defined(__x86_64__)
        __asm__ volatile("stmxcsr %0" : "=m"(m_mxcsr));
        __asm__ volatile("fnstcw %0" : "=m"(m_x87Control));
        __asm__ volatile("fnstsw %0" : "=m"(m_x87Status));
        if ((m_x87Control & kX87Changeable) != kX87Default) {
            const unsigned short control = (m_x87Control & ~kX87Changeable) | kX87Default;
            __asm__ volatile("fldcw %0" : : "m"(control));
            m_x87Set = true;
        }
        if (m_mxcsr != kMxcsrDefault) {
            const unsigned int mxcsr = kMxcsrDefault;
            __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
        }
#else
        std::fegetenv(&m_saved);
        std::fesetenv(FE_DFL_ENV);
#endif
    }

    ~DefaultFpEnvironment()
    {
#if defined(__x86_64__)
        unsigned int mxcsr = 0;
        __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
        if (mxcsr != m_mxcsr)
            __asm__ volatile("ldmxcsr %0" : : "m"(m_mxcsr));
        unsigned short status = 0;
        __asm__ volatile("fnstsw %0" : "=m"(status));
        if (status != m_x87Status) {
            // The status word (with the flags raised in long double) can only be written
            // with the whole x87 environment.
            X87Environment env{};
            __asm__ volatile("fnstenv %0" : "=m"(env));
            env.control = m_x87Control;
            env.status = m_x87Status;
            __asm__ volatile("fldenv %0" : : "m"(env));
        } else if (m_x87Set) {
            __asm__ volatile("fldcw %0" : : "m"(m_x87Control));
        }
#else
        std::fesetenv(&m_saved);
#endif
    }

    DefaultFpEnvironment(const DefaultFpEnvironment&) = delete;
    DefaultFpEnvironment& operator=(const DefaultFpEnvironment&) = delete;

private:
#if defined(__x86_64__)
    // MXCSR: every exception masked, round to nearest, no flush-to-zero, no
    // denormals-are-zero, no flag raised.
    static constexpr unsigned int kMxcsrDefault = 0x1F80;
    // x87 control word: exception masks (bits 0-5), precision (8-9, 64-bit mantissa) and
    // rounding (10-11, to nearest); the reserved bits are kept as found.
    static constexpr unsigned short kX87Changeable = 0x0F3F;
    static constexpr unsigned short kX87Default = 0x033F;
    // The 28 bytes that fnstenv stores and fldenv loads in 32-bit protected mode.
    struct X87Environment {
        unsigned short control, reserved1, status, reserved2, tag, reserved3;
        unsigned int ip;
        unsigned short cs, opcode;
        unsigned int dp;
        unsigned short ds, reserved4;
    };
    static_assert(sizeof(X87Environment) == 28);
    unsigned int m_mxcsr{0};
    unsigned short m_x87Control{0};
    unsigned short m_x87Status{0};
    bool m_x87Set{false}; // the control word was changed
#else
    std::fenv_t m_saved{};
#endif
};

} // namespace fft
