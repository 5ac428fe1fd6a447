// A small in-process effect host for tests: the records the host hands over,
// an add_param recorder, a basic suite that counts acquisitions and releases
// and can refuse a suite, the ANSI suite's sprintf and a world suite that
// reports a chosen pixel format; the parameter arrays it renders with are in
// param_set.h. No test framework here: the Windows test drivers use it too.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "effect_api/commands.h"
#include "tests/fake_host/param_set.h"

namespace vortelle::testing {

// The suites are plain C callbacks with no context, so one FakeHost at a time
// answers them (the tests run single-threaded).
class FakeHost {
 public:
  FakeHost();
  ~FakeHost();
  FakeHost(const FakeHost&) = delete;
  FakeHost& operator=(const FakeHost&) = delete;

  // Cleared records as a host passes them: in_data carries the recorder in
  // inter.add_param, this host as effect_ref and the basic suite.
  PF_InData in_data;
  PF_OutData out_data;

  // Basic suite. A refused suite makes AcquireSuite fail; a null one makes it
  // succeed and hand out a null pointer.
  void RefuseSuite(const std::string& name) { refused_[name] = true; }
  void HandOutNullSuite(const std::string& name) { null_[name] = true; }
  int Acquired(const std::string& name) const;
  int Released(const std::string& name) const;
  bool AllReleased() const;  // every acquisition has been released

  // World suite: what PF_GetPixelFormat writes and returns.
  PF_PixelFormat pixel_format = PF_PixelFormat_ARGB32;
  PF_Err pixel_format_error = PF_Err_NONE;
  bool pixel_format_written = true;  // false: the query leaves the variable alone
  int pixel_format_queries = 0;

  // Iteration suite: offered in the versions listed when set (the host
  // library's, or a test's own); refused like any unknown suite when null.
  const PF_Iterate8Suite2* iterate_suite = nullptr;
  std::vector<int32_t> iterate_versions = {kPFIterate8SuiteVersion1, kPFIterate8SuiteVersion2};
  std::vector<int32_t> iterate_versions_asked;  // in the order asked for

  // add_param recorder: every call, in order, with a copy of the record and of
  // the popup's item list.
  struct AddedParam {
    PF_ProgPtr effect_ref;
    PF_ParamIndex index;
    PF_ParamDef def;
    std::string popup_items;
  };
  std::vector<AddedParam> added;
  void FailAddParamCall(int call, PF_Err err) { add_param_errors_[call] = err; }

  // The C callbacks.
  static SPErr AcquireSuite(const char* name, int32_t version, const void** suite);
  static SPErr ReleaseSuite(const char* name, int32_t version);
  static PF_Err AddParam(PF_ProgPtr effect_ref, PF_ParamIndex index, PF_ParamDef* def);
  static PF_Err GetPixelFormat(const PF_EffectWorld* world, PF_PixelFormat* format);

 private:
  SPBasicSuite basic_;
  PF_ANSICallbacksSuite1 ansi_;
  PF_WorldSuite2 world_;
  std::map<std::string, bool> refused_;
  std::map<std::string, bool> null_;
  std::map<std::string, int> acquired_;
  std::map<std::string, int> released_;
  std::map<int, PF_Err> add_param_errors_;
};

// A world over caller-owned pixels.
PF_LayerDef MakeWorld(void* data, A_long width, A_long height, A_long rowbytes);

}  // namespace vortelle::testing
