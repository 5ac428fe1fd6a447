#!/usr/bin/env bash
# Runs level_frames natively and, under Wine, its Windows build; both must
# pass on their own (every instance paints the one-lane instance's bytes and
# the pinned frames) and print the same digests.
# Usage: compare_level_frames.sh LINUX_EXE WINDOWS_EXE WINE WINE_PREFIX
set -uo pipefail
linux=$("$1"); linux_status=$?
windows=$(WINEPREFIX="$4" WINEDEBUG=-all "$3" "$2" | tr -d '\r'); windows_status=$?
if [ "$linux_status" != 0 ] || [ "$windows_status" != 0 ]; then
  echo "== Linux build (status $linux_status)"; echo "$linux"
  echo "== Windows build (status $windows_status)"; echo "$windows"
  echo "a build's frames differ between its instances or from the pinned hashes"
  exit 1
fi
if [ "$linux" != "$windows" ]; then
  diff <(echo "$linux") <(echo "$windows") || true
  echo "the Windows build's frames differ from the Linux build's"
  exit 1
fi
echo "$linux"
echo "every instance on both builds: $(echo "$linux" | wc -l) frames identical," \
     "$(echo "$linux" | grep -c ' as pinned$') of them pinned frames as pinned"
