#!/usr/bin/env python3
"""The frei0r source in its real hosts: ffmpeg, melt and GStreamer paint, from
the words `vortelle frei0r` prints, the gray bytes `vortelle render` and
`vortelle loop` paint. Also: an MLT XML project as Kdenlive and Shotcut write
them, melt's advertised defaults written back, values beyond 0 to 1, NaN and
huge values as hosts pass them on, and the guide's parameter table against
the source's own declarations.

Usage: frei0r_hosts.py VORTELLE FREI0R_DIR GUIDE TEST
A host that is not installed makes its test skip (exit 77) with the reason."""
import ctypes
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

VORTELLE, FREI0R_DIR, GUIDE, TEST = sys.argv[1:5]
W, H = 320, 180  # a multiple of 16: ffmpeg shears other widths
ENV = dict(os.environ, FREI0R_PATH=FREI0R_DIR, MLT_REPOSITORY_DENY="", HOME=tempfile.mkdtemp())
SKIP = 77

# Effect options for render/loop, each also given to `vortelle frei0r`.
SETTINGS = [
    [],
    ["--flow-type", "Swirl", "--random-seed", "42", "--contrast", "2.5"],
    ["--flow-type", "Turbulence", "--flow-angle", "30", "--animation-phase", "200", "--flow-strength", "7.3"],
    ["--scale", "3.7", "--base-noise-scale", "0.6", "--flow-scale", "12", "--maximum-sharpness", "0.33",
     "--sharpness-density", "0.9", "--sharpness-map-scale", "55"],
    ["--offset", "400,-300", "--flow-angle", "-725.5"],  # beyond the frame; beyond a turn
]
IN_RANGE = SETTINGS[:4]  # GStreamer takes frei0r values 0 to 1 only
LOOP = ["--frames", "50", "--fps", "25"]
LOOP_FRAME = 7


def run(args, **kw):
    result = subprocess.run(args, capture_output=True, env=ENV, timeout=120, **kw)
    if result.returncode != 0:
        raise SystemExit("FAILED: %s\n%s" % (shlex.join(args), result.stderr.decode(errors="replace")[-2000:]))
    return result


def gray_of_png(path):
    return run(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "gray", "-"]).stdout


def reference(tmp, options, frame=None):
    out = os.path.join(tmp, "ref.png")
    if frame is None:
        run([VORTELLE, "render", "--width", str(W), "--height", str(H), "--quiet", "-o", out] + options)
        return gray_of_png(out)
    pattern = os.path.join(tmp, "loop_##.png")
    if "--fps" in options:  # the rate of a video: frame files have none
        at = options.index("--fps")
        options = options[:at] + options[at + 2:]
    run([VORTELLE, "loop", "--width", str(W), "--height", str(H), "--quiet", "--range", str(frame), "-o", pattern]
        + options)
    return gray_of_png(pattern.replace("##", "%02d" % frame))


def words(host, options, size=(W, H)):
    out = run([VORTELLE, "frei0r", "--host", host, "--width", str(size[0]), "--height", str(size[1])] + options)
    lines = out.stdout.decode().splitlines()
    assert len(lines) == 1, lines
    return shlex.split(lines[0])


def last_frame_gray(raw, what):
    size = W * H * 4
    assert len(raw) >= size and len(raw) % size == 0, "%s: %d bytes" % (what, len(raw))
    rgba = raw[-size:]
    assert rgba[0::4] == rgba[1::4] == rgba[2::4], what + ": red, green and blue differ"
    assert rgba[3::4] == b"\xff" * (W * H), what + ": alpha is not 255"
    return rgba[0::4]


def expect_same(got, want, what):
    differ = sum(1 for a, b in zip(got, want) if a != b)
    assert len(got) == len(want) and differ == 0, "%s: %d of %d gray bytes differ" % (what, differ, len(want))


def ffmpeg_frames(argument, count):
    return run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", argument, "-frames:v", str(count),
                "-f", "rawvideo", "-pix_fmt", "rgba", "-"]).stdout


def profile(tmp, rate):
    # melt 7.12 crashes on a profile without a description line.
    path = os.path.join(tmp, "profile")
    with open(path, "w") as f:
        f.write("description=Vortelle test\nframe_rate_num=%d\nframe_rate_den=1\nwidth=%d\nheight=%d\n"
                "progressive=1\nsample_aspect_num=1\nsample_aspect_den=1\ndisplay_aspect_num=%d\n"
                "display_aspect_den=%d\ncolorspace=709\n" % (rate, W, H, W, H))
    return path


def melt_frames(tmp, producer, last, rate=25, extra=()):
    out = os.path.join(tmp, "melt.rgba")
    run(["melt", "-silent", "-profile", profile(tmp, rate)] + producer + ["out=%d" % last] + list(extra) +
        ["-consumer", "avformat:" + out, "f=rawvideo", "vcodec=rawvideo", "pix_fmt=rgba"])
    with open(out, "rb") as f:
        return f.read()


def gst_frames(tmp, element_words, count):
    out = os.path.join(tmp, "gst.rgba")
    bang = element_words.index("!")
    run(["gst-launch-1.0", "-q"] + element_words[:bang] + ["num-buffers=%d" % count] + element_words[bang:] +
        ["!", "filesink", "location=" + out])
    with open(out, "rb") as f:
        return f.read()


def need(*programs):
    missing = [p for p in programs if shutil.which(p) is None]
    if missing:
        print("SKIP: %s not installed (scripts/setup installs it)" % ", ".join(missing))
        sys.exit(SKIP)


def test_ffmpeg(tmp):
    need("ffmpeg")
    for options in SETTINGS:
        [argument] = words("ffmpeg", options)
        expect_same(last_frame_gray(ffmpeg_frames(argument, 1), "ffmpeg"), reference(tmp, options),
                    "ffmpeg " + shlex.join(options))
    for rate in ("25", "30"):  # 30: ffmpeg's whole milliseconds (33, 67) round to the frame
        loop = ["--frames", "50", "--fps", rate, "--flow-type", "Swirl"]
        [argument] = words("ffmpeg", loop)
        expect_same(last_frame_gray(ffmpeg_frames(argument, LOOP_FRAME + 1), "ffmpeg loop"),
                    reference(tmp, loop, LOOP_FRAME), "ffmpeg loop at %s fps, frame %d" % (rate, LOOP_FRAME))
    # Huge and NaN values as ffmpeg passes them on: held to the range, or the default.
    [argument] = words("ffmpeg", [])
    params = argument.split("filter_params=")[1].split("|")
    params[2], params[11] = "1e300", "nan"  # Scale, Contrast
    held = argument.split("filter_params=")[0] + "filter_params=" + "|".join(params)
    expect_same(last_frame_gray(ffmpeg_frames(held, 1), "ffmpeg"), reference(tmp, ["--scale", "100"]),
                "ffmpeg Scale 1e300 and Contrast NaN")
    # Widths ffmpeg shears are warned about.
    warned = run([VORTELLE, "frei0r", "--host", "ffmpeg", "--width", "321", "--height", "180"])
    assert b"multiple of 16" in warned.stderr, warned.stderr


def test_melt(tmp):
    need("melt", "ffmpeg")
    for options in SETTINGS:
        expect_same(last_frame_gray(melt_frames(tmp, words("melt", options), 0), "melt"), reference(tmp, options),
                    "melt " + shlex.join(options))
    expect_same(last_frame_gray(melt_frames(tmp, words("melt", LOOP), LOOP_FRAME), "melt loop"),
                reference(tmp, LOOP, LOOP_FRAME), "melt loop frame %d" % LOOP_FRAME)
    # Values MLT passes on raw, as the table maps them.
    mapped = [
        (["Scale=1e300", "Contrast=nan"], ["--scale", "100"]),
        (["Flow Type=7", "Random Seed=-5"], ["--flow-type", "Turbulence"]),
        (["Offset X=-1e300", "Flow Angle=inf"], ["--offset", "-32767,0", "--flow-angle", "32407"]),
        (["Loop Frames=nan", "Loop Frame Rate=-inf", "Animation Phase=-0.25"], ["--animation-phase", "-90"]),
    ]
    for given, options in mapped:
        producer = ["frei0r.vortelle"] + given
        expect_same(last_frame_gray(melt_frames(tmp, producer, 0), "melt"), reference(tmp, options),
                    "melt " + shlex.join(given))
    # threads=N calls one instance from N threads at once: the picture is
    # wrong (N squashed copies, a host fault) but nothing crashes.
    last_frame_gray(melt_frames(tmp, ["frei0r.vortelle", "threads=3"], 2), "melt threads=3")


def test_melt_query(tmp):
    need("melt", "ffmpeg")
    text = run(["melt", "-query", "producer=frei0r.vortelle"]).stdout.decode()
    blocks = text.split("- identifier:")[1:]
    found = [(re.search(r"title: (.+)", b).group(1).strip(), re.search(r"default: (\S+)", b).group(1)) for b in blocks]
    names = [name for name, _ in found]
    assert names[:2] == ["Offset X", "Offset Y"] and "Animation Phase" in names and "Loop Frames" in names, text
    # Every default, written back as melt prints it, paints the default picture.
    producer = ["frei0r.vortelle"] + ["%s=%s" % (name, value) for name, value in found]
    expect_same(last_frame_gray(melt_frames(tmp, producer, 0), "melt"), reference(tmp, []),
                "melt's advertised defaults written back")


MLT_PROJECT = """<?xml version="1.0" encoding="utf-8"?>
<mlt LC_NUMERIC="C" version="7.12.0" title="Vortelle clip" producer="main_bin">
  <profile description="320x180 25 fps" width="{w}" height="{h}" progressive="1" sample_aspect_num="1"
           sample_aspect_den="1" display_aspect_num="16" display_aspect_den="9" frame_rate_num="25"
           frame_rate_den="1" colorspace="709"/>
  <producer id="producer0" in="00:00:00.000" out="00:00:01.960">
    <property name="length">50</property>
    <property name="eof">pause</property>
    <property name="mlt_service">frei0r.vortelle</property>
    <property name="kdenlive:clipname">Vortelle</property>
    <property name="shotcut:caption">Vortelle</property>
{properties}
  </producer>
  <playlist id="main_bin">
    <property name="xml_retain">1</property>
    <entry producer="producer0" in="00:00:00.000" out="00:00:01.960"/>
  </playlist>
  <playlist id="playlist0">
    <entry producer="producer0" in="0" out="{k}"/>
  </playlist>
  <tractor id="tractor0" in="0" out="{k}">
    <track producer="playlist0"/>
  </tractor>
</mlt>
"""


def test_mlt_project(tmp):
    need("melt", "ffmpeg")
    options = ["--flow-type", "Swirl", "--random-seed", "7", "--offset", "40,20"] + LOOP
    properties = "\n".join('    <property name="%s">%s</property>' % tuple(w.split("=", 1))
                           for w in words("melt", options)[1:])
    project = os.path.join(tmp, "vortelle.mlt")
    with open(project, "w") as f:
        f.write(MLT_PROJECT.format(w=W, h=H, k=LOOP_FRAME, properties=properties))
    out = os.path.join(tmp, "project.rgba")
    run(["melt", "-silent", project, "-consumer", "avformat:" + out, "f=rawvideo", "vcodec=rawvideo", "pix_fmt=rgba"])
    with open(out, "rb") as f:
        raw = f.read()
    expect_same(last_frame_gray(raw, "MLT project"), reference(tmp, options, LOOP_FRAME),
                "an MLT project's clip at frame %d" % LOOP_FRAME)


def test_gstreamer(tmp):
    need("gst-launch-1.0", "gst-inspect-1.0", "ffmpeg")
    if run(["gst-inspect-1.0", "frei0r-src-vortelle"], check=False).returncode != 0:
        print("SKIP: GStreamer has no frei0r-src-vortelle (gstreamer1.0-plugins-bad carries its frei0r plug-in)")
        sys.exit(SKIP)
    for options in IN_RANGE:
        expect_same(last_frame_gray(gst_frames(tmp, words("gstreamer", options), 1), "gstreamer"),
                    reference(tmp, options), "gstreamer " + shlex.join(options))
    expect_same(last_frame_gray(gst_frames(tmp, words("gstreamer", LOOP), LOOP_FRAME + 1), "gstreamer loop"),
                reference(tmp, LOOP, LOOP_FRAME), "gstreamer loop frame %d" % LOOP_FRAME)
    refused = subprocess.run([VORTELLE, "frei0r", "--host", "gstreamer"] + SETTINGS[4], capture_output=True)
    assert refused.returncode == 2 and b"0 to 1 only" in refused.stderr, refused.stderr


def test_guide_table(tmp):
    """The guide's table is the source's own declarations, row for row."""
    lib = ctypes.CDLL(os.path.join(FREI0R_DIR, "vortelle.so"))

    class PluginInfo(ctypes.Structure):
        _fields_ = [("name", ctypes.c_char_p), ("author", ctypes.c_char_p), ("plugin_type", ctypes.c_int),
                    ("color_model", ctypes.c_int), ("frei0r_version", ctypes.c_int),
                    ("major_version", ctypes.c_int), ("minor_version", ctypes.c_int),
                    ("num_params", ctypes.c_int), ("explanation", ctypes.c_char_p)]

    class ParamInfo(ctypes.Structure):
        _fields_ = [("name", ctypes.c_char_p), ("type", ctypes.c_int), ("explanation", ctypes.c_char_p)]

    lib.f0r_construct.restype = ctypes.c_void_p
    lib.f0r_construct.argtypes = [ctypes.c_uint, ctypes.c_uint]
    lib.f0r_get_param_value.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int]
    lib.f0r_destruct.argtypes = [ctypes.c_void_p]
    info = PluginInfo()
    lib.f0r_get_plugin_info(ctypes.byref(info))
    instance = lib.f0r_construct(W, H)
    rows = []
    for i in range(info.num_params):
        p = ParamInfo()
        lib.f0r_get_param_info(ctypes.byref(p), i)
        value = ctypes.c_double()
        lib.f0r_get_param_value(instance, ctypes.byref(value), i)
        default = ("y" if value.value else "n") if p.type == 0 else repr(value.value).removesuffix(".0")
        rows.append("| %d | %s | %s | %s | %s |" % (i, p.name.decode(), p.name.decode().lower().replace(" ", "-"),
                                                    default, p.explanation.decode()))
    lib.f0r_destruct(instance)
    with open(GUIDE) as f:
        guide = f.read()
    header = "| # | Name (ffmpeg, MLT) | GStreamer property | Default | What it sets |\n|--:|:--|:--|:--|:--|\n"
    assert header in guide, "docs/guide.md has no frei0r table"
    listed = guide.split(header, 1)[1].split("\n\n", 1)[0].splitlines()
    assert listed == rows, "docs/guide.md's frei0r table should be:\n" + "\n".join(rows)


if __name__ == "__main__":
    with tempfile.TemporaryDirectory() as tmp:
        globals()["test_" + TEST](tmp)
    print("ok")
