// A minimal frei0r host: loads a frei0r source as ffmpeg, MLT and GStreamer
// do, sets parameters by index, paints one frame and writes its RGBA bytes.
// Built for Linux and Windows, so that vortelle.dll under Wine can be
// compared with vortelle.so byte for byte.
//
//   frei0r_probe LIBRARY OUT WIDTH HEIGHT TIME [--concurrent N] [INDEX=VALUE ...]
//
// --concurrent N paints the frame from N threads at once on one instance (as
// MLT's threads=N does) and fails unless every copy is the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

using Construct = void* (*)(unsigned, unsigned);
using SetParam = void (*)(void*, void*, int);
using Update = void (*)(void*, double, const uint32_t*, uint32_t*);
using Destruct = void (*)(void*);

void* Symbol(void* library, const char* name) {
#ifdef _WIN32
  void* symbol = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
#else
  void* symbol = dlsym(library, name);
#endif
  if (symbol == nullptr) {
    std::fprintf(stderr, "frei0r_probe: no %s\n", name);
    std::exit(1);
  }
  return symbol;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: frei0r_probe LIBRARY OUT WIDTH HEIGHT TIME [--concurrent N] [INDEX=VALUE ...]\n");
    return 2;
  }
#ifdef _WIN32
  void* library = LoadLibraryA(argv[1]);
#else
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
#endif
  if (library == nullptr) {
    std::fprintf(stderr, "frei0r_probe: cannot load %s\n", argv[1]);
    return 1;
  }
  const auto init = reinterpret_cast<int (*)()>(Symbol(library, "f0r_init"));
  const auto construct = reinterpret_cast<Construct>(Symbol(library, "f0r_construct"));
  const auto set = reinterpret_cast<SetParam>(Symbol(library, "f0r_set_param_value"));
  const auto update = reinterpret_cast<Update>(Symbol(library, "f0r_update"));
  const auto destruct = reinterpret_cast<Destruct>(Symbol(library, "f0r_destruct"));
  const unsigned width = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
  const unsigned height = static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10));
  const double time = std::strtod(argv[5], nullptr);
  if (init() != 1) return 1;
  void* instance = construct(width, height);
  if (instance == nullptr) return 1;
  int concurrent = 1;
  for (int i = 6; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--concurrent" && i + 1 < argc) {
      concurrent = std::atoi(argv[++i]);
      continue;
    }
    const size_t equals = arg.find('=');
    double value = std::strtod(arg.c_str() + equals + 1, nullptr);  // "nan", "inf", "1e300" too
    set(instance, &value, std::atoi(arg.substr(0, equals).c_str()));
  }
  const size_t pixels = static_cast<size_t>(width) * height;
  std::vector<std::vector<uint32_t>> frames(static_cast<size_t>(concurrent), std::vector<uint32_t>(pixels));
  std::vector<std::thread> threads;
  for (auto& frame : frames) threads.emplace_back([&, out = frame.data()] { update(instance, time, nullptr, out); });
  for (std::thread& thread : threads) thread.join();
  for (const auto& frame : frames)
    if (frame != frames[0]) {
      std::fprintf(stderr, "frei0r_probe: frames painted at once differ\n");
      return 1;
    }
  destruct(instance);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr || std::fwrite(frames[0].data(), 4, pixels, out) != pixels || std::fclose(out) != 0) return 1;
  return 0;
}
