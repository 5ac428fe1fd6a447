#!/usr/bin/env python3
"""Whole `vortelle` commands at 1 thread against N, as a user runs them: each command's runs alternate between
the two counts, ROUNDS times, and the table gives the medians and the speed-up (the median of each round's own
ratio). N is every processor this process may run on, so pin it with taskset to choose it. With --against
OLD_VORTELLE, another build's runs take turns with them, and the table gives both builds' times and speed-ups.
    taskset -c 0-12 python3 bench/thread_speedup.py build/default/vortelle [ROUNDS=7] [--against OLD_VORTELLE]"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

# (what, arguments after `vortelle`, whether the count is given as --jobs too)
COMMANDS = [
    ("`render` 3840×2160 TIFF", ["render", "--width", "3840", "--height", "2160", "-o", "{dir}/f.tif"], False),
    ("`render` 3840×2160 PNG", ["render", "--width", "3840", "--height", "2160", "-o", "{dir}/f.png"], False),
    ("`render` 3840×2160 EXR (float)", ["render", "--width", "3840", "--height", "2160", "--depth", "32",
                                         "-o", "{dir}/f.exr"], False),
    ("`render` 7680×4320 TIFF", ["render", "--width", "7680", "--height", "4320", "-o", "{dir}/f.tif"], False),
    ("`loop --frames 48` 1920×1080 PNG", ["loop", "--frames", "48", "-o", "{dir}/l_####.png"], True),
]


def seconds(vortelle, args, threads, jobs, folder):
    command = [vortelle] + [a.format(dir=folder) for a in args] + ["--quiet", "--threads", str(threads)]
    if jobs:
        command += ["--jobs", str(threads)]
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def shown(s):
    return f"{s * 1000:.0f} ms" if s < 1 else f"{s:.2f} s"


def main():
    args = sys.argv[1:]
    against = None
    if "--against" in args:
        at = args.index("--against")
        against = args[at + 1]
        del args[at:at + 2]
    vortelle, rounds = args[0], int(args[1]) if len(args) > 1 else 7
    builds = [vortelle] + ([against] if against else [])
    n = len(os.sched_getaffinity(0))
    print(f"{time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}, {n} processors, load "
          f"{' '.join(open('/proc/loadavg').read().split()[:3])}, {rounds} rounds\n")
    if against:
        print(f"| command | before, 1 thread | before, {n} threads | before, speed-up | 1 thread | {n} threads | speed-up |")
        print("|---|---:|---:|---:|---:|---:|---:|")
    else:
        print(f"| command | 1 thread | {n} threads | speed-up |")
        print("|---|---:|---:|---:|")
    with tempfile.TemporaryDirectory() as folder:
        for what, args_, jobs in COMMANDS:
            times = {build: ([], []) for build in builds}
            for round_ in range(rounds):
                # The builds take turns, the first of each round alternating.
                for build in builds if round_ % 2 == 0 else builds[::-1]:
                    times[build][0].append(seconds(build, args_, 1, jobs, folder))
                    times[build][1].append(seconds(build, args_, n, jobs, folder))
            cells = []
            for build in builds[::-1]:
                one, many = times[build]
                ratio = statistics.median(a / b for a, b in zip(one, many))
                cells += [shown(statistics.median(one)), shown(statistics.median(many)), f"{ratio:.1f}×"]
            print(f"| {what} | {' | '.join(cells)} |", flush=True)
    print(f"\nload after: {' '.join(open('/proc/loadavg').read().split()[:3])}")


if __name__ == "__main__":
    main()
