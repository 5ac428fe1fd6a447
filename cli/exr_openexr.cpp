// EXR through OpenEXR: 32-bit float channels (float frames keep every bit,
// 8- and 16-bit frames keep their levels exactly, as value / 255 or / 32768)
// or half floats, rounded once from the float frame. One "Y" channel when
// the frame is opaque gray, R, G, B and A otherwise. Chunks are compressed
// on OpenEXR's thread pool, which vortelle sizes to the processor.
#include <cerrno>
#include <cstring>
#include <vector>

#include <Imath/half.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfThreading.h>

#include "cli/cli_error.h"
#include "cli/image_output.h"
#include "cli/image_pixels.h"

namespace vortelle {
namespace {

// OpenEXR's output stream over an open file.
class FileStream : public Imf::OStream {
 public:
  explicit FileStream(std::FILE* file) : Imf::OStream("output"), file_(file) {}
  void write(const char data[], int count) override {
    if (std::fwrite(data, 1, static_cast<size_t>(count), file_) != static_cast<size_t>(count))
      throw CliError(std::strerror(errno));
  }
  uint64_t tellp() override { return static_cast<uint64_t>(ftello(file_)); }
  void seekp(uint64_t position) override {
    if (fseeko(file_, static_cast<off_t>(position), SEEK_SET) != 0)
      throw CliError(std::strerror(errno));
  }

 private:
  std::FILE* file_;
};

Imf::Compression CompressionNamed(const std::string& name) {
  if (name == "none") return Imf::NO_COMPRESSION;
  if (name == "piz") return Imf::PIZ_COMPRESSION;
  if (name == "dwaa") return Imf::DWAA_COMPRESSION;
  return Imf::ZIP_COMPRESSION;
}

}  // namespace

void WriteExr(std::FILE* file, const PixelFrame& frame, bool half, const std::string& compression) {
  const bool gray = IsOpaqueGray(frame);
  struct Channel {
    const char* name;
    int index;  // in the ARGB pixel
  };
  const std::vector<Channel> channels =
      gray ? std::vector<Channel>{{"Y", 1}} : std::vector<Channel>{{"R", 1}, {"G", 2}, {"B", 3}, {"A", 0}};

  const size_t pixels = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
  const size_t sampleBytes = half ? sizeof(Imath::half) : sizeof(float);
  std::vector<std::vector<char>> planes(channels.size(), std::vector<char>(pixels * sampleBytes));
  for (size_t c = 0; c < channels.size(); ++c) {
    char* out = planes[c].data();
    for (int32_t y = 0; y < frame.height; ++y) {
      for (int32_t x = 0; x < frame.width; ++x, out += sampleBytes) {
        const float value = ChannelAsFloat(frame, x, y, channels[c].index);
        if (half) {
          const Imath::half rounded(value);
          std::memcpy(out, &rounded, sizeof rounded);
        } else {
          std::memcpy(out, &value, sizeof value);
        }
      }
    }
  }

  try {
    Imf::Header header(frame.width, frame.height);
    header.compression() = CompressionNamed(compression);
    const Imf::PixelType type = half ? Imf::HALF : Imf::FLOAT;
    Imf::FrameBuffer buffer;
    for (size_t c = 0; c < channels.size(); ++c) {
      header.channels().insert(channels[c].name, Imf::Channel(type));
      buffer.insert(channels[c].name,
                    Imf::Slice(type, planes[c].data(), sampleBytes, sampleBytes * static_cast<size_t>(frame.width)));
    }
    FileStream stream(file);
    Imf::OutputFile output(stream, header, Imf::globalThreadCount());
    output.setFrameBuffer(buffer);
    output.writePixels(frame.height);
  } catch (const CliError&) {
    throw;
  } catch (const std::exception& error) {
    throw CliError(std::string("OpenEXR: ") + error.what());
  }
}

}  // namespace vortelle
