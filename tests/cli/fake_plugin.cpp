// Stand-ins for plug-ins that are not Vortelle or that fail, built in variants
// to give vortelle each kind of bad plug-in file:
//   FAKE_MATCH_NAME  the match name it registers under
//   FAKE_NO_EFFECT_MAIN  registers but does not export its entry point
//   FAKE_RENDER_ERROR  the error its render command returns
//   FAKE_NO_REGISTRATION  exports no PluginDataEntryFunction
//   FAKE_COLOR_FRAME  renders the colour picture of fake_colors.h instead of
//                     gray, in 8-bit, 16-bit and float worlds
//   FAKE_COUNT_PAINTERS  asks the host's iteration suite for one iteration per
//                        processor and paints the 8-bit frame with the number
//                        of distinct threads that ran them: the threads the
//                        host paints a frame with
//   FAKE_COUNT_THREADS  paints the 8-bit frame with the number of threads the
//                       process has while it renders (Linux)
//   FAKE_RENDER_LOG  appends the Animation Phase of each frame it renders, in
//                    16.16 fixed point, as a line to the file named by
//                    $FAKE_RENDER_LOG, takes 20 ms over it, and paints the
//                    8-bit frame with the phase's low byte: which process
//                    rendered which frame, and how often
//   FAKE_SLOW_BANDS  renders big frames (16 megapixels or more) far slower
//                    than small ones: no band for 0.7 s, then 8 bands 0.1 s
//                    apart, then 0.6 s more before it returns
//   FAKE_REGISTER_TWICE  calls the registration callback twice
//   FAKE_NOT_DEEP  does not announce deep colour (16-bit worlds)
//   FAKE_ABOUT_255  its about text is exactly as long as the host's message
//                   holds: 255 characters, the last one 'Z'
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "effect_api/commands.h"
#include "effect_api/pipl_keys.h"
#include "effect_api/suites.h"
#include "tests/cli/fake_colors.h"

#ifdef FAKE_COUNT_THREADS
#include <filesystem>
#endif

#ifdef FAKE_RENDER_LOG
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>
#endif

#define EXPORT extern "C" __attribute__((visibility("default")))

#ifndef FAKE_NO_REGISTRATION
EXPORT A_Err PluginDataEntryFunction(PF_PluginDataPtr handle, PF_PluginDataCB callback, SPBasicSuite*,
                                     const char*, const char*) {
  const auto once = [&] {
    return callback(handle, reinterpret_cast<const A_u_char*>("Fake"),
                    reinterpret_cast<const A_u_char*>(FAKE_MATCH_NAME), reinterpret_cast<const A_u_char*>("Generate"),
                    reinterpret_cast<const A_u_char*>("EffectMain"), PF_PluginKind_Effect, 13, 28, 8);
  };
#ifdef FAKE_REGISTER_TWICE
  if (const A_Err error = once(); error != A_Err_NONE) return error;
#endif
  return once();
}
#endif

#ifndef FAKE_NO_EFFECT_MAIN
#ifdef FAKE_COLOR_FRAME
// vortelle's worlds have no row padding: the bytes per pixel tell the depth.
PF_Err PaintColors(PF_LayerDef* output) {
  using namespace vortelle::test;
  const A_long pixelBytes = output->rowbytes / output->width;
  for (A_long y = 0; y < output->height; ++y) {
    char* row = reinterpret_cast<char*>(output->data) + static_cast<std::ptrdiff_t>(y) * output->rowbytes;
    for (A_long x = 0; x < output->width; ++x) {
      for (int c = 0; c < 4; ++c) {
        if (pixelBytes == 16) {
          const float value = FakeColorFloat(c, x, y);
          std::memcpy(row + x * 16 + c * 4, &value, 4);
        } else if (pixelBytes == 8) {
          const uint16_t value = FakeColor16(c, x, y);
          std::memcpy(row + x * 8 + c * 2, &value, 2);
        } else {
          row[x * 4 + c] = static_cast<char>(FakeColor8(c, x, y));
        }
      }
    }
  }
  return PF_Err_NONE;
}
#endif

#if defined(FAKE_COUNT_PAINTERS) || defined(FAKE_COUNT_THREADS)
// An opaque gray 8-bit frame of one value.
PF_Err PaintCount(PF_LayerDef* output, size_t count) {
  if (output->rowbytes / output->width != 4) return PF_Err_BAD_CALLBACK_PARAM;  // 8-bit worlds only
  for (A_long y = 0; y < output->height; ++y) {
    char* row = reinterpret_cast<char*>(output->data) + static_cast<std::ptrdiff_t>(y) * output->rowbytes;
    for (A_long x = 0; x < output->width; ++x) {
      row[x * 4] = static_cast<char>(255);
      row[x * 4 + 1] = row[x * 4 + 2] = row[x * 4 + 3] = static_cast<char>(count);
    }
  }
  return PF_Err_NONE;
}
#endif

#ifdef FAKE_COUNT_PAINTERS
struct Painters {
  std::mutex lock;
  std::set<std::thread::id> threads;
};

PF_Err NotePainter(void* refcon, A_long, A_long, A_long) {
  Painters& painters = *static_cast<Painters*>(refcon);
  const std::lock_guard<std::mutex> hold(painters.lock);
  painters.threads.insert(std::this_thread::get_id());
  return PF_Err_NONE;
}

PF_Err PaintPainterCount(const PF_InData* in_data, PF_LayerDef* output) {
  const SPBasicSuite* basic = in_data->pica_basicP;
  const void* suite = nullptr;
  if (!basic || basic->AcquireSuite(kPFIterate8Suite, kPFIterate8SuiteVersion2, &suite) != kSPNoErr || !suite)
    return PF_Err_BAD_CALLBACK_PARAM;
  Painters painters;
  const PF_Err error = static_cast<const PF_Iterate8Suite2*>(suite)->iterate_generic(
      PF_Iterations_ONCE_PER_PROCESSOR, &painters, NotePainter);
  basic->ReleaseSuite(kPFIterate8Suite, kPFIterate8SuiteVersion2);
  if (error != PF_Err_NONE) return error;
  return PaintCount(output, painters.threads.size());
}
#endif

#ifdef FAKE_COUNT_THREADS
PF_Err PaintThreadCount(PF_LayerDef* output) {
  size_t threads = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++threads;
  return PaintCount(output, threads);
}
#endif

#ifdef FAKE_RENDER_LOG
PF_Err LogRender(const PF_ParamDef* phase, PF_LayerDef* output) {
  const char* log = std::getenv("FAKE_RENDER_LOG");
  if (!log || output->rowbytes / output->width != 4) return PF_Err_BAD_CALLBACK_PARAM;
  // One write of a short line to a file opened for appending: whole lines,
  // whatever other processes append at once.
  const std::string line = std::to_string(phase->u.ad.value) + "\n";
  const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT, 0644);
  if (fd < 0 || write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  close(fd);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  for (A_long y = 0; y < output->height; ++y) {
    char* row = reinterpret_cast<char*>(output->data) + static_cast<std::ptrdiff_t>(y) * output->rowbytes;
    for (A_long x = 0; x < output->width; ++x) {
      row[x * 4] = static_cast<char>(255);
      row[x * 4 + 1] = row[x * 4 + 2] = row[x * 4 + 3] = static_cast<char>(phase->u.ad.value & 0xFF);
    }
  }
  return PF_Err_NONE;
}
#endif

EXPORT PF_Err EffectMain(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef** params,
                         PF_LayerDef* output, void*) {
  (void)params;
  switch (cmd) {
    case PF_Cmd_GLOBAL_SETUP:
#ifndef FAKE_NOT_DEEP
      out_data->out_flags = PF_OutFlag_DEEP_COLOR_AWARE;
#endif
      out_data->out_flags2 = PF_OutFlag2_SUPPORTS_THREADED_RENDERING;
      return PF_Err_NONE;
    case PF_Cmd_PARAMS_SETUP: {
      PF_ParamDef def{};
      def.param_type = PF_Param_ANGLE;
      std::strcpy(def.name, "Animation Phase");
      const PF_Err error = in_data->inter.add_param(in_data->effect_ref, -1, &def);
      if (error == PF_Err_NONE) out_data->num_params = 2;
      return error;
    }
#ifdef FAKE_ABOUT_255
    case PF_Cmd_ABOUT: {
      const void* suite = nullptr;
      const SPBasicSuite* basic = in_data->pica_basicP;
      if (!basic || basic->AcquireSuite(kPFANSISuite, kPFANSISuiteVersion1, &suite) != kSPNoErr || !suite)
        return PF_Err_BAD_CALLBACK_PARAM;
      const std::string about = std::string(PF_MAX_EFFECT_MSG_LEN - 1, 'a') + "Z";
      static_cast<const PF_ANSICallbacksSuite1*>(suite)->sprintf(out_data->return_msg, "%s", about.c_str());
      basic->ReleaseSuite(kPFANSISuite, kPFANSISuiteVersion1);
      return PF_Err_NONE;
    }
#endif
    case PF_Cmd_RENDER:
#if defined(FAKE_COLOR_FRAME)
      return PaintColors(output);
#elif defined(FAKE_COUNT_PAINTERS)
      return PaintPainterCount(in_data, output);
#elif defined(FAKE_COUNT_THREADS)
      return PaintThreadCount(output);
#elif defined(FAKE_RENDER_LOG)
      return LogRender(params[1], output);
#elif defined(FAKE_SLOW_BANDS)
      if (static_cast<long long>(output->width) * output->height >= 16000000) {
        const auto wait = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
        wait(700);
        for (A_long band = 1; band <= 8; ++band) {
          in_data->inter.progress(in_data->effect_ref, band, 8);
          wait(100);
        }
        wait(600);
      }
      return PF_Err_NONE;
#else
      (void)output;
      return FAKE_RENDER_ERROR;
#endif
    default:
      return PF_Err_NONE;
  }
}
#endif
