// EXR through OpenEXR: 32-bit float channels, so float frames keep every bit
// and 8- and 16-bit frames keep their values exactly (value / 255 or / 32768).
// One "Y" channel when the frame is opaque gray, R, G, B and A otherwise.
#include <vector>

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfOutputFile.h>

#include "cli/image_output.h"
#include "cli/image_pixels.h"
#include "host_library/host_error.h"

namespace vortelle {

void WriteExr(const std::string& path, const PixelFrame& frame) {
  const bool gray = IsOpaqueGray(frame);
  struct Channel {
    const char* name;
    int index;  // in the ARGB pixel
  };
  const std::vector<Channel> channels =
      gray ? std::vector<Channel>{{"Y", 1}} : std::vector<Channel>{{"R", 1}, {"G", 2}, {"B", 3}, {"A", 0}};

  const size_t pixels = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  std::vector<std::vector<float>> planes(channels.size(), std::vector<float>(pixels));
  for (size_t c = 0; c < channels.size(); ++c) {
    float* out = planes[c].data();
    for (int32_t y = 0; y < frame.height; ++y)
      for (int32_t x = 0; x < frame.width; ++x) *out++ = ChannelAsFloat(frame, x, y, channels[c].index);
  }

  try {
    Imf::Header header(frame.width, frame.height);
    header.compression() = Imf::ZIP_COMPRESSION;
    Imf::FrameBuffer buffer;
    for (size_t c = 0; c < channels.size(); ++c) {
      header.channels().insert(channels[c].name, Imf::Channel(Imf::FLOAT));
      buffer.insert(channels[c].name, Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(planes[c].data()),
                                                 sizeof(float), sizeof(float) * static_cast<size_t>(frame.width)));
    }
    Imf::OutputFile file(path.c_str(), header);
    file.setFrameBuffer(buffer);
    file.writePixels(frame.height);
  } catch (const std::exception& error) {
    throw HostError("cannot write EXR " + path + ": " + error.what());
  }
}

}  // namespace vortelle
