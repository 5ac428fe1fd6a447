#!/usr/bin/env bash
# The wide kernel instances are compiled with AVX2 or AVX-512 code generation.
# Any inline function or template they share with other translation units
# (same mangled name, a weak code symbol; shared constants are harmless) may be the copy the linker keeps for all
# of them, and then baseline code would run AVX-512 instructions on a CPU
# without them. So every weak symbol a wide object defines must belong to its
# level's own namespace (or be its level's instantiation).
set -euo pipefail
status=0
for object in "$@"; do
  case "$object" in
    *kernel_avx512vbmi.cpp.o*) level=avx512vbmi ;;
    *kernel_avx512.cpp.o*) level=avx512 ;;
    *kernel_avx2.cpp.o*) level=avx2 ;;
    *kernel_sse2.cpp.o*) level=sse2 ;;
    *) continue ;;
  esac
  shared=$(nm -C --defined-only "$object" | awk '$2 == "W"' |
           grep -v -E "vortelle::${level}::" || true)
  if [ -n "$shared" ]; then
    echo "$object shares symbols with other translation units:"
    echo "$shared"
    status=1
  fi
done
[ $status -eq 0 ] && echo "wide kernel objects share no symbols"
exit $status
