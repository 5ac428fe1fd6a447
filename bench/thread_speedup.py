#!/usr/bin/env python3
"""Whole `vortelle` commands at 1 thread against N, as a user runs them: each command's runs alternate between
the two counts, ROUNDS times, and the table gives the medians and the speed-up (the median of each round's own
ratio). N is every processor this process may run on, so pin it with taskset to choose it.
    taskset -c 0-12 python3 bench/thread_speedup.py build/default/vortelle [ROUNDS=7]"""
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
    vortelle, rounds = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 7
    n = len(os.sched_getaffinity(0))
    print(f"{time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}, {n} processors, load "
          f"{' '.join(open('/proc/loadavg').read().split()[:3])}, {rounds} rounds\n")
    print(f"| command | 1 thread | {n} threads | speed-up |")
    print("|---|---:|---:|---:|")
    with tempfile.TemporaryDirectory() as folder:
        for what, args, jobs in COMMANDS:
            one, many = [], []
            for _ in range(rounds):
                one.append(seconds(vortelle, args, 1, jobs, folder))
                many.append(seconds(vortelle, args, n, jobs, folder))
            ratio = statistics.median(a / b for a, b in zip(one, many))
            print(f"| {what} | {shown(statistics.median(one))} | {shown(statistics.median(many))} | {ratio:.1f}× |",
                  flush=True)
    print(f"\nload after: {' '.join(open('/proc/loadavg').read().split()[:3])}")


if __name__ == "__main__":
    main()
