#pragma once

// What this build may use of the processor.
//
// MARTINGALE_HAS_X86_KERNELS: on x86, the block kernels for later instruction sets are
// compiled in, each through a target attribute, and the program picks one at run time
// by what the processor offers.
//
// MARTINGALE_HAS_SSE2: the compiler may use SSE2 anywhere, as it may on every x86-64
// processor, so code written in SSE2 lanes runs with no check at run time.
#if defined(__x86_64__) || defined(__i386__)
#define MARTINGALE_HAS_X86_KERNELS 1
#endif

#if defined(__SSE2__)
#define MARTINGALE_HAS_SSE2 1
#endif
