#include "simulation/kernels/cpu_features.h"

#include "reporting/vocabulary/instruction_sets.h"

#if MARTINGALE_HAS_X86_KERNELS
#include <cpuid.h>
#endif

namespace martingale {

cpu_features detect_cpu_features() {
    cpu_features features;
#if MARTINGALE_HAS_X86_KERNELS
    // The compiler's own test knows whether the system saves the AVX registers, but
    // clang cannot ask it about LZCNT, so that one comes from CPUID directly.
    __builtin_cpu_init();
    features.sse4_1 = __builtin_cpu_supports("sse4.1");
    features.popcnt = __builtin_cpu_supports("popcnt");
    features.avx2 = __builtin_cpu_supports("avx2");
    features.bmi1 = __builtin_cpu_supports("bmi");
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    features.lzcnt = __get_cpuid(0x8000'0001u, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_LZCNT) != 0;
#endif
    return features;
}

}  // namespace martingale
