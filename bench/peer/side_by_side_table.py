"""The side-by-side table from side_by_side.sh's results folder: for each kernel level, render_bench's ns per
pixel (8-bit, 1920×1080; medians of the rounds), the peer's cost of the three 4D noises a pixel needs (two
Perlin, one simplex) at the matching feature set, and the ratios, each the median of the rounds' own ratios."""
import glob
import json
import re
import statistics
import sys

# Each level against the peer's feature set of the same instructions (it has no VBMI set).
PEER_SET = {"scalar": "SCALAR", "sse2": "SSE2", "sse41": "SSE41", "avx2": "AVX2", "avx512": "AVX512",
            "avx512vbmi": "AVX512"}
FLOWS = ("Directional", "Swirl", "Turbulence")


def rounds(folder, kind):
    """{round: {name: value}}, name (level, flow) for ours and (set, noise) for the peer's."""
    found = {}
    for path in glob.glob(f"{folder}/r*_{kind}.json"):
        n = int(re.search(r"/r(\d+)_", path).group(1))
        values = found.setdefault(n, {})
        for b in json.load(open(path))["benchmarks"]:
            if b.get("error_occurred"):
                continue
            if kind == "vortelle":
                level, flow = b["label"].split()[:2]
                value = b["ns_per_pixel"]
                values[(level, flow)] = value * 1e9 if value < 1e-3 else value  # as the counter is printed
            else:
                feature_set, noise = b["label"].split()
                values[(feature_set, noise)] = b["ns_per_sample"]
    return found


def main(folder):
    ours, peer = rounds(folder, "vortelle"), rounds(folder, "peer")
    both = sorted(set(ours) & set(peer))
    if not both:
        sys.exit(f"side_by_side_table.py: no complete round in {folder}")
    print(open(f"{folder}/meta.txt").read().split("\nround")[0])
    print(f"{len(both)} rounds\n")
    print("| level | Directional ns | Swirl ns | Turbulence ns | peer, 3 noises (strict) ns "
          "| Dir / peer | Turb / peer | Swirl / Dir |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|")
    levels = [level for level, flow in ours[both[0]] if flow == "Directional"]
    for level in levels:
        feature_set = PEER_SET.get(level)
        def peer_cost(r):
            values = peer[r]
            return 2 * values[(feature_set, "Perlin4D")] + values[(feature_set, "Simplex4D")]
        def median(fn):
            return statistics.median(fn(r) for r in both)
        ns = {flow: median(lambda r: ours[r][(level, flow)]) for flow in FLOWS}
        swirl_dir = median(lambda r: ours[r][(level, "Swirl")] / ours[r][(level, "Directional")])
        if feature_set is None or (feature_set, "Perlin4D") not in peer[both[0]]:
            cells = ["–", "–", "–"]
        else:
            cells = [f"{median(peer_cost):.2f}",
                     f"{median(lambda r: ours[r][(level, 'Directional')] / peer_cost(r)):.2f}",
                     f"{median(lambda r: ours[r][(level, 'Turbulence')] / peer_cost(r)):.2f}"]
        print(f"| {level} | {ns['Directional']:.2f} | {ns['Swirl']:.2f} | {ns['Turbulence']:.2f} | "
              + " | ".join(cells) + f" | {swirl_dir:.2f} |")


if __name__ == "__main__":
    main(sys.argv[1])
