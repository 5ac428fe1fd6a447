// Reading back what vortelle wrote with an independent reader: oiiotool
// (Debian's openimageio-tools), which shares no code with vortelle's
// writers. Its --dumpdata prints every sample: integers as they are stored,
// floats with nine decimals (so within 5e-10 of the value stored).
#pragma once

#include <string>
#include <vector>

namespace vortelle::test {

// The most a float read through --dumpdata can differ from the one stored.
inline constexpr double kPrintedFloatError = 5.1e-10;

struct OiioImage {
  int width = 0;
  int height = 0;
  std::string type;                   // "uint8", "uint16", "half", "float"
  std::string format;                 // "png", "openexr", "tiff", "jpeg"
  std::vector<std::string> channels;  // "Y", or "R", "G", "B", "A"
  std::string compression;            // as oiiotool names it, "" when none is reported
  std::vector<double> samples;        // row by row, channels interleaved, as stored
  double Sample(int x, int y, int channel) const {
    return samples[(static_cast<size_t>(y) * width + x) * channels.size() + channel];
  }
};

// Throws std::runtime_error when oiiotool cannot read the file.
OiioImage ReadWithOiio(const std::string& path);

// The oiiotool program, or "" when it is not installed.
std::string OiiotoolProgram();

}  // namespace vortelle::test
