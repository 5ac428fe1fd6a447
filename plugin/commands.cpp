/*
 * Answers the about, global setup and smart pre-render commands by filling the structures the host
 * passes in, keeping nothing between calls. Setup and pre-render return their errors, while about
 * throws them and so depends on a caller that catches PF_Err.
 */
#include "plugin/commands.h"

#include "effect/effect_description.h"
#include "effect_api/pipl_keys.h"
#include "effect_api/scoped_suite.h"

namespace vortelle {

namespace {

constexpr char kAboutFormat[] = "%s, v%d.%d\r%s";
// The longest message the format can make from our values fits return_msg
// (one digit per version number, as the versions are single digits).
static_assert(VORTELLE_MAJOR_VERSION < 10 && VORTELLE_MINOR_VERSION < 10);
// The name and the version text count without their terminators, the latter as 7 characters for ",
// v0.0\r". The description keeps its own, which the + 1 on the right allows for.
static_assert(sizeof(kEffectName) - 1 + sizeof(", v0.0\r") - 1 + sizeof(kDescription) <=
              PF_MAX_EFFECT_MSG_LEN + 1);

}  // namespace

PF_Err HandleGlobalSetup(PF_OutData* out_data) {
  if (out_data == nullptr) return PF_Err_BAD_CALLBACK_PARAM;
  out_data->my_version = kVersionWord;
  out_data->out_flags = kOutFlags;
  out_data->out_flags2 = kOutFlags2;
  return PF_Err_NONE;
}

PF_Err HandleAbout(const PF_InData* in_data, PF_OutData* out_data) {
  if (in_data == nullptr || out_data == nullptr) throw PF_Err_BAD_CALLBACK_PARAM;
  // Premiere Pro shows its own about box.
  if (in_data->appl_id == PF_ApplId_PremierePro) return PF_Err_NONE;
  // Tested only after the Premiere Pro return, so a null suite pointer is no error there.
  if (in_data->pica_basicP == nullptr) throw PF_Err_BAD_CALLBACK_PARAM;

  const ScopedSuite<PF_ANSICallbacksSuite1> ansi(in_data->pica_basicP, kPFANSISuite,
                                                 kPFANSISuiteVersion1);
  if (ansi.get() == nullptr || ansi.get()->sprintf == nullptr) throw PF_Err_BAD_CALLBACK_PARAM;
  // This sprintf takes no buffer size; the assertions at the top of the file are what bound the
  // text.
  ansi.get()->sprintf(out_data->return_msg, kAboutFormat, kEffectName, kMajorVersion,
                      kMinorVersion, kDescription);
  return PF_Err_NONE;
}

PF_Err HandleSmartPreRender(void* extra) {
  auto* pre_render = static_cast<PF_PreRenderExtra*>(extra);
  if (pre_render == nullptr || pre_render->input == nullptr || pre_render->output == nullptr)
    return PF_Err_BAD_CALLBACK_PARAM;
  const PF_LRect requested = pre_render->input->output_request.rect;
  pre_render->output->result_rect = requested;
  pre_render->output->max_result_rect = requested;
  return PF_Err_NONE;
}

}  // namespace vortelle
