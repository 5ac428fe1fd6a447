// Parameter setup as the host library answers it: add_param appends at index
// -1 or at the next free position and refuses any other index, so that no
// declaration replaces one already made or leaves a hole. And the records it
// fills at render hold integer values exactly or refuse them.
#include "host_library/param_setup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "host_library/host_error.h"

namespace vortelle {
namespace {

// The indices a scripted effect passes to add_param, and what it was answered.
std::vector<PF_ParamIndex> script;
std::vector<PF_Err> answers;

// Declares a slider named "call N" for each scripted index, carries on past
// refusals, and reports as many parameters as the host accepted.
PF_Err ScriptedEffect(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef*[], PF_LayerDef*,
                      void*) {
  if (cmd != PF_Cmd_PARAMS_SETUP) return PF_Err_NONE;
  answers.clear();
  A_long accepted = 1;  // the input layer
  for (size_t n = 0; n < script.size(); ++n) {
    PF_ParamDef def;
    std::memset(&def, 0, sizeof def);
    def.param_type = PF_Param_FLOAT_SLIDER;
    std::snprintf(def.name, sizeof def.name, "call %zu", n);
    answers.push_back(in_data->inter.add_param(in_data->effect_ref, script[n], &def));
    if (answers.back() == PF_Err_NONE) ++accepted;
  }
  out_data->num_params = accepted;
  return PF_Err_NONE;
}

struct IndexCase {
  const char* what;
  std::vector<PF_ParamIndex> indices;
  std::vector<PF_Err> answers;
  std::vector<std::string> kept;  // after "Input"
};
void PrintTo(const IndexCase& c, std::ostream* os) { *os << c.what; }

class AddParamIndex : public ::testing::TestWithParam<IndexCase> {};

TEST_P(AddParamIndex, AppendsOrTakesTheNextPositionAndRefusesAnyOther) {
  const IndexCase& c = GetParam();
  script = c.indices;
  const std::vector<PF_ParamDef> records = RunParamsSetup(&ScriptedEffect, PF_InData{});
  EXPECT_EQ(answers, c.answers);
  std::vector<std::string> names;
  for (const PF_ParamDef& record : records) names.push_back(record.name);
  std::vector<std::string> expected = {"Input"};
  expected.insert(expected.end(), c.kept.begin(), c.kept.end());
  EXPECT_EQ(names, expected);
}

constexpr PF_Err kOk = PF_Err_NONE;
constexpr PF_Err kRefused = PF_Err_INVALID_INDEX;

INSTANTIATE_TEST_SUITE_P(
    Cases, AddParamIndex,
    ::testing::Values(
        IndexCase{"Appends", {-1, -1, -1}, {kOk, kOk, kOk}, {"call 0", "call 1", "call 2"}},
        IndexCase{"NextPositions", {1, 2, 3}, {kOk, kOk, kOk}, {"call 0", "call 1", "call 2"}},
        IndexCase{"AppendsAndPositionsMixed", {-1, 2, -1, 4}, {kOk, kOk, kOk, kOk},
                  {"call 0", "call 1", "call 2", "call 3"}},
        IndexCase{"PositionGivenTwice", {1, 2, 2, 3}, {kOk, kOk, kRefused, kOk}, {"call 0", "call 1", "call 3"}},
        IndexCase{"PositionTakenByAnAppend", {-1, 1}, {kOk, kRefused}, {"call 0"}},
        IndexCase{"TheInputLayersPosition", {0}, {kRefused}, {}},
        IndexCase{"AHole", {1, 3}, {kOk, kRefused}, {"call 0"}},
        IndexCase{"NegativeButNotAppend", {-2}, {kRefused}, {}}),
    [](const auto& test) { return std::string(test.param.what); });

// An integer slider or a popup item takes a whole number in the record's
// range as it is; a fraction or a value out of range is refused, not cut.
TEST(FillParamRecord, IntegerRecordsHoldWholeNumbersOrRefuse) {
  for (const ParamKind kind : {ParamKind::kIntSlider, ParamKind::kPopup}) {
    ParamDecl decl;
    decl.kind = kind;
    decl.name = kind == ParamKind::kIntSlider ? "Random Seed" : "Flow Type";
    PF_ParamDef declared;
    std::memset(&declared, 0, sizeof declared);
    declared.param_type = kind == ParamKind::kIntSlider ? PF_Param_SLIDER : PF_Param_POPUP;
    const auto held = [&](double value) {
      const PF_ParamDef record = FillParamRecord(declared, decl, {value, 0.0});
      return kind == ParamKind::kIntSlider ? record.u.sd.value : record.u.pd.value;
    };
    SCOPED_TRACE(decl.name);
    EXPECT_EQ(held(17), 17);
    EXPECT_EQ(held(-2147483648.0), -2147483647 - 1);
    EXPECT_EQ(held(2147483647.0), 2147483647);
    for (const double refused : {17.5, 0.25, -0.5, 2147483648.0, -2147483649.0, std::nan("")})
      EXPECT_THROW(held(refused), HostError) << refused;
  }
}

}  // namespace
}  // namespace vortelle
