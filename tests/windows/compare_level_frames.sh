#!/usr/bin/env bash
# Runs level_frames natively and, under Wine, its Windows build; both must
# pass on their own and print the same digests.
# Usage: compare_level_frames.sh LINUX_EXE WINDOWS_EXE WINE WINE_PREFIX
set -euo pipefail
linux=$("$1")
windows=$(WINEPREFIX="$4" WINEDEBUG=-all "$3" "$2" | tr -d '\r')
if [ "$linux" != "$windows" ]; then
  diff <(echo "$linux") <(echo "$windows") || true
  echo "the Windows build's frames differ from the Linux build's"
  exit 1
fi
echo "$linux"
echo "every instance on both builds: $(echo "$linux" | wc -l) frames identical"
