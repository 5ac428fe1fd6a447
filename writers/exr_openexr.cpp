// EXR through OpenEXR: 32-bit float channels (float frames keep every bit,
// 8- and 16-bit frames keep their levels exactly, as value / 255 or / 32768)
// or half floats, rounded once from the float frame. One "Y" channel when
// the frame is opaque gray, R, G, B and A otherwise.
//
// ZIP, the default, is compressed here: the noise in a float map's low bits
// leaves deflate little to find, and zlib (inside OpenEXR) took 8 times as
// long to find it as the frame took to render. libdeflate does the same work
// in a third of the time, on every core; OpenEXR's core library lays out the
// file and takes the compressed chunks. PIZ and DWAA go through OpenEXR's
// own compressors on its thread pool, sized to the processor.
#include <cerrno>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfThreading.h>
#include <OpenEXR/openexr.h>
#include <libdeflate.h>

#include "processors/processor_count.h"
#include "writers/cli_error.h"
#include "writers/exr_samples.h"
#include "writers/image_output.h"
#include "writers/image_pixels.h"
#include "writers/parallel_parts.h"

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

// The ZIP chunk's transform before deflate (as OpenEXR's Zip does it): the
// bytes split into even and odd halves, then each byte as the difference
// from the one before it, offset by 128.
void ZipPredict(const uint8_t* raw, size_t size, uint8_t* out) {
  const size_t pairs = size / 2;
  uint8_t* first = out;
  uint8_t* second = out + (size + 1) / 2;
  for (size_t k = 0; k < pairs; ++k) {
    first[k] = raw[2 * k];
    second[k] = raw[2 * k + 1];
  }
  if (size % 2 != 0) first[pairs] = raw[size - 1];
  // Last to first, so each byte's left neighbour is still the original.
  for (size_t i = size - 1; i > 0; --i) out[i] = static_cast<uint8_t>(out[i] - out[i - 1] + 128);
}

int64_t WriteAt(exr_const_context_t, void* user, const void* buffer, uint64_t size, uint64_t offset,
                exr_stream_error_func_ptr_t) {
  std::FILE* file = static_cast<std::FILE*>(user);
  if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return -1;
  return static_cast<int64_t>(std::fwrite(buffer, 1, static_cast<size_t>(size), file));
}

thread_local std::string lastExrError;
void OnExrError(exr_const_context_t, exr_result_t, const char* message) { lastExrError = message; }

// Chunk lines [first, last) as the file holds them before the ZIP transform:
// line by line, each line's channels in the file's order.
void ChunkSamples(const PixelFrame& frame, const std::vector<ExrChannel>& channels, bool half, int32_t first,
                  int32_t last, std::vector<uint8_t>& raw) {
  const size_t lineBytes = static_cast<size_t>(frame.width) * (half ? sizeof(uint16_t) : sizeof(float));
  raw.resize(lineBytes * channels.size() * static_cast<size_t>(last - first));
  uint8_t* out = raw.data();
  for (int32_t y = first; y < last; ++y)
    for (const ExrChannel& channel : channels) {
      ExrRowSamples(frame, y, channel.index, half, out);
      out += lineBytes;
    }
}

// Each thread keeps one compressor for the rest of the process: the threads
// that write are kept too, and a compressor is a few hundred kilobytes of
// fresh memory to fault in.
libdeflate_compressor& ThreadCompressor() {
  thread_local const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
      libdeflate_alloc_compressor(1), libdeflate_free_compressor);
  if (!compressor) throw CliError("not enough memory to compress");
  return *compressor;
}

// The OpenEXR core library's write context, finished however the write ends.
struct ExrWriter {
  exr_context_t context = nullptr;
  ~ExrWriter() {
    if (context) exr_finish(&context);
  }
};

[[noreturn]] void ThrowExrFailure(std::FILE* file, exr_result_t result) {
  throw CliError(std::ferror(file) ? std::string(std::strerror(errno))
                                   : "OpenEXR: " + (lastExrError.empty() ? exr_get_error_code_as_string(result)
                                                                         : lastExrError));
}

// A scanline EXR with ZIP chunks of 16 lines: each chunk's samples read from
// the frame, transformed and deflated by libdeflate on `threads` threads, and
// written in order as soon as it and the chunks before it are ready.
void WriteZipExr(std::FILE* file, const PixelFrame& frame, const std::vector<ExrChannel>& channels, bool half,
                 int threads) {
  constexpr int32_t kLines = 16;
  const int32_t chunks = (frame.height + kLines - 1) / kLines;

  exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
  init.user_data = file;
  init.write_fn = WriteAt;
  init.error_handler_fn = OnExrError;
  ExrWriter writer;
  lastExrError.clear();
  int part = 0;
  exr_result_t result = exr_start_write(&writer.context, "output", EXR_WRITE_FILE_DIRECTLY, &init);
  if (result == EXR_ERR_SUCCESS) result = exr_add_part(writer.context, "", EXR_STORAGE_SCANLINE, &part);
  if (result == EXR_ERR_SUCCESS)
    result = exr_initialize_required_attr_simple(writer.context, part, frame.width, frame.height, EXR_COMPRESSION_ZIP);
  for (size_t c = 0; c < channels.size() && result == EXR_ERR_SUCCESS; ++c)
    result = exr_add_channel(writer.context, part, channels[c].name, half ? EXR_PIXEL_HALF : EXR_PIXEL_FLOAT,
                             EXR_PERCEPTUALLY_LOGARITHMIC, 1, 1);
  if (result == EXR_ERR_SUCCESS) result = exr_write_header(writer.context);
  if (result != EXR_ERR_SUCCESS) ThrowExrFailure(file, result);

  std::vector<std::vector<uint8_t>> packed(static_cast<size_t>(chunks));
  ForEachPartInOrder(
      chunks, threads,
      [&](int chunk) {
        thread_local std::vector<uint8_t> raw, predicted;
        const int32_t first = chunk * kLines;
        ChunkSamples(frame, channels, half, first, std::min(frame.height, first + kLines), raw);
        predicted.resize(raw.size());
        ZipPredict(raw.data(), raw.size(), predicted.data());
        libdeflate_compressor& compressor = ThreadCompressor();
        std::vector<uint8_t>& out = packed[static_cast<size_t>(chunk)];
        out.resize(libdeflate_zlib_compress_bound(&compressor, raw.size()));
        const size_t used = libdeflate_zlib_compress(&compressor, predicted.data(), predicted.size(), out.data(), out.size());
        // Data that does not shrink is stored as it is, which readers recognise by its size.
        if (used == 0 || used >= raw.size()) out = raw;
        else out.resize(used);
      },
      [&](int chunk) {
        const std::vector<uint8_t> data = std::move(packed[static_cast<size_t>(chunk)]);
        const exr_result_t written =
            exr_write_scanline_chunk(writer.context, part, chunk * kLines, data.data(), data.size());
        if (written != EXR_ERR_SUCCESS) ThrowExrFailure(file, written);
      });
  exr_context_t finished = writer.context;
  writer.context = nullptr;
  result = exr_finish(&finished);
  if (result != EXR_ERR_SUCCESS) ThrowExrFailure(file, result);
}

Imf::Compression CompressionNamed(const std::string& name) {
  if (name == "none") return Imf::NO_COMPRESSION;
  if (name == "piz") return Imf::PIZ_COMPRESSION;
  if (name == "dwaa") return Imf::DWAA_COMPRESSION;
  return Imf::ZIP_COMPRESSION;
}

}  // namespace

void WriteExr(std::FILE* file, const PixelFrame& frame, bool half, const std::string& compression, int threads) {
  const bool gray = IsOpaqueGray(frame, threads);
  const std::vector<ExrChannel> channels = ExrChannels(gray);
  if (compression == "zip") {
    WriteZipExr(file, frame, channels, half, threads);
    return;
  }

  // OpenEXR's pool compresses a file's chunks in parallel; only these
  // compressions start it.
  static const bool pool = [] {
    Imf::setGlobalThreadCount(ProcessorCount());
    return true;
  }();
  (void)pool;
  const size_t sampleBytes = half ? sizeof(uint16_t) : sizeof(float);
  std::vector<std::vector<uint8_t>> planes = ExrPlanes(frame, channels, half);

  try {
    Imf::Header header(frame.width, frame.height);
    header.compression() = CompressionNamed(compression);
    const Imf::PixelType type = half ? Imf::HALF : Imf::FLOAT;
    Imf::FrameBuffer buffer;
    for (size_t c = 0; c < channels.size(); ++c) {
      header.channels().insert(channels[c].name, Imf::Channel(type));
      buffer.insert(channels[c].name,
                    Imf::Slice(type, reinterpret_cast<char*>(planes[c].data()), sampleBytes,
                               sampleBytes * static_cast<size_t>(frame.width)));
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
