// Kernel pieces are inlined whatever their size: a call would pass the lane
// values through memory and keep the compiler from interleaving the pieces.
#pragma once

#define VORTELLE_INLINE [[gnu::always_inline]] inline
// For lambdas, after the parameter list.
#define VORTELLE_INLINE_LAMBDA __attribute__((always_inline))
