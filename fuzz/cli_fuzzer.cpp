// Fuzzes what vortelle reads from users: effect values as option text, preset
// files, and whole command lines (under `info`, which renders and writes
// nothing). Every input must end in a value or a HostError naming the
// problem, or in exit status 0, 1 or 2; values that are accepted must lie in
// the declared range and read back exactly from their own formatting.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/param_text.h"
#include "cli/preset.h"
#include "effect/effect_description.h"
#include "host_library/effect_host.h"
#include "host_library/host_error.h"

namespace {

using namespace vortelle;

void Require(bool condition) {
  if (!condition) std::abort();
}

const LoadedEffect& Effect() {
  static const LoadedEffect effect = [] {
    setenv("VORTELLE_PLUGIN", VORTELLE_PLUGIN_SO, 1);
    return LoadEffect(VORTELLE_PLUGIN_SO, {kEffectName, kMatchName});
  }();
  return effect;
}

void RequireAccepted(const ParamDecl& decl, const ParamValue& value) {
  // Float sliders declare their range in single precision, and a value is
  // inside when it is as the host rounds it ("0.1" is the minimum 0.1f).
  const double checked = decl.kind == ParamKind::kFloatSlider ? static_cast<float>(value.x) : value.x;
  if (decl.hasRange) Require(checked >= decl.validMin && checked <= decl.validMax);
  if (decl.kind == ParamKind::kPopup) Require(value.x >= 1 && value.x <= static_cast<double>(decl.items.size()));
  const ParamValue again = ParseParamValue(decl, FormatParamValue(decl, value));
  Require(again == value);
}

void FuzzValueText(const std::vector<const ParamDecl*>& settable, uint8_t pick, const std::string& text) {
  const ParamDecl& decl = *settable[pick % settable.size()];
  try {
    RequireAccepted(decl, ParseParamValue(decl, text));
  } catch (const HostError&) {
  }
}

// A private folder for the preset file, removed when the fuzzer exits.
struct PresetFolder {
  std::string dir;
  PresetFolder() {
    char name[] = "/tmp/vortelle-cli-fuzz-XXXXXX";
    Require(mkdtemp(name) != nullptr);
    dir = name;
  }
  ~PresetFolder() { std::filesystem::remove_all(dir); }
};

void FuzzPreset(const std::string& text) {
  static const PresetFolder folder;
  const std::string path = folder.dir + "/preset.json";
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  const LoadedEffect& effect = Effect();
  ParamValues values = DefaultValues(effect.decls, 64, 64);
  try {
    for (int index : ApplyPreset(path, effect.decls, values)) RequireAccepted(effect.decls[index], values[index]);
  } catch (const HostError&) {
  }
}

void FuzzCommandLine(const std::string& text) {
  std::vector<std::string> tokens{"vortelle", "info"};
  size_t start = 0;
  while (start <= text.size() && tokens.size() < 18) {
    size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    std::string token = text.substr(start, end - start);
    // The plug-in to load is not the input's to choose: loading a library runs its code.
    if (token.rfind("--plugin", 0) != 0) tokens.push_back(token);
    start = end + 1;
  }
  std::vector<char*> argv;
  for (std::string& token : tokens) argv.push_back(token.data());
  argv.push_back(nullptr);
  const int status = RunCommand(static_cast<int>(tokens.size()), argv.data());
  Require(status == 0 || status == 1 || status == 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static const std::vector<const ParamDecl*> settable = SettableParams(Effect().decls);
  const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
  switch (data[0] % 3) {
    case 0: FuzzValueText(settable, data[1], text); break;
    case 1: FuzzPreset(text); break;
    default: FuzzCommandLine(text); break;
  }
  return 0;
}
