// The two exported entry points: registration, command dispatch and every
// command's answer, and the exception guard.
#include "plugin/entry_points.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "effect_api/pipl_keys.h"
#include "plugin/exception_guard.h"
#include "tests/fake_host/fake_host.h"

namespace vortelle {
namespace {

using testing::FakeHost;

// The \r is the line break inside the message. sizeof on this array counts the terminating null,
// so copying or comparing sizeof kAboutText bytes takes in the terminator too.
constexpr char kAboutText[] =
    "Vortelle, v1.0\rAn effect that generates fluid-like grayscale maps.";

// Fills a record with a pattern, so that any member written shows.
template <typename T>
void Scribble(T* record) {
  // The pattern is not zero, so a handler that clears a member shows as clearly as one that fills
  // it. memset covers the padding too, which the byte-wise comparisons below rely on.
  std::memset(record, 0xA5, sizeof *record);
}

// Compares padding as well as members, so both records must start from the same bytes: the tests
// scribble one record, copy it, then change in the copy just the members they expect to change.
template <typename T>
bool SameBytes(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// --- registration

struct Registration {
  PF_PluginDataPtr handle;
  std::string name, match_name, category, entry_point;
  A_long kind, major, minor, reserved;
};
// Globals, because the registration callback is a plain function with no context argument. A test
// must clear the list and set the result before it calls the entry point, or it sees what an
// earlier one left.
std::vector<Registration> registrations;
A_Err registration_result = A_Err_NONE;

// Plays the host's side of registration: it files its arguments and answers with whatever
// registration_result holds, so a test picks the outcome in advance.
A_Err RecordRegistration(PF_PluginDataPtr handle, const A_u_char* name, const A_u_char* match_name,
                         const A_u_char* category, const A_u_char* entry_point, A_long kind,
                         A_long major, A_long minor, A_long reserved) {
  const auto text = [](const A_u_char* s) { return std::string(reinterpret_cast<const char*>(s)); };
  registrations.push_back({handle, text(name), text(match_name), text(category), text(entry_point),
                           kind, major, minor, reserved});
  return registration_result;
}

class PluginDataEntry : public ::testing::TestWithParam<A_Err> {};

TEST_P(PluginDataEntry, RegistersOnceAndReturnsTheCallbacksResult) {
  registrations.clear();
  registration_result = GetParam();
  auto* handle = reinterpret_cast<PF_PluginDataPtr>(0x1234);
  EXPECT_EQ(PluginDataEntryFunction(handle, &RecordRegistration, nullptr, "Host", "1.0"),
            GetParam());
  ASSERT_EQ(registrations.size(), 1u);
  const Registration& r = registrations[0];
  EXPECT_EQ(r.handle, handle);
  EXPECT_EQ(r.name, "Vortelle");
  EXPECT_EQ(r.match_name, "Braxo_Vortelle");
  EXPECT_EQ(r.category, "Generate");
  EXPECT_EQ(r.entry_point, "EffectMain");
  EXPECT_EQ(r.kind, 0x65464B54);  // 'eFKT'
  EXPECT_EQ(r.major, 13);
  EXPECT_EQ(r.minor, 28);
  EXPECT_EQ(r.reserved, 8);
}

// Success, a named error and the bare number -7 must each come back as given, so an entry point
// that mapped failures to one code would fail.
INSTANTIATE_TEST_SUITE_P(Results, PluginDataEntry, ::testing::Values(A_Err_NONE, A_Err_ALLOC, -7),
                         [](const auto& test) {
                           // Named by index because GoogleTest accepts only letters, digits and
                           // underscores in a parameter's name, and -7 would bring in a minus
                           // sign.
                           return "Result" + std::to_string(test.index);
                         });

// Every argument is null, so the answer has to come before anything is read through them.
TEST(PluginDataEntry, WithoutACallbackReportsABadParameter) {
  EXPECT_EQ(PluginDataEntryFunction(nullptr, nullptr, nullptr, nullptr, nullptr), A_Err_PARAMETER);
}

// --- global setup

TEST(GlobalSetup, WritesTheVersionAndFlagWordsOnlyUnderEveryHost) {
  for (const A_long host_app : {MakeFourCharCode('F', 'X', 'T', 'C'), PF_ApplId_PremierePro}) {
    FakeHost host;
    host.in_data.appl_id = host_app;
    Scribble(&host.out_data);
    // Copied after the scribble, so expected differs from the pattern in just the three words set
    // next, and a write to another member fails the comparison.
    PF_OutData expected = host.out_data;
    expected.my_version = 0x00080001;
    expected.out_flags = 0x06000440;
    expected.out_flags2 = 0x08000000;
    EXPECT_EQ(EffectMain(PF_Cmd_GLOBAL_SETUP, &host.in_data, &host.out_data, nullptr, nullptr,
                         nullptr),
              PF_Err_NONE);
    EXPECT_TRUE(SameBytes(host.out_data, expected));
  }
}

// --- about

TEST(About, WritesNameVersionAndDescriptionAndReleasesTheSuite) {
  FakeHost host;
  Scribble(&host.out_data);
  PF_OutData expected = host.out_data;
  std::memcpy(expected.return_msg, kAboutText, sizeof kAboutText);
  EXPECT_EQ(EffectMain(PF_Cmd_ABOUT, &host.in_data, &host.out_data, nullptr, nullptr, nullptr),
            PF_Err_NONE);
  EXPECT_STREQ(host.out_data.return_msg, kAboutText);
  // Nothing but the message (and its terminator) is written.
  EXPECT_EQ(std::memcmp(&host.out_data, &expected, offsetof(PF_OutData, return_msg) +
                                                       sizeof kAboutText),
            0);
  EXPECT_EQ(host.Acquired(kPFANSISuite), 1);
  EXPECT_TRUE(host.AllReleased());
}

TEST(About, UnderPremiereProWritesNothing) {
  FakeHost host;
  host.in_data.appl_id = 0x50724D72;  // 'PrMr'
  Scribble(&host.out_data);
  const PF_OutData before = host.out_data;
  EXPECT_EQ(EffectMain(PF_Cmd_ABOUT, &host.in_data, &host.out_data, nullptr, nullptr, nullptr),
            PF_Err_NONE);
  EXPECT_TRUE(SameBytes(host.out_data, before));
  EXPECT_EQ(host.Acquired(kPFANSISuite), 0);
}

// Three ways to be without the suite: no basic suite to ask, a request that is refused, and a
// request that succeeds but yields null. The last still counts as an acquisition and needs a
// release.
enum class SuiteTrouble { kNoBasicSuite, kRefused, kNullSuite };
// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the enum's namespace.
void PrintTo(SuiteTrouble t, std::ostream* os) { *os << static_cast<int>(t); }

class AboutWithoutSuite : public ::testing::TestWithParam<SuiteTrouble> {};

TEST_P(AboutWithoutSuite, FailsWithBadCallbackParamAndWritesNothing) {
  FakeHost host;
  switch (GetParam()) {
    case SuiteTrouble::kNoBasicSuite: host.in_data.pica_basicP = nullptr; break;
    case SuiteTrouble::kRefused: host.RefuseSuite(kPFANSISuite); break;
    case SuiteTrouble::kNullSuite: host.HandOutNullSuite(kPFANSISuite); break;
  }
  Scribble(&host.out_data);
  const PF_OutData before = host.out_data;
  EXPECT_EQ(EffectMain(PF_Cmd_ABOUT, &host.in_data, &host.out_data, nullptr, nullptr, nullptr),
            PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_TRUE(SameBytes(host.out_data, before));
  EXPECT_TRUE(host.AllReleased());  // a suite handed out as null is still given back
}

INSTANTIATE_TEST_SUITE_P(Cases, AboutWithoutSuite,
                         ::testing::Values(SuiteTrouble::kNoBasicSuite, SuiteTrouble::kRefused,
                                           SuiteTrouble::kNullSuite),
                         [](const auto& test) {
                           switch (test.param) {
                             case SuiteTrouble::kNoBasicSuite: return std::string("NoBasicSuite");
                             case SuiteTrouble::kRefused: return std::string("Refused");
                             default: return std::string("NullSuite");
                           }
                         });

// --- smart pre-render

TEST(SmartPreRender, ResultAndMaximumAreTheRequestedRectangle) {
  PF_PreRenderInput input;
  PF_PreRenderOutput output;
  Scribble(&input);
  Scribble(&output);
  // The rest of the request keeps the pattern, so a result that drew on another input member would
  // differ from this rectangle.
  input.output_request.rect = {10, 20, 110, 220};
  PF_PreRenderExtra extra{&input, &output, nullptr};
  PF_PreRenderOutput expected = output;
  expected.result_rect = {10, 20, 110, 220};
  expected.max_result_rect = {10, 20, 110, 220};
  FakeHost host;
  EXPECT_EQ(EffectMain(PF_Cmd_SMART_PRE_RENDER, &host.in_data, &host.out_data, nullptr, nullptr,
                       &extra),
            PF_Err_NONE);
  EXPECT_TRUE(SameBytes(output, expected));
}

// --- every other command

class OtherCommand : public ::testing::TestWithParam<PF_Cmd> {};

TEST_P(OtherCommand, IsAnsweredWithNoErrorAndWritesNothing) {
  FakeHost host;
  testing::ParamSet params;
  // Two pixels by four rows at 4 bytes a pixel: rows of 8 bytes, 32 in all, with no padding.
  A_u_char pixels[4 * 4 * 2];
  std::memset(pixels, 0x5A, sizeof pixels);
  PF_LayerDef world = testing::MakeWorld(pixels, 2, 4, 8);
  PF_PreRenderInput input;
  PF_PreRenderOutput output;
  Scribble(&input);
  Scribble(&output);
  PF_PreRenderExtra extra{&input, &output, nullptr};
  Scribble(&host.out_data);
  const PF_OutData out_before = host.out_data;
  const PF_InData in_before = host.in_data;
  const PF_PreRenderOutput output_before = output;

  EXPECT_EQ(EffectMain(GetParam(), &host.in_data, &host.out_data, params.array(), &world, &extra),
            PF_Err_NONE);
  EXPECT_TRUE(SameBytes(host.out_data, out_before));
  EXPECT_TRUE(SameBytes(host.in_data, in_before));
  EXPECT_TRUE(SameBytes(output, output_before));
  for (A_u_char byte : pixels) ASSERT_EQ(byte, 0x5A);
  EXPECT_TRUE(host.added.empty());
  EXPECT_EQ(host.Acquired(kPFWorldSuite) + host.Acquired(kPFANSISuite), 0);
}

// A command that gains a handler which writes or fails must leave this list. 99 and -1 check that
// a large and a negative code get the same quiet answer.
INSTANTIATE_TEST_SUITE_P(Codes, OtherCommand,
                         ::testing::Values(2, 3, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19,
                                           20, 21, 22, 24, 99, -1),
                         [](const auto& test) {
                           return test.param < 0 ? "minus" + std::to_string(-test.param)
                                                 : std::to_string(test.param);
                         });

TEST(Dispatch, ParamsSetupAndRenderReachTheirHandlers) {
  FakeHost host;
  EXPECT_EQ(EffectMain(PF_Cmd_PARAMS_SETUP, &host.in_data, &host.out_data, nullptr, nullptr,
                       nullptr),
            PF_Err_NONE);
  EXPECT_EQ(host.added.size(), 13u);
  // One more than the 13 records added, because parameter 0 is the input layer, which the host
  // supplies itself.
  EXPECT_EQ(host.out_data.num_params, 14);

  testing::ParamSet params;
  // Zeroed, so the alpha of 255 checked below can come only from the render.
  PF_Pixel pixels[3 * 2] = {};
  PF_LayerDef world = testing::MakeWorld(pixels, 3, 2, 3 * sizeof(PF_Pixel));
  EXPECT_EQ(EffectMain(PF_Cmd_RENDER, &host.in_data, &host.out_data, params.array(), &world,
                       nullptr),
            PF_Err_NONE);
  for (const PF_Pixel& p : pixels) EXPECT_EQ(p.alpha, 255);
}

// --- the exception guard

TEST(ExceptionGuard, ThrownErrorIsReturnedAndAnythingElseIsInternalDamage) {
  EXPECT_EQ(RunGuarded([]() -> PF_Err { return 7; }), 7);
  // A thrown PF_Err keeps its own value, here 513. The explicit return type is needed, since a
  // lambda body that only throws would deduce void.
  EXPECT_EQ(RunGuarded([]() -> PF_Err { throw PF_Err_INVALID_INDEX; }), 513);
  EXPECT_EQ(RunGuarded([]() -> PF_Err { throw std::runtime_error("x"); }), 512);
  // Running out of memory gets no code of its own here: std::bad_alloc ends in 512 like the other
  // exceptions.
  EXPECT_EQ(RunGuarded([]() -> PF_Err { throw std::bad_alloc(); }), 512);
  // Catch clauses make no arithmetic conversions, so a double does not match a handler for an
  // integer type and is not cut down to 2.
  EXPECT_EQ(RunGuarded([]() -> PF_Err { throw 2.5; }), 512);
  EXPECT_EQ(RunGuarded([]() -> PF_Err { throw "text"; }), 512);
}

}  // namespace
}  // namespace vortelle
