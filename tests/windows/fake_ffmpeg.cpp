// A stand-in for ffmpeg.exe (Debian has no Windows ffmpeg): checks that
// vortelle.exe speaks the pipe protocol — raw 8-bit gray frames of the size
// it names on standard input, then the encoder's options and the file — and
// writes what it received to that file: a line "WIDTHxHEIGHT FRAMES
// ENCODER", then the frames' bytes. Anything else is an error on standard
// error and exit status 1, as ffmpeg's. FAKE_FFMPEG_FAIL=1 makes it fail as an
// ffmpeg without the encoder would, after reading its input.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Fail(const std::string& problem) {
  std::fprintf(stderr, "fake ffmpeg: %s\n", problem.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  auto after = [&](const std::string& option) -> std::string {
    for (size_t i = 0; i + 1 < args.size(); ++i)
      if (args[i] == option) return args[i + 1];
    return "";
  };
  if (after("-f") != "rawvideo" || after("-pix_fmt") != "gray" || after("-i") != "pipe:0")
    return Fail("expected -f rawvideo -pix_fmt gray ... -i pipe:0");
  int width = 0, height = 0;
  if (std::sscanf(after("-s").c_str(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
    return Fail("no frame size (-s WxH)");
  if (after("-framerate").empty()) return Fail("no -framerate");
  const std::string encoder = after("-c:v").empty() ? "gif" : after("-c:v");
  const std::string output = args.empty() ? "" : args.back();

  _setmode(_fileno(stdin), _O_BINARY);
  std::string frames;
  char buffer[1 << 16];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) frames.append(buffer, got);
  const size_t frameBytes = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (frames.empty() || frames.size() % frameBytes != 0)
    return Fail(std::to_string(frames.size()) + " bytes are not whole " + std::to_string(width) + "x" +
                std::to_string(height) + " frames");
  const char* fail = std::getenv("FAKE_FFMPEG_FAIL");
  if (fail && *fail) return Fail("Unknown encoder '" + encoder + "'");

  std::FILE* file = std::fopen(output.c_str(), "wb");
  if (!file) return Fail("cannot open " + output);
  std::fprintf(file, "%dx%d %zu %s\n", width, height, frames.size() / frameBytes, encoder.c_str());
  std::fwrite(frames.data(), 1, frames.size(), file);
  return std::fclose(file) == 0 ? 0 : Fail("cannot write " + output);
}
