// Looping videos through the ffmpeg program: raw gray frames go down a pipe
// to it, in order, and it encodes them (H.264 in .mp4, VP9 in .webm, ProRes
// 4444 in .mov, a looping .gif). ffmpeg writes to a hidden temporary file
// beside the target, which is renamed when ffmpeg has finished cleanly, so a
// failure or a signal leaves no partial video. $VORTELLE_FFMPEG names another
// ffmpeg program than the one on the PATH (ffmpeg.exe on Windows).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host_library/pixel_frame.h"
#include "writers/file_format.h"
#include "writers/piped_process.h"

namespace vortelle {

// Throws UsageError when the format's encoder cannot take the size (H.264 in
// 4:2:0 wants an even width and height).
void CheckVideoFrameSize(const FormatTraits& format, int32_t width, int32_t height);

class VideoOutput {
 public:
  // Starts ffmpeg; throws CliError when it cannot be started.
  VideoOutput(const std::string& path, const FormatTraits& format, int32_t width, int32_t height, double fps);
  // Unfinished: stops ffmpeg and removes the partial video.
  ~VideoOutput();
  VideoOutput(const VideoOutput&) = delete;
  VideoOutput& operator=(const VideoOutput&) = delete;

  // The next frame, an 8-bit opaque gray frame of the video's size.
  void AddFrame(const PixelFrame& frame);
  // Waits for ffmpeg and puts the video in place; throws CliError with
  // ffmpeg's own last message when it failed.
  void Finish();

 private:
  void Stop();
  std::string Failure(const std::string& what);

  std::string path_, temporary_;
  int slot_ = -1;
  std::unique_ptr<PipedProcess> process_;  // ffmpeg
  int32_t width_ = 0, height_ = 0;
  bool finished_ = false;
};

}  // namespace vortelle
