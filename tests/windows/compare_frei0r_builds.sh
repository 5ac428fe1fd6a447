#!/usr/bin/env bash
# vortelle.dll under Wine paints vortelle.so's bytes: the default frame, a
# setting away from every default with a loop frame, values beyond 0 to 1 and
# NaN, and one instance painted from four threads at once (as MLT's threads=4).
# Usage: compare_frei0r_builds.sh LINUX_PROBE LINUX_SO WINDOWS_PROBE WINDOWS_DLL WINE WINE_PREFIX
set -uo pipefail
linux_probe=$1 so=$2 windows_probe=$3 dll=$4 wine=$5 prefix=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dll_path="Z:${dll//\//\\}"
cases=(
  "320 180 0"
  "336 200 0.28 0=0.125 1=-0.5 2=0.037 3=0.006 4=0.5 5=0.1 6=0.073 7=0.12 8=0.33 9=0.9 10=0.55 11=0.5 12=0.0042 13=0.3 14=0.005 15=0.025"
  "64 48 40 2=1e300 4=7 11=nan 12=-5 5=inf 14=0.003 15=0.03 16=1"
  "320 180 0 --concurrent 4 4=1"
)
status=0
for i in "${!cases[@]}"; do
  read -r -a words <<< "${cases[$i]}"
  "$linux_probe" "$so" "$work/linux$i.rgba" "${words[@]}" || { echo "case $i: the Linux probe failed"; status=1; continue; }
  (cd "$work" && WINEPREFIX="$prefix" WINEDEBUG=-all "$wine" "$windows_probe" "$dll_path" "windows$i.rgba" "${words[@]}") ||
    { echo "case $i: the Windows probe failed"; status=1; continue; }
  if ! cmp -s "$work/linux$i.rgba" "$work/windows$i.rgba"; then
    echo "case $i (${cases[$i]}): vortelle.dll's bytes differ from vortelle.so's"
    status=1
  fi
done
[ "$status" = 0 ] && echo "${#cases[@]} frames identical on both builds"
exit "$status"
