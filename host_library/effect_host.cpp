/*
 * Turns a plug-in binary into a LoadedEffect and puts its error codes and version words into
 * readable text. LoadEffect opens the module, learns the identity through the registration call or
 * the property list, checks the match name, and only then looks up the entry point that identity
 * names. Global setup runs next and parameter setup after it, both through that one entry point.
 * The identity is passed along and filled in step by step, so the order matters. Failed checks and
 * error answers end in a HostError.
 */
#include "host_library/effect_host.h"

#include <cstring>

#include "host_library/host_error.h"
#include "host_library/host_in_data.h"
#include "host_library/host_suites.h"
#include "host_library/param_setup.h"
#include "host_library/pipl.h"
#include "processors/processor_count.h"

namespace vortelle {
namespace {

// What the plug-in data handle points at while the effect registers itself.
struct Registration {
  // Counts the callbacks, since each one overwrites the identity and a second would otherwise go
  // unnoticed.
  int calls = 0;
  EffectIdentity identity;
};

// A null pointer becomes an empty string. The text is copied, so the identity doesn't depend on
// the plug-in's own storage.
std::string Text(const A_u_char* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

// The callback the plug-in calls from inside its registration export. The handle is the one
// Register passed in and points at a local there, so it is valid only during that call.
A_Err RecordRegistration(PF_PluginDataPtr handle, const A_u_char* name, const A_u_char* matchName,
                         const A_u_char* category, const A_u_char* entryPoint, A_long kind,
                         A_long apiMajor, A_long apiMinor, A_long /*reservedInfo*/) {
  auto* registration = reinterpret_cast<Registration*>(handle);
  ++registration->calls;
  EffectIdentity& id = registration->identity;
  id.source = "registration";
  id.name = Text(name);
  id.matchName = Text(matchName);
  id.category = Text(category);
  id.entryPoint = Text(entryPoint);
  id.kind = static_cast<uint32_t>(kind);
  id.interfaceMajor = apiMajor;
  id.interfaceMinor = apiMinor;
  return A_Err_NONE;
}

EffectIdentity Register(const ModuleHandle& module, const std::string& path) {
  auto entry = reinterpret_cast<PluginDataEntryFunctionPtr>(FindExport(module, "PluginDataEntryFunction"));
  if (!entry) throw HostError(path + " is not an effect plug-in: it exports no PluginDataEntryFunction");
  Registration registration;
  const A_Err error = entry(reinterpret_cast<PF_PluginDataPtr>(&registration), RecordRegistration,
                            HostBasicSuite(), "vortelle", VORTELLE_HOST_VERSION);
  if (error != A_Err_NONE)
    throw HostError(path + " refused to register: " + DescribeError(error));
  // Zero calls would leave the identity empty even though the entry returned no error.
  if (registration.calls != 1)
    throw HostError(path + " registered itself " + std::to_string(registration.calls) + " times, not once");
  return registration.identity;
}

// Builds a fresh identity from the resource, with version and flags already known before global
// setup runs.
EffectIdentity FromPipl(const ModuleHandle& module, const std::string& path) {
  const auto bytes = ReadPiplResource(module);
  if (!bytes) throw HostError(path + " is not an effect plug-in: it has no PIPL resource 16000");
  const PiplInfo pipl = ParsePipl(*bytes);
  EffectIdentity id;
  id.source = "property list";
  id.name = pipl.name;
  id.matchName = pipl.matchName;
  id.category = pipl.category;
  id.entryPoint = pipl.entryPoint;
  id.kind = pipl.kind;
  id.interfaceMajor = pipl.interfaceMajor;
  id.interfaceMinor = pipl.interfaceMinor;
  id.version = pipl.version;
  id.outFlags = pipl.outFlags;
  id.outFlags2 = pipl.outFlags2;
  if (id.entryPoint.empty()) throw HostError(path + " names no 64-bit Windows entry point in its property list");
  return id;
}

// Needs effectMain and the final identity in place: it writes its answers into that identity, and
// replacing the identity later would lose them.
void RunGlobalSetup(LoadedEffect& effect) {
  PF_InData inData = HostInData();
  PF_OutData outData{};
  const PF_Err error = effect.effectMain(PF_Cmd_GLOBAL_SETUP, &inData, &outData, nullptr, nullptr, nullptr);
  if (error != PF_Err_NONE) throw HostError("the plug-in failed global setup: " + DescribeError(error));
  EffectIdentity& id = effect.identity;
  id.setupVersion = outData.my_version;
  id.setupOutFlags = static_cast<uint32_t>(outData.out_flags);
  id.setupOutFlags2 = static_cast<uint32_t>(outData.out_flags2);
  // Without a property list, the setup answers are the only source of version and flags. With one,
  // both sets are kept side by side.
  if (id.source != "property list") {
    id.version = id.setupVersion;
    id.outFlags = id.setupOutFlags;
    id.outFlags2 = id.setupOutFlags2;
  }
  // Taken from what setup answered, even when a property list supplied outFlags2.
  effect.threadedRendering = (outData.out_flags2 & PF_OutFlag2_SUPPORTS_THREADED_RENDERING) != 0;
}

}  // namespace

LoadedEffect LoadEffect(const std::string& path, const ExpectedEffect& expected, int renderThreads) {
  LoadedEffect effect;
  effect.path = path;
  effect.module = OpenPluginModule(path);
  // The host registers every plug-in at load. On Windows the property list,
  // read without running code, says who it is and where its entry point is.
  effect.identity = Register(effect.module, path);
  if (PlatformHasPipl()) effect.identity = FromPipl(effect.module, path);

  // Checked before the entry point is looked up or called, so a different effect gets no commands.
  // The display name serves only the message.
  if (effect.identity.matchName != expected.matchName)
    throw HostError(path + " is not " + expected.name + ": its match name is \"" + effect.identity.matchName +
                    "\", not \"" + expected.matchName + "\"");
  effect.effectMain = reinterpret_cast<PF_FilterProc>(FindExport(effect.module, effect.identity.entryPoint));
  if (!effect.effectMain)
    throw HostError(path + " does not export its entry point \"" + effect.identity.entryPoint + "\"");

  RunGlobalSetup(effect);
  effect.declaredRecords = RunParamsSetup(effect.effectMain, HostInData());
  // Declarations keep the order of the records, so one index fits both vectors.
  for (size_t i = 0; i < effect.declaredRecords.size(); ++i)
    effect.decls.push_back(DescribeParam(effect.declaredRecords[i], static_cast<int>(i)));
  effect.renderLock = std::make_unique<Mutex>();
  // With 4 the pool gets 4 workers, with 0 one per processor, and with kNoRenderThreads it stays
  // null.
  if (renderThreads != kNoRenderThreads)
    effect.pool = std::make_unique<ThreadPool>(renderThreads > 0 ? renderThreads : ProcessorCount());
  return effect;
}

std::string AboutText(const LoadedEffect& effect) {
  PF_InData inData = HostInData();
  PF_OutData outData{};
  const PF_Err error = effect.effectMain(PF_Cmd_ABOUT, &inData, &outData, nullptr, nullptr, nullptr);
  if (error != PF_Err_NONE) throw HostError("the plug-in failed the about command: " + DescribeError(error));
  // The length is bounded by the array, so a message that fills it without a terminator is not
  // read past its end.
  std::string text(outData.return_msg, strnlen(outData.return_msg, sizeof outData.return_msg));
  for (char& c : text)
    if (c == '\r') c = '\n';
  return text;
}

// A code not listed here still gives its number, as "error N".
std::string DescribeError(PF_Err error) {
  const char* name = nullptr;
  switch (error) {
    case PF_Err_OUT_OF_MEMORY: name = "PF_Err_OUT_OF_MEMORY"; break;
    case PF_Err_INTERNAL_STRUCT_DAMAGED: name = "PF_Err_INTERNAL_STRUCT_DAMAGED"; break;
    case PF_Err_INVALID_INDEX: name = "PF_Err_INVALID_INDEX"; break;
    case PF_Err_UNRECOGNIZED_PARAM_TYPE: name = "PF_Err_UNRECOGNIZED_PARAM_TYPE"; break;
    case PF_Err_INVALID_CALLBACK: name = "PF_Err_INVALID_CALLBACK"; break;
    case PF_Err_BAD_CALLBACK_PARAM: name = "PF_Err_BAD_CALLBACK_PARAM"; break;
    case PF_Interrupt_CANCEL: name = "PF_Interrupt_CANCEL"; break;
    case PF_Err_CANNOT_PARSE_KEYFRAME_TEXT: name = "PF_Err_CANNOT_PARSE_KEYFRAME_TEXT"; break;
    default: break;
  }
  const std::string code = "error " + std::to_string(error);
  return name ? std::string(name) + " (" + code + ")" : code;
}

// The major number is split: its low three bits sit at bit 19 and its high four at bit 26. For
// 0x04090000 the high part is 1 and the low part 1, giving 1 * 8 + 1 = 9; minor is 2 and fix 0, so
// the text is "9.2.0".
std::string DescribeVersion(uint32_t version) {
  const uint32_t major = ((version >> 26) & 0xFu) << 3 | ((version >> 19) & 7u);
  const uint32_t minor = (version >> 15) & 0xFu;
  const uint32_t fix = (version >> 11) & 0xFu;
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(fix);
}

// The stage is bits 9 and 10, and the mask keeps the index within the four names; the low nine
// bits are the build. 0x601 gives "release, build 1".
std::string DescribeVersionStage(uint32_t version) {
  static const char* const kStages[] = {"develop", "alpha", "beta", "release"};
  return std::string(kStages[(version >> 9) & 3u]) + ", build " + std::to_string(version & 0x1FFu);
}

}  // namespace vortelle
