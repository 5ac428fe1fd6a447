#!/usr/bin/env bash
# The field kernel side by side with the peer noise library, FastNoise2 1.1.1 (MIT licence) with the FastSIMD
# commit it pins (16450da), on one core: the peer is built with its strict float option (no fast-math, no FMA)
# and every x86 level of its dispatch list, then its 4D Perlin and simplex over a uniform 1920×1080 grid
# (peer_grid_bench.cpp) run interleaved with render_bench, and the table is printed (side_by_side_table.py).
#   bash bench/peer/side_by_side.sh PEER RENDER_BENCH [ROUNDS=5] [CPU=1]
# PEER: a folder holding the peer's sources as FastNoise2/ and FastSIMD/; its builds and results go there too
# (nothing of the peer's belongs in this repository). Needs cmake, ninja, g++ and Google Benchmark.
set -euo pipefail
peer=$(cd "${1:?usage: side_by_side.sh PEER RENDER_BENCH [ROUNDS] [CPU]}" && pwd)
render_bench=$(realpath "${2:?usage: side_by_side.sh PEER RENDER_BENCH [ROUNDS] [CPU]}")
rounds=${3:-5}
cpu=${4:-1}
here=$(cd "$(dirname "$0")" && pwd)
for source in FastNoise2/src/CMakeLists.txt FastSIMD/CMakeLists.txt; do
  [ -f "$peer/$source" ] || { echo "side_by_side.sh: no $peer/$source (the peer's sources go in FastNoise2/ and FastSIMD/)" >&2; exit 1; }
done

# Its dispatch list defaults to SSE2, SSE41, AVX2 and AVX512 (with the ARM and WebAssembly sets); named here,
# with SCALAR, so that the build does not depend on that default.
list=$peer/FastNoise2/src/CMakeLists.txt
if ! grep -q 'FEATURE_SETS SCALAR' "$list"; then
  sed -i 's|SOURCES "FastNoise/FastSIMD_Build.inl")|SOURCES "FastNoise/FastSIMD_Build.inl" FEATURE_SETS SCALAR SSE2 SSE41 AVX2 AVX512)|' "$list"
  grep -q 'FEATURE_SETS SCALAR' "$list" || { echo "side_by_side.sh: could not set the peer's dispatch list in $list" >&2; exit 1; }
fi
build=$peer/build-strict
echo "building the peer (strict) in $build" >&2
cmake -S "$peer/FastNoise2" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFASTNOISE2_TOOLS=OFF \
  -DFASTNOISE2_TESTS=OFF -DCPM_FastSIMD_SOURCE="$peer/FastSIMD" -DFASTNOISE2_STRICT_FP=ON \
  "-DCMAKE_CXX_FLAGS=-ffp-contract=off -fno-fast-math" > "$build.log"
cmake --build "$build" -j 4 >> "$build.log"
grid_bench=$peer/peer_grid_bench
g++ -O2 -std=c++17 -DFASTNOISE_STATIC_LIB -DFASTSIMD_STATIC_LIB -I"$peer/FastNoise2/include" \
  -I"$peer/FastSIMD/include" -I"$build/src/fastsimd/FastSIMD_FastNoise/include" "$here/peer_grid_bench.cpp" \
  "$build/Release/lib/libFastNoise.a" -lbenchmark -lpthread -o "$grid_bench"

out=$peer/results/$(date -u +%Y%m%d-%H%M%S)
mkdir -p "$out"
{
  echo "date $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "cpu $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//') (pinned to CPU $cpu)"
  echo "command bash bench/peer/side_by_side.sh PEER $2 $rounds $cpu"
} > "$out/meta.txt"
# Each round runs fresh copies of both programs: on this virtual machine the same bytes run at speeds up to
# 1.8 times apart from one file to another (where the file's pages land), so one copy's figure can be an
# outlier, and the medians over rounds are taken over several placements.
for ((round = 1; round <= rounds; round++)); do
  echo "round $round of $rounds" >&2
  echo "round $round load $(cut -d' ' -f1-3 /proc/loadavg)" >> "$out/meta.txt"
  cp "$render_bench" "$out/render_bench.$round"
  cp "$grid_bench" "$out/peer_grid_bench.$round"
  taskset -c "$cpu" "$out/render_bench.$round" --benchmark_filter='^BM_RenderFrame/[0-9]+/[123]/0/' \
    --benchmark_out="$out/r${round}_vortelle.json" --benchmark_out_format=json > /dev/null
  taskset -c "$cpu" "$out/peer_grid_bench.$round" --benchmark_min_time=0.2 \
    --benchmark_out="$out/r${round}_peer.json" --benchmark_out_format=json > /dev/null
done
rm -f "$out"/render_bench.[0-9]* "$out"/peer_grid_bench.[0-9]*  # kept to the end, so no round reuses another's pages
python3 "$here/side_by_side_table.py" "$out"
