"""Runs the plug-in probe on both builds, the Linux library natively and the
Windows .aex under Wine, and compares what the two answered.

The reports (registration, global setup, the parameter records byte for byte,
about, smart pre-render, every render's result) must match exactly. Under the
Windows loader the PiPL resource must be the expected 286 bytes and carry the
flag words that global setup writes. The frames are the pinned ones, which
each probe checks against its pinned hash; here they are compared pixel by pixel:
the summary says whether they are bit-identical and, where not, where and by
how much they differ; differences above the stated tolerance fail.

Exit status 0 when everything holds."""
import argparse
import array
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pipl_expected  # noqa: E402

PADDING = 0xCD  # the probe's fill for bytes past each row's last pixel

# Channel type and the largest difference tolerated, per pixel format.
FORMATS = {"ARGB32": ("B", 1), "ARGB64": ("H", 1), "ARGB128": ("f", 1e-5)}


def run_probe(command, out_dir, env=None):
    os.makedirs(out_dir)
    result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=900)
    if result.returncode != 0:
        sys.exit("probe failed (%d): %s\n%s%s" % (result.returncode, " ".join(command),
                                                  result.stdout, result.stderr))
    with open(os.path.join(out_dir, "report.txt")) as f:
        return f.read().splitlines()


def wine_path(path):
    # A fresh Wine prefix maps the Unix root to drive Z:.
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def fields(line):
    return dict(item.split("=", 1) for item in line.split()[1:] if "=" in item)


def compare_frame(name, info, linux_dir, windows_dir):
    """Returns (problems, summary) for one frame."""
    width, height, rowbytes = (int(info[k]) for k in ("width", "height", "rowbytes"))
    kind, tolerance = FORMATS[info["format"]]
    size = array.array(kind).itemsize
    pixel_bytes = width * 4 * size
    frames = []
    problems = []
    for where, directory in (("linux", linux_dir), ("windows", windows_dir)):
        with open(os.path.join(directory, info["file"]), "rb") as f:
            data = f.read()
        if len(data) != rowbytes * height:
            return ["%s: %s frame has %d bytes" % (name, where, len(data))], ""
        channels = array.array(kind)
        for row in range(height):
            start = row * rowbytes
            channels.frombytes(data[start:start + pixel_bytes])
            if any(b != PADDING for b in data[start + pixel_bytes:start + rowbytes]):
                problems.append("%s: %s build wrote into the padding of row %d" % (name, where, row))
        frames.append(channels)
    linux, windows = frames
    differing, worst, worst_at = 0, 0.0, None
    for index, (a, b) in enumerate(zip(linux, windows)):
        if a != b and not (a != a and b != b):
            differing += 1
            diff = abs(a - b) if a == a and b == b else float("inf")
            if diff > worst:
                worst = diff
                pixel = index // 4
                worst_at = (pixel % width, pixel // width, "ARGB"[index % 4], a, b)
    total = len(linux)
    if differing == 0:
        return problems, "%s: bit-identical (%d channels)" % (name, total)
    x, y, channel, a, b = worst_at
    summary = ("%s: %d of %d channels differ; largest difference %g at pixel (%d, %d) %s: "
               "linux %r, windows %r" % (name, differing, total, worst, x, y, channel, a, b))
    if worst > tolerance:
        problems.append("%s exceeds the tolerance %g" % (summary, tolerance))
    return problems, summary


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--linux-probe", required=True)
    parser.add_argument("--linux-plugin", required=True)
    parser.add_argument("--windows-probe", required=True)
    parser.add_argument("--windows-plugin", required=True)
    parser.add_argument("--wine", required=True)
    parser.add_argument("--work", required=True, help="scratch directory (recreated)")
    parser.add_argument("--wine-prefix", required=True, help="kept between runs")
    parser.add_argument("--identical", action="store_true",
                        help="require bit-identical frames (no tolerance)")
    args = parser.parse_args()

    for path in (args.linux_probe, args.linux_plugin, args.windows_probe, args.windows_plugin):
        if not os.path.isfile(path):
            sys.exit("missing: %s (build the Windows build with: cmake --preset windows && "
                     "cmake --build build/windows)" % path)
    if args.identical:
        for key, (kind, _) in FORMATS.items():
            FORMATS[key] = (kind, 0)

    shutil.rmtree(args.work, ignore_errors=True)
    linux_dir = os.path.join(args.work, "linux")
    windows_dir = os.path.join(args.work, "windows")
    linux_report = run_probe([args.linux_probe, args.linux_plugin, linux_dir], linux_dir)

    env = dict(os.environ)
    env.update(WINEPREFIX=os.path.abspath(args.wine_prefix), WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree=;mshtml=")  # no Mono/Gecko installer prompts
    env.pop("DISPLAY", None)
    windows_report = run_probe([args.wine, args.windows_probe, wine_path(args.windows_plugin),
                                wine_path(windows_dir)], windows_dir, env)

    problems = []

    # The property list, as the Windows loader hands it out.
    pipl_lines = [l for l in windows_report if l.startswith("pipl ")]
    windows_report = [l for l in windows_report if not l.startswith("pipl ")]
    global_setup = [fields(l) for l in windows_report if l.startswith("global_setup ")]
    if not pipl_lines:
        problems.append("FindResourceEx found no PIPL 16000 (language 1033) in the .aex")
    else:
        with open(os.path.join(windows_dir, "pipl.bin"), "rb") as f:
            pipl = f.read()
        if pipl != pipl_expected.expected_pipl():
            problems.append("the PiPL read through the loader differs from the expected 286 bytes")
        out_flags, out_flags2 = pipl_expected.flag_words(pipl)
        if not global_setup or (int(global_setup[0]["out_flags"], 16),
                                int(global_setup[0]["out_flags2"], 16)) != (out_flags, out_flags2):
            problems.append("PiPL flag words 0x%08x/0x%08x differ from global setup's %s"
                            % (out_flags or 0, out_flags2 or 0, global_setup))
        else:
            print("PiPL under the Windows loader: %d bytes as expected, flag words "
                  "0x%08x 0x%08x equal global setup's" % (len(pipl), out_flags, out_flags2))

    # Every answer, line by line.
    if windows_report != linux_report:
        for a, b in zip(linux_report, windows_report):
            if a != b:
                problems.append("answers differ:\n  linux:   %s\n  windows: %s" % (a, b))
        if len(linux_report) != len(windows_report):
            problems.append("the reports have %d and %d lines"
                            % (len(linux_report), len(windows_report)))
    else:
        print("answers: all %d report lines identical" % len(linux_report))

    # The frames.
    identical = True
    frame_lines = [l for l in linux_report if l.startswith("frame ")]
    for line in frame_lines:
        info = fields(line)
        name = "%s/%s" % (line.split()[1], info["format"])
        frame_problems, summary = compare_frame(name, info, linux_dir, windows_dir)
        identical = identical and "bit-identical" in summary
        problems += frame_problems
        print(summary)
    print("frames: %s" % ("all %d bit-identical" % len(frame_lines) if identical
                          else "NOT bit-identical (see above)"))

    if problems:
        print("\n".join(["FAILED:"] + problems))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
