// Loads a built plug-in the way a host does (LoadLibrary on Windows, dlopen on
// Linux), drives it through the fake host and writes down everything it
// answered: registration, global setup, the parameter records, about, smart
// pre-render and the pinned frames (tests/golden/golden_frames.h), each
// checked against its pinned hash. On Windows it also reads the PiPL resource
// through the loader. Run on both builds, the two outputs are compared by
// compare_builds.py. Exits non-zero when a frame is not as pinned.
//
// Usage: plugin_probe PLUGIN OUTPUT_DIR
//   writes OUTPUT_DIR/report.txt, OUTPUT_DIR/frame-*.bin and (Windows) pipl.bin
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

#include "effect_api/commands.h"
#include "effect_api/pixel_layout.h"
#include "effect/param_ids.h"
#include "tests/fake_host/fake_host.h"
#include "tests/golden/golden_frames.h"
#include "tests/golden/golden_params.h"

namespace {

using vortelle::testing::FakeHost;
using vortelle::testing::MakeWorld;
using vortelle::testing::ParamSet;

// Load finds the plug-in's two entry points, and main calls them in a host's order: registration
// first, then one command after another, ending with the pinned renders. Each block uses a fresh
// FakeHost, so no state passes from one to the next through the host. The answers gather as lines
// in a single report, written to disk and standard output at the end. Error codes are only
// recorded there; what fails the run is a load or write failure or a frame whose hash is off.
// Values that change from run to run, such as addresses, are kept out so that two reports can be
// compared.
struct Plugin {
  PF_FilterProc effect_main = nullptr;
  PluginDataEntryFunctionPtr plugin_data_entry = nullptr;
  std::vector<unsigned char> pipl;  // empty where the platform has no resources
  // Tells a resource that is present from one that was not found, whatever its size.
  bool pipl_found = false;
};

// On failure returns false with a message in error. The library is not unloaded, so the function
// pointers stay valid until the process ends.
bool Load(const char* path, Plugin* plugin, std::string* error) {
#if defined(_WIN32)
  HMODULE module = LoadLibraryA(path);
  if (module == nullptr) {
    *error = "LoadLibrary failed, error " + std::to_string(GetLastError());
    return false;
  }
  // A missing export gives null here; both platforms share the check after the #endif.
  plugin->effect_main = reinterpret_cast<PF_FilterProc>(
      reinterpret_cast<void*>(GetProcAddress(module, "EffectMain")));
  plugin->plugin_data_entry = reinterpret_cast<PluginDataEntryFunctionPtr>(
      reinterpret_cast<void*>(GetProcAddress(module, "PluginDataEntryFunction")));
  // A missing resource is not an error: pipl_found stays false and the report has no pipl line.
  HRSRC resource = FindResourceExA(module, "PIPL", MAKEINTRESOURCEA(16000),
                                   MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  if (resource != nullptr) {
    const DWORD size = SizeofResource(module, resource);
    // The pointer leads into the loaded module and needs no freeing; the bytes are copied into the
    // vector.
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(module, resource)));
    if (bytes != nullptr) {
      plugin->pipl.assign(bytes, bytes + size);
      plugin->pipl_found = true;
    }
  }
#else
  // RTLD_NOW resolves the functions the plug-in needs at once, so a missing one fails here with a
  // message and not in the middle of a command.
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    *error = std::string("dlopen failed: ") + dlerror();
    return false;
  }
  plugin->effect_main = reinterpret_cast<PF_FilterProc>(dlsym(library, "EffectMain"));
  plugin->plugin_data_entry =
      reinterpret_cast<PluginDataEntryFunctionPtr>(dlsym(library, "PluginDataEntryFunction"));
#endif
  if (plugin->effect_main == nullptr || plugin->plugin_data_entry == nullptr) {
    *error = "entry points not exported";
    return false;
  }
  return true;
}

// Two digits for each byte, high half first and in memory order: byte 0x3a becomes 3a, and a
// little-endian 32-bit 1 becomes 01000000.
std::string Hex(const void* data, size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

// Keeps a message with line breaks on one line of the report, and keeps \r and \n apart so a
// difference in line ends shows.
std::string Escaped(const char* text) {
  std::string out;
  for (; *text != '\0'; ++text) {
    if (*text == '\r') out += "\\r";
    else if (*text == '\n') out += "\\n";
    else out += *text;
  }
  return out;
}

bool WriteFile(const std::string& path, const void* data, size_t size) {
  // Binary mode stops Windows from turning each \n into \r\n.
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  // fclose stands first so the file is closed even after a short write; its own result matters
  // because buffered bytes may reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

// Filled by RecordRegistration during the registration call and read by main afterwards; it stays
// empty if the plug-in never calls back.
std::string registration;

// Handed to the plug-in as the host's registration callback. It formats the arguments at once, so
// no pointer is kept after it returns.
A_Err RecordRegistration(PF_PluginDataPtr, const A_u_char* name, const A_u_char* match_name,
                         const A_u_char* category, const A_u_char* entry_point, A_long kind,
                         A_long major, A_long minor, A_long reserved) {
  char line[512];
  // Text beyond 511 characters is cut off, with the terminator still written.
  std::snprintf(line, sizeof line,
                "name=%s match=%s category=%s entry=%s kind=0x%08x api=%d.%d reserved=%d",
                reinterpret_cast<const char*>(name), reinterpret_cast<const char*>(match_name),
                reinterpret_cast<const char*>(category), reinterpret_cast<const char*>(entry_point),
                static_cast<unsigned>(kind), major, minor, reserved);
  registration += line;
  return A_Err_NONE;
}

const char* FormatName(int depth) { return depth == 32 ? "ARGB128" : depth == 16 ? "ARGB64" : "ARGB32"; }

}  // namespace

int main(int argc, char** argv) {
  // A wrong command line exits with 2, which sets it apart from the 1 of a failed run.
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PLUGIN OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[2];
  Plugin plugin;
  std::string error;
  if (!Load(argv[1], &plugin, &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::string report;
  const auto line = [&report](const std::string& text) { report += text + "\n"; };
  // Shared by the blocks below; each one formats into it and copies it to the report before the
  // next.
  char buf[512];

  if (plugin.pipl_found) {
    if (!WriteFile(dir + "/pipl.bin", plugin.pipl.data(), plugin.pipl.size())) return 1;
    line("pipl size=" + std::to_string(plugin.pipl.size()));
  }

  // The order matters for the next line, which reads the text the callback has stored by then.
  const A_Err registered = plugin.plugin_data_entry(nullptr, &RecordRegistration, nullptr,
                                                    "Probe", "1.0");
  line("register " + registration + " result=" + std::to_string(registered));

  {
    FakeHost host;
    const PF_Err err = plugin.effect_main(PF_Cmd_GLOBAL_SETUP, &host.in_data, &host.out_data,
                                          nullptr, nullptr, nullptr);
    std::snprintf(buf, sizeof buf, "global_setup err=%d my_version=0x%08x out_flags=0x%08x out_flags2=0x%08x",
                  err, host.out_data.my_version, static_cast<unsigned>(host.out_data.out_flags),
                  static_cast<unsigned>(host.out_data.out_flags2));
    line(buf);
  }

  {
    FakeHost host;
    const PF_Err err = plugin.effect_main(PF_Cmd_PARAMS_SETUP, &host.in_data, &host.out_data,
                                          nullptr, nullptr, nullptr);
    line("params_setup err=" + std::to_string(err) + " num_params=" +
         std::to_string(host.out_data.num_params) + " calls=" + std::to_string(host.added.size()));
    for (const FakeHost::AddedParam& added : host.added) {
      // Works on a copy so that the pointer can be cleared without touching the host's record.
      PF_ParamDef def = added.def;
      // The address would differ between runs; the menu's text is reported as items instead.
      if (def.param_type == PF_Param_POPUP) def.u.pd.u.namesptr = nullptr;  // an address
      // The record is dumped whole, so a field that differs between builds shows even if nothing
      // else prints it.
      line("param index=" + std::to_string(added.index) + " name=" + def.name + " items=" +
           added.popup_items + " record=" + Hex(&def, sizeof def));
    }
  }

  {
    FakeHost host;
    const PF_Err err = plugin.effect_main(PF_Cmd_ABOUT, &host.in_data, &host.out_data, nullptr,
                                          nullptr, nullptr);
    line("about err=" + std::to_string(err) + " msg=" + Escaped(host.out_data.return_msg) +
         " balanced=" + std::to_string(host.AllReleased()));
  }

  {
    // The error path unwinds an exception inside the plug-in: with the runtime
    // linked in statically, that must work under the Windows loader too.
    FakeHost host;
    host.RefuseSuite(kPFANSISuite);
    const PF_Err err = plugin.effect_main(PF_Cmd_ABOUT, &host.in_data, &host.out_data, nullptr,
                                          nullptr, nullptr);
    line("about_without_ansi_suite err=" + std::to_string(err));
    // Sent to the same host that refuses the suite; the answer is recorded and not judged.
    const PF_Err unknown = plugin.effect_main(99, &host.in_data, &host.out_data, nullptr, nullptr,
                                              nullptr);
    line("command_99 err=" + std::to_string(unknown));
  }

  {
    PF_PreRenderInput input;
    PF_PreRenderOutput output;
    std::memset(&input, 0, sizeof input);
    // Zeroed so that rectangles the plug-in leaves unset print as 0 and not as stack contents.
    std::memset(&output, 0, sizeof output);
    // Four different edges, 100 wide and 200 high, so swapped sides or axes would show in the
    // result.
    input.output_request.rect = {10, 20, 110, 220};
    PF_PreRenderExtra extra{&input, &output, nullptr};
    FakeHost host;
    const PF_Err err = plugin.effect_main(PF_Cmd_SMART_PRE_RENDER, &host.in_data, &host.out_data,
                                          nullptr, nullptr, &extra);
    const PF_LRect& r = output.result_rect;
    const PF_LRect& m = output.max_result_rect;
    std::snprintf(buf, sizeof buf, "smart_pre_render err=%d result=%d,%d,%d,%d max=%d,%d,%d,%d",
                  err, r.left, r.top, r.right, r.bottom, m.left, m.top, m.right, m.bottom);
    line(buf);
  }

  // The pinned frames, each in its own depth, with padded rows.
  int unpinned = 0;
  for (const vortelle::golden::GoldenFrame& frame : vortelle::golden::kGoldenFrames) {
    // Eight spare bytes end each row: a 100-pixel row of 4-byte pixels takes 408 bytes.
    const A_long rowbytes = frame.width * vortelle::golden::BytesPerPixelOfDepth(frame.depth) + 8;
    // The fill marks what the render did not write. The padding goes into the frame file too, so a
    // stray write there changes the file.
    std::vector<unsigned char> pixels(static_cast<size_t>(rowbytes) * frame.height, 0xCD);
    PF_LayerDef world = MakeWorld(pixels.data(), frame.width, frame.height, rowbytes);
    ParamSet params;
    vortelle::golden::SetGoldenParams(params, frame);
    FakeHost host;
    host.pixel_format = vortelle::golden::PixelFormatOfDepth(frame.depth);
    const PF_Err err = plugin.effect_main(PF_Cmd_RENDER, &host.in_data, &host.out_data,
                                          params.array(), &world, nullptr);
    const uint64_t hash = vortelle::golden::FrameHash(pixels.data(), frame.width, frame.height, rowbytes,
                                                      frame.depth);
    // Counts and goes on, so the report covers the remaining frames as well.
    if (hash != frame.hash) ++unpinned;
    const std::string file = std::string("frame-") + frame.name + ".bin";
    if (!WriteFile(dir + "/" + file, pixels.data(), pixels.size())) return 1;
    std::snprintf(buf, sizeof buf,
                  "frame %s format=%s width=%d height=%d rowbytes=%d err=%d balanced=%d hash=%016llx pinned=%s file=%s",
                  frame.name, FormatName(frame.depth), frame.width, frame.height, rowbytes, err,
                  host.AllReleased() ? 1 : 0, static_cast<unsigned long long>(hash),
                  hash == frame.hash ? "yes" : "NO", file.c_str());
    line(buf);
  }

  // Written only here: if a frame file cannot be written, main returns earlier and leaves no new
  // report.
  if (!WriteFile(dir + "/report.txt", report.data(), report.size())) return 1;
  std::fputs(report.c_str(), stdout);
  if (unpinned > 0) std::fprintf(stderr, "%d frames differ from their pinned hashes\n", unpinned);
  return unpinned == 0 ? 0 : 1;
}
