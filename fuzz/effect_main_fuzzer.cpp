// Fuzzes EffectMain as a host would call it with a damaged project: any
// command code, any parameter values (NaN or huge doubles, any 16.16 value,
// popup items and seeds out of range) and any world shape over a buffer with
// guard bytes, rendered on the calling thread or cut into bands over the host
// library's pool of 1 to 8 workers. Every answer must be PF_Err_NONE, only the
// world's pixels may change, and guard bytes and row padding must stay as they
// were.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "effect/param_table.h"
#include "effect_api/pixel_layout.h"
#include "host_library/iterate_suite.h"
#include "host_library/thread_pool.h"
#include "plugin/entry_points.h"
#include "tests/fake_host/fake_host.h"

namespace {

struct Bytes {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  template <typename T>
  T Next() {
    T v{};
    const size_t n = size - at < sizeof v ? size - at : sizeof v;
    std::memcpy(&v, data + at, n);
    at += n;
    return v;
  }
};

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr uint8_t kGuard = 0xA5;
constexpr size_t kGuardBytes = 64;

constexpr PF_PixelFormat kFormats[] = {PF_PixelFormat_ARGB32, PF_PixelFormat_ARGB64,
                                       PF_PixelFormat_ARGB128, PF_PixelFormat_INVALID};

// One pool per worker count, kept for the whole run, as a host keeps its threads.
vortelle::ThreadPool* Pool(int workers) {
  static std::unique_ptr<vortelle::ThreadPool> pools[9];
  if (!pools[workers]) pools[workers] = std::make_unique<vortelle::ThreadPool>(workers);
  return pools[workers].get();
}

// The effect writes 8-bit pixels into a world of any other format.
int BytesPerPixel(PF_PixelFormat format) {
  const vortelle::WorldDepth* depth = vortelle::WorldDepthOfFormat(format);
  return (depth != nullptr ? *depth : vortelle::kWorld8).bytes_per_pixel;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vortelle;
  using namespace vortelle::testing;
  Bytes in{data, size};

  // Mostly the commands with handlers, sometimes any code at all.
  constexpr PF_Cmd kHandled[] = {PF_Cmd_ABOUT, PF_Cmd_GLOBAL_SETUP, PF_Cmd_PARAMS_SETUP, PF_Cmd_RENDER,
                                 PF_Cmd_SMART_PRE_RENDER};
  const uint8_t pick = in.Next<uint8_t>();
  const PF_Cmd cmd = pick < 200 ? kHandled[pick % 5] : in.Next<PF_Cmd>();

  FakeHost host;
  host.in_data.appl_id = in.Next<A_long>();
  const uint8_t format_pick = in.Next<uint8_t>();
  host.pixel_format = format_pick < 200 ? kFormats[format_pick % 4] : in.Next<PF_PixelFormat>();
  if (in.Next<uint8_t>() == 0xFF) host.RefuseSuite(kPFWorldSuite);

  ParamSet params;
  for (const ParamRow& row : kParamTable)
    if (row.type == PF_Param_FLOAT_SLIDER) params.SetFloat(row.id, in.Next<double>());
  params.SetOffset(in.Next<PF_Fixed>(), in.Next<PF_Fixed>());
  params.SetAngle(kFlowAngle, in.Next<PF_Fixed>());
  params.SetAngle(kAnimationPhase, in.Next<PF_Fixed>());
  params.SetFlowType(in.Next<A_long>());
  params.SetSeed(in.Next<A_long>());

  // A small world of any shape, W and H from −2 to 61, rows padded by up to 31 bytes.
  const int width_pick = in.Next<uint8_t>() % 64 - 2;
  const int height_pick = in.Next<uint8_t>() % 64 - 2;
  const int padding = in.Next<uint8_t>() % 32;

  PF_RenderRequest request{};
  request.rect = {in.Next<A_long>(), in.Next<A_long>(), in.Next<A_long>(), in.Next<A_long>()};
  PF_PreRenderInput pre_input{};
  pre_input.output_request = request;
  PF_PreRenderOutput pre_output{};
  PF_PreRenderExtra extra{&pre_input, &pre_output, nullptr};

  // The host's iteration suite over 1 to 8 workers, or none; a wide world (W
  // times 8) is cut into several bands.
  const uint8_t threads = in.Next<uint8_t>() % 9;
  const bool wide = (in.Next<uint8_t>() & 1) != 0;
  const IteratePoolScope pool(threads > 0 ? Pool(threads) : nullptr);
  if (threads > 0) host.iterate_suite = HostIterateSuite();

  const A_long width = static_cast<A_long>(wide ? width_pick * 8 : width_pick);
  const A_long height = static_cast<A_long>(height_pick);
  const int bpp = BytesPerPixel(host.pixel_format);
  const A_long row_used = width > 0 ? width * bpp : 0;
  const A_long rowbytes = row_used + padding;
  const size_t pixel_bytes = height > 0 ? static_cast<size_t>(height) * static_cast<size_t>(rowbytes) : 0;
  std::vector<uint8_t> buffer(pixel_bytes + 2 * kGuardBytes, kGuard);
  uint8_t* pixels = buffer.data() + kGuardBytes;
  PF_LayerDef world = MakeWorld(pixels, width, height, rowbytes);

  PF_OutData out_before;
  std::memcpy(&out_before, &host.out_data, sizeof out_before);
  const PF_LayerDef world_before = world;

  const PF_Err err = EffectMain(cmd, &host.in_data, &host.out_data, params.array(), &world, &extra);

  Require(err == PF_Err_NONE);
  Require(host.AllReleased());
  Require(std::memcmp(&world_before, &world, sizeof world) == 0);
  for (size_t n = 0; n < kGuardBytes; ++n) {
    Require(buffer[n] == kGuard);
    Require(buffer[kGuardBytes + pixel_bytes + n] == kGuard);
  }
  const bool renders = cmd == PF_Cmd_RENDER && width > 0 && height > 0;
  for (A_long row = 0; row < (height > 0 ? height : 0); ++row) {
    const uint8_t* line = pixels + static_cast<size_t>(row) * static_cast<size_t>(rowbytes);
    for (A_long n = row_used; n < rowbytes; ++n) Require(line[n] == kGuard);  // padding untouched
    if (!renders)
      for (A_long n = 0; n < row_used; ++n) Require(line[n] == kGuard);
  }
  if (renders && bpp == kWorld8.bytes_per_pixel)
    Require(pixels[0] == PF_MAX_CHAN8);  // 8-bit alpha

  // Commands without a handler write nothing at all.
  const bool handled = cmd == PF_Cmd_ABOUT || cmd == PF_Cmd_GLOBAL_SETUP || cmd == PF_Cmd_PARAMS_SETUP ||
                       cmd == PF_Cmd_RENDER || cmd == PF_Cmd_SMART_PRE_RENDER;
  if (!handled) {
    Require(std::memcmp(&out_before, &host.out_data, sizeof out_before) == 0);
    Require(pre_output.result_rect.left == 0 && pre_output.max_result_rect.right == 0);
  }
  return 0;
}
