/*
 * Plays the effect's host through plain C callbacks that all work on one FakeHost. The constructor
 * fills the records with these callbacks and publishes the object through a file-level pointer,
 * which the static callbacks use to find their settings and counters. Suite requests pass the
 * refusals first, then the offered names and versions, and are counted only on success. Tests set
 * the behaviour before calling the effect and read the recorded calls afterwards.
 */
#include "tests/fake_host/fake_host.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "effect_api/pipl_keys.h"

namespace vortelle::testing {

namespace {

// Set by the constructor and cleared by the destructor. The callbacks use it unchecked, so a
// FakeHost must be alive whenever one is called.
FakeHost* current = nullptr;

// The suite is said not to exist ('S!Fd').
constexpr SPErr kSuiteNotFound = 0x53214664;

// The suite's sprintf takes no size, so the message length limit bounds the write. For a longer
// text the return value is the full length, not the length stored.
int AnsiSprintf(A_char* buffer, const A_char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, PF_MAX_EFFECT_MSG_LEN + 1, format, args);
  va_end(args);
  return n;
}

// Uses find because operator[] would insert a zero entry and cannot work on a const map.
int Count(const std::map<std::string, int>& counts, const std::string& name) {
  const auto it = counts.find(name);
  return it == counts.end() ? 0 : it->second;
}

}  // namespace

FakeHost::FakeHost() {
  // Clearing must come before the assignments below; suite functions that are not assigned stay
  // null.
  std::memset(&in_data, 0, sizeof in_data);
  std::memset(&out_data, 0, sizeof out_data);
  std::memset(&basic_, 0, sizeof basic_);
  std::memset(&ansi_, 0, sizeof ansi_);
  std::memset(&world_, 0, sizeof world_);
  basic_.AcquireSuite = &FakeHost::AcquireSuite;
  basic_.ReleaseSuite = &FakeHost::ReleaseSuite;
  ansi_.sprintf = &AnsiSprintf;
  world_.PF_GetPixelFormat = &FakeHost::GetPixelFormat;
  in_data.inter.add_param = &FakeHost::AddParam;
  // Lets a test recognise this host in the recorded add_param calls; the callbacks do not use it
  // to find the host.
  in_data.effect_ref = reinterpret_cast<PF_ProgPtr>(this);
  in_data.pica_basicP = &basic_;
  in_data.appl_id = MakeFourCharCode('F', 'X', 'T', 'C');
  in_data.version = {PF_PLUG_IN_VERSION, PF_PLUG_IN_SUBVERS};
  current = this;
}

FakeHost::~FakeHost() { current = nullptr; }

int FakeHost::Acquired(const std::string& name) const { return Count(acquired_, name); }
int FakeHost::Released(const std::string& name) const { return Count(released_, name); }

bool FakeHost::AllReleased() const {
  for (const auto& [name, n] : acquired_)
    if (Released(name) != n) return false;
  // The first loop cannot see a name that was released but never acquired; here such a name
  // compares 0 with its release count and fails.
  for (const auto& [name, n] : released_)
    if (Acquired(name) != n) return false;
  return true;
}

SPErr FakeHost::AcquireSuite(const char* name, int32_t version, const void** suite) {
  FakeHost& host = *current;
  const std::string key = name;
  if (host.refused_.count(key)) return kSuiteNotFound;
  const void* found = nullptr;
  if (key == kPFANSISuite && version == kPFANSISuiteVersion1) found = &host.ansi_;
  if (key == kPFWorldSuite && version == kPFWorldSuiteVersion2) found = &host.world_;
  if (key == kPFIterate8Suite) {
    // Noted before the version is matched, so versions that are not offered appear too, but those
    // of a refused suite do not.
    host.iterate_versions_asked.push_back(version);
    for (int32_t offered : host.iterate_versions)
      if (version == offered) found = host.iterate_suite;
  }
  if (found == nullptr) return kSuiteNotFound;
  // A suite handed out as null still counts, because the call succeeds and a release is due.
  ++host.acquired_[key];
  *suite = host.null_.count(key) ? nullptr : found;
  return kSPNoErr;
}

SPErr FakeHost::ReleaseSuite(const char* name, int32_t /*version*/) {
  ++current->released_[name];
  return kSPNoErr;
}

PF_Err FakeHost::AddParam(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDef* def) {
  FakeHost& host = *current;
  AddedParam added{effect_ref, index, *def, {}};
  if (def->param_type == PF_Param_POPUP && def->u.pd.u.namesptr != nullptr)
    added.popup_items = def->u.pd.u.namesptr;
  host.added.push_back(added);
  // Calls are numbered from 0: after the first push the size is 1, so the key is 0. A call set to
  // fail is still recorded.
  const auto failure = host.add_param_errors_.find(static_cast<int>(host.added.size()) - 1);
  return failure == host.add_param_errors_.end() ? PF_Err_NONE : failure->second;
}

PF_Err FakeHost::GetPixelFormat(const PF_EffectWorld* /*world*/, PF_PixelFormat* format) {
  FakeHost& host = *current;
  ++host.pixel_format_queries;
  // Writing the format and returning an error are independent, so a test can combine them freely.
  if (host.pixel_format_written) *format = host.pixel_format;
  return host.pixel_format_error;
}

PF_LayerDef MakeWorld(void* data, A_long width, A_long height, A_long rowbytes) {
  PF_LayerDef world;
  std::memset(&world, 0, sizeof world);
  world.data = static_cast<PF_PixelPtr>(data);
  world.width = width;
  world.height = height;
  world.rowbytes = rowbytes;
  world.extent_hint = {0, 0, width, height};
  world.pix_aspect_ratio = {1, 1};
  world.world_flags = PF_WorldFlag_WRITEABLE;
  return world;
}

}  // namespace vortelle::testing
