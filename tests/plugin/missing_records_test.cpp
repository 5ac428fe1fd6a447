// A command whose records the host left out is answered with
// PF_Err_BAD_CALLBACK_PARAM through EffectMain, whatever the command, and
// touches nothing it was given.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "plugin/entry_points.h"
#include "tests/fake_host/fake_host.h"

namespace vortelle {
namespace {

// Bits, so a case can leave out several records at once. The first five stand for arguments of
// EffectMain; kPreRenderInput is a pointer one level down, inside the extra record.
enum Missing { kInData = 1, kOutData = 2, kParams = 4, kOutput = 8, kExtra = 16, kPreRenderInput = 32 };

struct MissingCase {
  // Also becomes the test's name, so it must be unique and hold just letters, digits and
  // underscores.
  const char* name;
  PF_Cmd cmd;
  int missing;  // Missing bits
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class CommandWithoutItsRecords : public ::testing::TestWithParam<MissingCase> {};

TEST_P(CommandWithoutItsRecords, AnswersBadCallbackParamAndWritesNothing) {
  const MissingCase& c = GetParam();
  testing::FakeHost host;
  testing::ParamSet params;
  A_u_char pixels[3 * 2 * 4];
  std::memset(pixels, 0x5A, sizeof pixels);
  PF_LayerDef world = testing::MakeWorld(pixels, 3, 2, 12);
  PF_PreRenderInput input;
  PF_PreRenderOutput output;
  std::memset(&input, 0, sizeof input);
  // Patterned and copied into output_before, so that a rectangle written before the missing record
  // was noticed would show.
  std::memset(&output, 0x5A, sizeof output);
  // With kPreRenderInput the extra record itself is present and its input pointer is null, so the
  // handler has to look inside the record and not just at the argument.
  PF_PreRenderExtra extra{(c.missing & kPreRenderInput) ? nullptr : &input, &output, nullptr};
  const PF_PreRenderOutput output_before = output;

  // Each set bit turns one argument into nullptr while the others stay valid, so the error can be
  // put down to the missing record.
  EXPECT_EQ(EffectMain(c.cmd, (c.missing & kInData) ? nullptr : &host.in_data,
                       (c.missing & kOutData) ? nullptr : &host.out_data,
                       (c.missing & kParams) ? nullptr : params.array(), (c.missing & kOutput) ? nullptr : &world,
                       (c.missing & kExtra) ? nullptr : &extra),
            PF_Err_BAD_CALLBACK_PARAM);
  for (A_u_char byte : pixels) ASSERT_EQ(byte, 0x5A);
  EXPECT_EQ(std::memcmp(&output, &output_before, sizeof output), 0);
  EXPECT_TRUE(host.added.empty());
  EXPECT_TRUE(host.AllReleased());
}

// A handler that starts to read another record needs a case here for that record.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandWithoutItsRecords,
    ::testing::Values(MissingCase{"AboutWithoutInData", PF_Cmd_ABOUT, kInData},
                      MissingCase{"AboutWithoutOutData", PF_Cmd_ABOUT, kOutData},
                      MissingCase{"GlobalSetupWithoutOutData", PF_Cmd_GLOBAL_SETUP, kOutData},
                      MissingCase{"ParamsSetupWithoutInData", PF_Cmd_PARAMS_SETUP, kInData},
                      MissingCase{"ParamsSetupWithoutOutData", PF_Cmd_PARAMS_SETUP, kOutData},
                      MissingCase{"RenderWithoutParams", PF_Cmd_RENDER, kParams},
                      MissingCase{"RenderWithoutOutput", PF_Cmd_RENDER, kOutput},
                      MissingCase{"SmartPreRenderWithoutExtra", PF_Cmd_SMART_PRE_RENDER, kExtra},
                      MissingCase{"SmartPreRenderWithoutInput", PF_Cmd_SMART_PRE_RENDER, kPreRenderInput}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vortelle
