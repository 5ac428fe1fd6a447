/*
 * Decodes PNG and EXR files into one Image layout, samples as doubles row by row with channels
 * interleaved, so tests can compare pictures without caring which library read them. The path's
 * ending picks the decoder. Samples keep the file's own scale: PNG levels stay whole numbers, EXR
 * values stay floats. The TIFF function stands apart: it reads one tag and decodes no pixels.
 */
#include "tests/cli/image_files.h"

#include <csetjmp>
#include <cstdio>
#include <stdexcept>

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputFile.h>
#include <png.h>
#include <tiffio.h>

namespace vortelle::test {

Image ReadPng(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw std::runtime_error("cannot open " + path);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  Image* image = new Image;  // survives the longjmp
  // libpng reports a read error by jumping back here, where setjmp then returns nonzero. No
  // destructor releases the three resources, so this branch does it by hand before throwing.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    delete image;
    throw std::runtime_error("libpng cannot read " + path);
  }
  png_init_io(png, file);
  png_read_info(png, info);
  image->width = static_cast<int>(png_get_image_width(png, info));
  image->height = static_cast<int>(png_get_image_height(png, info));
  image->bitDepth = png_get_bit_depth(png, info);
  const int type = png_get_color_type(png, info);
  image->channels = type == PNG_COLOR_TYPE_GRAY ? std::vector<std::string>{"Y"}
                                                : std::vector<std::string>{"R", "G", "B", "A"};
  const size_t rowBytes = png_get_rowbytes(png, info);
  std::vector<png_byte> row(rowBytes);
  for (int y = 0; y < image->height; ++y) {
    png_read_row(png, row.data(), nullptr);
    if (image->bitDepth == 16) {
      // PNG stores 16-bit samples high byte first: the bytes 0x12, 0x34 become 0x1234, or 4660.
      for (size_t i = 0; i + 1 < rowBytes; i += 2) image->samples.push_back(row[i] << 8 | row[i + 1]);
    } else {
      for (png_byte sample : row) image->samples.push_back(sample);
    }
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  Image result = std::move(*image);
  delete image;
  return result;
}

Image ReadExr(const std::string& path) {
  Imf::InputFile file(path.c_str());
  const Imath::Box2i window = file.header().dataWindow();
  Image image;
  // Both corners of the data window are inclusive: x from 0 to 60 is 61 pixels.
  image.width = window.max.x - window.min.x + 1;
  image.height = window.max.y - window.min.y + 1;
  image.bitDepth = 32;
  for (auto channel = file.header().channels().begin(); channel != file.header().channels().end(); ++channel)
    image.channels.push_back(channel.name());
  // EXR lists channels alphabetically; keep vortelle's R, G, B, A order.
  if (image.channels.size() == 4) image.channels = {"R", "G", "B", "A"};
  const size_t pixels = static_cast<size_t>(image.width) * image.height;
  // One plane per channel, filled by name. Asking for FLOAT makes OpenEXR widen half channels
  // while reading, so both depths arrive alike.
  std::vector<std::vector<float>> planes(image.channels.size(), std::vector<float>(pixels));
  Imf::FrameBuffer buffer;
  for (size_t c = 0; c < image.channels.size(); ++c)
    buffer.insert(image.channels[c], Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(planes[c].data()), sizeof(float),
                                                sizeof(float) * image.width));
  file.setFrameBuffer(buffer);
  file.readPixels(window.min.y, window.max.y);
  for (size_t i = 0; i < pixels; ++i)
    for (const auto& plane : planes) image.samples.push_back(plane[i]);
  return image;
}

Image ReadImage(const std::string& path) {
  // The match is case-sensitive, and a bare ".exr" goes to the PNG reader.
  return path.size() > 4 && path.substr(path.size() - 4) == ".exr" ? ReadExr(path) : ReadPng(path);
}

int TiffPredictor(const std::string& path) {
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (!tiff) throw std::runtime_error("libtiff cannot read " + path);
  uint16_t predictor = 0;
  // The tag belongs to the compression codec, so the call returns 0 when the file's codec has
  // none. The handle is closed before that is acted on, so the throw leaks nothing.
  const int found = TIFFGetFieldDefaulted(tiff, TIFFTAG_PREDICTOR, &predictor);
  TIFFClose(tiff);
  if (!found) throw std::runtime_error("libtiff gives no predictor for " + path);
  return predictor;
}

}  // namespace vortelle::test
