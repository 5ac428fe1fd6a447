// Fuzzes what vortelle reads from users: effect values as option text, preset
// files, and whole command lines (render with --save-preset and no output:
// every option is parsed and checked, nothing is rendered). Every input must
// end in a value or a CliError naming the problem, or in exit status 0, 1 or
// 2; values that are accepted must lie in the declared range and read back
// exactly from their own formatting, and a preset saved must read back.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "effect/effect_description.h"
#include "host_library/effect_host.h"
#include "jobs/param_text.h"
#include "jobs/preset.h"
#include "writers/cli_error.h"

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
  } catch (const CliError&) {
  }
}

// A private folder for the preset files, removed when the fuzzer exits.
struct PresetFolder {
  std::string dir;
  PresetFolder() {
    char name[] = "/tmp/vortelle-cli-fuzz-XXXXXX";
    Require(mkdtemp(name) != nullptr);
    dir = name;
  }
  ~PresetFolder() { std::filesystem::remove_all(dir); }
};

const PresetFolder& Folder() {
  static const PresetFolder folder;
  return folder;
}

// Reads a preset; every value it sets must be accepted.
void CheckPreset(const std::string& path) {
  const LoadedEffect& effect = Effect();
  for (const auto& [index, value] : ReadPreset(path, effect.decls).values) RequireAccepted(effect.decls[index], value);
}

void FuzzPreset(const std::string& text) {
  const std::string path = Folder().dir + "/preset.json";
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  try {
    CheckPreset(path);
  } catch (const CliError&) {
  }
}

// Options that would render, write or read files the input names, or load a
// library (which runs its code), are not the input's to give.
bool Allowed(const std::string& token) {
  for (const char* kept : {"-o", "--o", "--plugin", "--preset", "--save-preset"})
    if (token.rfind(kept, 0) == 0) return false;
  return true;
}

void FuzzCommandLine(const std::string& text) {
  const std::string saved = Folder().dir + "/saved.json";
  std::filesystem::remove(saved);
  // render with a preset to save and no output file renders nothing.
  std::vector<std::string> tokens{"vortelle", "render", "--save-preset", saved};
  size_t start = 0;
  while (start <= text.size() && tokens.size() < 20) {
    size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    std::string token = text.substr(start, end - start);
    if (Allowed(token)) tokens.push_back(token);
    start = end + 1;
  }
  std::vector<char*> argv;
  for (std::string& token : tokens) argv.push_back(token.data());
  argv.push_back(nullptr);
  const int status = RunCommand(static_cast<int>(tokens.size()), argv.data());
  Require(status == 0 || status == 1 || status == 2);
  // What was accepted was saved, and reads back.
  if (status == 0 && std::filesystem::exists(saved)) CheckPreset(saved);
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
