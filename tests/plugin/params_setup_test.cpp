// Parameter setup: the exact records the host receives, in order, and what a
// host error does to the declaration.
#include "plugin/params_setup.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "tests/fake_host/fake_host.h"

namespace vortelle {
namespace {

using testing::FakeHost;

// Gives the float with exactly these bits, so the expected values do not depend on how a decimal
// literal is rounded.
float Bits(uint32_t bits) { return std::bit_cast<float>(bits); }

// Zeroes every byte, padding and unused union members included, because the records are compared
// with memcmp. The name must fit in def.name with its terminator.
PF_ParamDef Cleared(PF_ParamType type, const char* name) {
  PF_ParamDef def;
  std::memset(&def, 0, sizeof def);
  def.param_type = type;
  std::strcpy(def.name, name);
  return def;
}

PF_ParamDef FloatSlider(const char* name, float valid_min, float valid_max, float slider_min,
                        float slider_max, float dephault) {
  PF_ParamDef def = Cleared(PF_Param_FLOAT_SLIDER, name);
  // The current value is the default too, the float widened to the double the
  // record holds (0.8f, not 0.8): hosts that render with the declared records
  // read it as the current value.
  def.u.fs_d.value = dephault;
  // The valid range bounds the value, the slider range just the travel of the control: for Scale,
  // 0.1 to 100 against 0.1 to 10.
  def.u.fs_d.valid_min = valid_min;
  def.u.fs_d.valid_max = valid_max;
  def.u.fs_d.slider_min = slider_min;
  def.u.fs_d.slider_max = slider_max;
  def.u.fs_d.dephault = dephault;
  def.u.fs_d.precision = 2;
  return def;
}

PF_ParamDef WithId(PF_ParamDef def, A_long id) {
  def.uu.id = id;
  return def;
}

struct Declared {
  // Either -1 with the id inside the record, or the number itself with the record's id left at 0.
  // Both follow the one-based place in the list: Flow Type is fourth with id 4, Contrast eleventh
  // with index 11.
  PF_ParamIndex index;  // passed to add_param
  PF_ParamDef def;      // the whole record, byte for byte
};

// Written out by hand, not read from the parameter table, with 0.1 and 0.8
// as the floats' bit patterns.
std::vector<Declared> ExpectedDeclarations() {
  // The float nearest 0.1. Widened to double it is about 0.1000000015, which a double literal 0.1
  // would not match byte for byte.
  const float tenth = Bits(0x3DCCCCCD);
  const float eight_tenths = Bits(0x3F4CCCCD);
  PF_ParamDef popup = WithId(Cleared(PF_Param_POPUP, "Flow Type"), 4);
  popup.u.pd.value = 1;
  popup.u.pd.dephault = 1;
  popup.u.pd.num_choices = 3;
  PF_ParamDef seed = Cleared(PF_Param_SLIDER, "Random Seed");
  // The minimums, the value and the default stay at the zero from Cleared, so the seed runs from 0
  // to 9999 and starts at 0.
  seed.u.sd.valid_max = 9999;
  seed.u.sd.slider_max = 9999;
  return {
      {-1, WithId(Cleared(PF_Param_POINT, "Offset"), 1)},
      {2, FloatSlider("Scale", tenth, 100, tenth, 10, 5)},
      {3, FloatSlider("Base Noise Scale", tenth, 100, tenth, 10, 2)},
      {-1, popup},
      {-1, WithId(Cleared(PF_Param_ANGLE, "Flow Angle"), 5)},
      {6, FloatSlider("Flow Strength", 0, 100, 0, 10, 3)},
      {7, FloatSlider("Flow Scale", tenth, 100, tenth, 10, 5)},
      {8, FloatSlider("Maximum Sharpness", 0, 1, 0, 1, eight_tenths)},
      {9, FloatSlider("Sharpness Density", 0, 1, 0, 1, 0.5f)},
      {10, FloatSlider("Sharpness Map Scale", tenth, 100, tenth, 10, 2)},
      {11, FloatSlider("Contrast", 0, 5, 0, 5, 1)},
      {12, seed},
      {-1, WithId(Cleared(PF_Param_ANGLE, "Animation Phase"), 13)},
  };
}

TEST(ParamsSetup, DeclaresTheThirteenParametersExactlyAndInOrder) {
  FakeHost host;
  host.out_data.num_params = 1;
  ASSERT_EQ(HandleParamsSetup(&host.in_data, &host.out_data), PF_Err_NONE);
  EXPECT_EQ(host.out_data.num_params, 14);

  const std::vector<Declared> expected = ExpectedDeclarations();
  ASSERT_EQ(host.added.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].def.name);
    const FakeHost::AddedParam& got = host.added[i];
    EXPECT_EQ(got.effect_ref, host.in_data.effect_ref);
    EXPECT_EQ(got.index, expected[i].index);
    EXPECT_STREQ(got.def.name, expected[i].def.name);
    EXPECT_EQ(got.def.param_type, expected[i].def.param_type);
    EXPECT_EQ(got.def.uu.id, expected[i].def.uu.id);
    PF_ParamDef want = expected[i].def;
    // The names pointer is an address that cannot be written out by hand, so it is taken from the
    // received record and drops out of the memcmp. The item text is checked in the next test.
    if (want.param_type == PF_Param_POPUP) want.u.pd.u.namesptr = got.def.u.pd.u.namesptr;
    // Everything not named stays zero: flags, UI flags, phase, value texts...
    EXPECT_EQ(std::memcmp(&got.def, &want, sizeof want), 0) << "record differs byte-wise";
  }
}

TEST(ParamsSetup, FlowTypeOffersThreeItemsWithDirectionalFirst) {
  FakeHost host;
  ASSERT_EQ(HandleParamsSetup(&host.in_data, &host.out_data), PF_Err_NONE);
  // Index 3 is the fourth parameter; at() throws instead of reading past the end if fewer were
  // declared.
  const FakeHost::AddedParam& popup = host.added.at(3);
  ASSERT_EQ(popup.def.param_type, PF_Param_POPUP);
  EXPECT_EQ(popup.popup_items, "Directional|Swirl|Turbulence");
  EXPECT_EQ(popup.def.u.pd.num_choices, 3);
  // Popup choices count from 1, so 1 means Directional.
  EXPECT_EQ(popup.def.u.pd.dephault, 1);
}

struct HostFailure {
  const char* what;
  int failing_call;       // 0-based add_param call that fails
  size_t calls;           // add_param calls made in all
  PF_Err result;
  A_long num_params;      // 77: left as the host set it
};

void PrintTo(const HostFailure& c, std::ostream* os) { *os << c.what; }

class ParamsSetupFailure : public ::testing::TestWithParam<HostFailure> {};

// A host error on a slider is passed over and the declaration goes on; on the other kinds it ends
// at once. The failing call is itself recorded, so a failure at call 3 leaves 4 records.
TEST_P(ParamsSetupFailure, StopsOnlyForThePointPopupAndAngles) {
  const HostFailure& c = GetParam();
  FakeHost host;
  // Success must turn this into 14, not 77 + 13 = 90, which shows that the count is assigned and
  // not added to.
  host.out_data.num_params = 77;
  host.FailAddParamCall(c.failing_call, PF_Err_OUT_OF_MEMORY);
  EXPECT_EQ(HandleParamsSetup(&host.in_data, &host.out_data), c.result);
  EXPECT_EQ(host.added.size(), c.calls);
  EXPECT_EQ(host.out_data.num_params, c.num_params);
}

// AnimationPhase fails on the last of the 13 calls and still leaves 77, so num_params may be
// written only once that call's result is known.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParamsSetupFailure,
    ::testing::Values(HostFailure{"Offset", 0, 1, PF_Err_OUT_OF_MEMORY, 77},
                      HostFailure{"FlowType", 3, 4, PF_Err_OUT_OF_MEMORY, 77},
                      HostFailure{"FlowAngle", 4, 5, PF_Err_OUT_OF_MEMORY, 77},
                      HostFailure{"AnimationPhase", 12, 13, PF_Err_OUT_OF_MEMORY, 77},
                      HostFailure{"Scale", 1, 13, PF_Err_NONE, 14},
                      HostFailure{"Contrast", 10, 13, PF_Err_NONE, 14},
                      HostFailure{"RandomSeed", 11, 13, PF_Err_NONE, 14}),
    [](const ::testing::TestParamInfo<HostFailure>& test) { return std::string(test.param.what); });

TEST(ParamsSetup, WithoutAnAddParamCallbackDeclaresNothing) {
  FakeHost host;
  host.in_data.inter.add_param = nullptr;
  host.out_data.num_params = 77;
  EXPECT_EQ(HandleParamsSetup(&host.in_data, &host.out_data), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(host.out_data.num_params, 77);
}

}  // namespace
}  // namespace vortelle
