/*
 * Runs oiiotool twice on an image, first for its header and then for its samples, and parses the
 * printed text into an OiioImage. The header has to be read first, because its width, height and
 * channel names give the sample count that the dump is checked against. A missing program, a
 * non-zero exit or a wrong count throws std::runtime_error.
 */
#include "tests/cli/oiio_image.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>

#include "tests/cli/run_vortelle.h"

namespace vortelle::test {

std::string OiiotoolProgram() {
  for (const char* candidate : {"/usr/bin/oiiotool", "/usr/local/bin/oiiotool"})
    if (std::filesystem::exists(candidate)) return candidate;
  return "";
}

OiioImage ReadWithOiio(const std::string& path) {
  const std::string oiiotool = OiiotoolProgram();
  if (oiiotool.empty()) throw std::runtime_error("oiiotool is not installed (openimageio-tools)");
  const RunResult info = RunProgram(oiiotool, {"--info", "-v", path});
  if (info.status != 0) throw std::runtime_error("oiiotool cannot read " + path + ": " + info.err);
  OiioImage image;
  std::istringstream lines(info.out);
  std::string line;
  // Only the first line holding " : " is taken as the header. Once the width is set, later lines
  // fall through to the field tests below.
  while (std::getline(lines, line)) {
    // "a.png :    5 x    3, 1 channel, uint8 png"
    if (const size_t colon = line.find(" : "); colon != std::string::npos && image.width == 0) {
      // For the line above, x takes "x", the height reads 3 and stops at the comma, the first word
      // takes that comma, count takes "1", the second word takes "channel,", and type and format
      // get "uint8" and "png".
      std::istringstream header(line.substr(colon + 3));
      std::string x, count, word;
      header >> image.width >> x >> image.height >> word >> count >> word >> image.type >> image.format;
      continue;
    }
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    const std::string field = line.substr(start);
    if (field.rfind("channel list: ", 0) == 0) {
      std::istringstream names(field.substr(14));
      std::string name;
      while (std::getline(names, name, ',')) image.channels.push_back(name.substr(name.find_first_not_of(' ')));
    } else if (field.rfind("compression: ", 0) == 0) {
      image.compression = field.substr(13);
      if (image.compression.size() >= 2 && image.compression.front() == '"')
        image.compression = image.compression.substr(1, image.compression.size() - 2);
    }
  }
  // PNG and TIFF hold colour and alpha apart: read them so, not premultiplied.
  const RunResult data = RunProgram(oiiotool, {"--iconfig", "oiio:UnassociatedAlpha", "1", "--dumpdata", path});
  if (data.status != 0) throw std::runtime_error("oiiotool cannot read " + path + ": " + data.err);
  std::istringstream pixels(data.out);
  while (std::getline(pixels, line)) {
    // "    Pixel (0, 0): 215 (0.8431373) 12 (0.047)" or "Pixel (0, 0): 0.846543789"
    const size_t colon = line.find("):");
    // Lines without a pixel position carry no samples and are passed over.
    if (line.find("Pixel (") == std::string::npos || colon == std::string::npos) continue;
    std::istringstream values(line.substr(colon + 2));
    std::string token;
    // Integer formats add the same samples as fractions, in parentheses.
    while (values >> token && token[0] != '(') image.samples.push_back(std::stod(token));
  }
  // The cast comes first so that the whole product is computed in size_t. A 5 x 3 image with one
  // channel needs 15 samples.
  const size_t expected = static_cast<size_t>(image.width) * image.height * image.channels.size();
  if (image.samples.size() != expected)
    throw std::runtime_error("oiiotool gave " + std::to_string(image.samples.size()) + " samples for " + path +
                             ", not " + std::to_string(expected));
  return image;
}

}  // namespace vortelle::test
