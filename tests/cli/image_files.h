// Reading back what vortelle wrote, with the same libraries it writes with.
#pragma once

#include <string>
#include <vector>

namespace vortelle::test {

struct Image {
  int width = 0;
  int height = 0;
  int bitDepth = 0;                   // PNG: 8 or 16; EXR: 32
  std::vector<std::string> channels;  // "Y", or "R", "G", "B", "A"
  std::vector<double> samples;        // row by row, channels interleaved
};

// Throws std::runtime_error when the file cannot be read.
Image ReadPng(const std::string& path);
Image ReadExr(const std::string& path);
Image ReadImage(const std::string& path);  // by extension

// A compressed TIFF's Predictor tag, read with libtiff: 1 none (also when
// absent), 2 horizontal differencing, 3 floating point. Throws
// std::runtime_error when the file cannot be read or is not compressed.
int TiffPredictor(const std::string& path);

}  // namespace vortelle::test
