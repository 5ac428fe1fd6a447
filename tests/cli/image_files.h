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

}  // namespace vortelle::test
