// The host side of the effect interface: loads the plug-in binary and drives
// it only through its two exports, PluginDataEntryFunction and EffectMain,
// with the host's records laid out as the host lays them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host_library/param_decl.h"
#include "host_library/pixel_frame.h"
#include "host_library/plugin_module.h"
#include "host_library/thread_pool.h"
#include "host_library/threads.h"
#include "effect_api/commands.h"

namespace vortelle {

// The effect a caller means to drive: a binary whose match name differs is
// refused, naming the effect by its display name.
struct ExpectedEffect {
  std::string name;
  std::string matchName;
};

// Who the effect says it is. On Windows read from its property list; elsewhere
// from its registration call, with the version and flags from global setup.
struct EffectIdentity {
  std::string source;  // where name, category and match name were read
  std::string name;
  std::string matchName;
  std::string category;
  std::string entryPoint;
  uint32_t kind = 0;
  int32_t interfaceMajor = 0;
  int32_t interfaceMinor = 0;
  uint32_t version = 0;     // PF_VERSION word
  uint32_t outFlags = 0;
  uint32_t outFlags2 = 0;
  // What global setup answered; a property list should say the same.
  uint32_t setupVersion = 0;
  uint32_t setupOutFlags = 0;
  uint32_t setupOutFlags2 = 0;
};

struct LoadedEffect {
  std::string path;
  ModuleHandle module;
  PF_FilterProc effectMain = nullptr;
  EffectIdentity identity;
  std::vector<ParamDecl> decls;               // index 0 is the input layer
  std::vector<PF_ParamDef> declaredRecords;   // as the effect declared them
  bool threadedRendering = false;             // announced in out_flags2
  std::unique_ptr<Mutex> renderLock;             // serializes renders otherwise
  // The threads behind the iteration suite, shared by every render of this
  // effect in flight (each call's bands queue for them in turn).
  std::unique_ptr<ThreadPool> pool;
};

// LoadEffect's renderThreads for a caller that starts the pool itself once it
// knows it will render (until then, iterations run on the calling thread).
constexpr int kNoRenderThreads = -1;

// Loads the binary, registers it, runs global setup and parameter setup, and
// starts renderThreads workers for the iteration suite (0: one per processor).
// Throws HostError when the file is missing or not the expected effect, or
// when a command returns an error.
LoadedEffect LoadEffect(const std::string& path, const ExpectedEffect& expected, int renderThreads = 0);

// The about text (lines separated by '\n').
std::string AboutText(const LoadedEffect& effect);

// What a caller can do with a render in flight, through the abort and
// progress callbacks the effect is given. Both may be called from any thread
// that paints the frame, so they must be safe to call from any thread.
struct RenderControl {
  std::function<bool()> cancel;                               // true: stop now
  std::function<void(int32_t done, int32_t total)> progress;  // as the effect counts its work
};

// Renders one frame of width × height at 8, 16 or 32 bits per channel. Safe to
// call from several threads at once; each call has its own records and world.
// Throws RenderCanceled when control's cancel answered true and the effect
// stopped.
PixelFrame RenderEffectFrame(const LoadedEffect& effect, const ParamValues& values, int32_t width,
                             int32_t height, int depth, const RenderControl* control = nullptr);

// Renders with the parameter records exactly as the effect declared them, the
// input layer's included, as hosts do that hand an effect its own declarations
// at render time: the current values are whatever the declarations carry in
// their `value` members, not the defaults. Safe on several threads at once.
PixelFrame RenderDeclaredFrame(const LoadedEffect& effect, int32_t width, int32_t height, int depth);

// "PF_Err_INTERNAL_STRUCT_DAMAGED (512)" and the like, for messages.
std::string DescribeError(PF_Err error);

// "1.0.0", from a PF_VERSION word: the version a person reads.
std::string DescribeVersion(uint32_t version);

// The word's stage and build, "develop, build 1" (for the plug-in's report).
std::string DescribeVersionStage(uint32_t version);

// The largest width or height this host renders, like After Effects.
inline constexpr int32_t kMaxFrameSize = 30000;

}  // namespace vortelle
