#!/bin/sh
# Usage: check_exports.sh Vortelle.so — fails unless the library's dynamic
# symbol table defines exactly EffectMain and PluginDataEntryFunction.
set -eu
got=$(nm -D --defined-only "$1" | awk '{print $3}' | sort | tr '\n' ' ')
want="EffectMain PluginDataEntryFunction "
echo "exported: $got"
[ "$got" = "$want" ] || { echo "expected exactly: $want" >&2; exit 1; }
