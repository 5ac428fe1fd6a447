#!/usr/bin/env bash
# The wide kernel instances are compiled with AVX2 or AVX-512 code generation.
# Any inline function or template they share with other translation units
# (same mangled name, a weak code symbol; shared constants are harmless) may be
# the copy the linker keeps for all of them, and then baseline code would run
# AVX-512 instructions on a CPU without them. So every weak symbol the object
# of a wide level defines must belong to the level's own namespace (or be its
# level's instantiation).
# Usage: check_level_symbols.sh [--namespace-prefix=P] WIDE_LEVELS OBJECT...
#   P: what the levels' namespaces start with (the tests' emulated builds of
#   kernel_<level>.cpp define vortelle::emulated_<level>);
#   WIDE_LEVELS: the levels compiled with their own flags, comma-separated;
#   OBJECT: the library's objects, kernel_<level>.cpp.o among them.
set -euo pipefail
prefix=""
if [[ $1 == --namespace-prefix=* ]]; then
  prefix=${1#--namespace-prefix=}
  shift
fi
IFS=, read -r -a wide <<< "$1"
shift
status=0
checked=0
for object in "$@"; do
  file=$(basename "$object")
  case "$file" in kernel_*.cpp.o | kernel_*.cpp.obj) ;; *) continue ;; esac
  level=${file#kernel_}
  level=${level%%.cpp.*}
  [[ " ${wide[*]} " == *" $level "* ]] || continue
  checked=$((checked + 1))
  symbols=$(nm -C --defined-only "$object")  # a missing object ends the check
  shared=$(awk '$2 == "W"' <<< "$symbols" | grep -v -E "vortelle::${prefix}${level}::" || true)
  if [ -n "$shared" ]; then
    echo "$object shares symbols with other translation units:"
    echo "$shared"
    status=1
  fi
done
if [ "$checked" -ne "${#wide[@]}" ]; then
  echo "found $checked objects for the ${#wide[@]} wide levels (${wide[*]})"
  exit 1
fi
[ $status -eq 0 ] && echo "the objects of the wide levels (${wide[*]}) share no symbols"
exit $status
