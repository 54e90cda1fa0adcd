#pragma once

namespace martingale {

// The processor features that the block kernels are built for.
struct cpu_features {
    bool sse4_1 = false;
    bool popcnt = false;
    bool avx2 = false;  // and the operating system saves the 256-bit registers
    bool bmi1 = false;
    bool lzcnt = false;

    // Whether every feature of `needed` is among these.
    constexpr bool include(const cpu_features& needed) const {
        return (sse4_1 || !needed.sse4_1) && (popcnt || !needed.popcnt) && (avx2 || !needed.avx2) &&
               (bmi1 || !needed.bmi1) && (lzcnt || !needed.lzcnt);
    }
};

// What this processor offers; all false on processors other than x86.
cpu_features detect_cpu_features();

}  // namespace martingale
