// The file formats vortelle writes, in one table: names, extensions, the
// depths and compressions each takes, and whether this build writes it. The
// help, the checks and the writers all read from here, so a build's help
// lists only what it writes.
#pragma once

#include <string>
#include <vector>

namespace vortelle {

enum class FileFormat { kPng, kExr, kTiff, kJpeg, kMp4, kWebm, kMov, kGif };

struct DepthChoice {
  int bits;           // --depth value
  const char* note;   // "half", "float", or ""
};

struct FormatTraits {
  FileFormat format;
  const char* name;                     // for --format and messages: "png"
  std::vector<const char*> extensions;  // ".png"; the first is the usual one
  bool video;                           // written through ffmpeg, from a loop
  std::vector<DepthChoice> depths;      // the default first
  std::vector<const char*> compressions;  // the default first; empty: none to choose
  bool writable;                        // this build writes it
};

// Every format vortelle knows, writable or not in this build, in help order.
const std::vector<FormatTraits>& AllFormats();

// The format of a path's extension (any case), or of a --format name; null
// when unknown.
const FormatTraits* FormatOfPath(const std::string& path);
const FormatTraits* FormatNamed(const std::string& name);

// ".png, .exr, .tif or .jpg": what this build writes, images or videos.
std::string ListExtensions(bool video);

// "png, exr, tiff, jpeg, mp4, ...": the --format names this build takes.
std::string ListFormatNames();

// The words --format, --depth and --compression take in this build, each
// once: formats and compressions in table order, depths from the smallest.
std::vector<std::string> FormatNameWords();
std::vector<std::string> DepthWords();
std::vector<std::string> CompressionWords();

// Help text for --depth and --compression, from the table.
std::string DescribeDepths();
std::string DescribeCompressions();

// Throws UsageError (naming option and value) when the format, as written by
// this build, does not take the depth or compression.
int CheckedDepth(const FormatTraits& format, const std::string& text);
std::string CheckedCompression(const FormatTraits& format, const std::string& text);

}  // namespace vortelle
