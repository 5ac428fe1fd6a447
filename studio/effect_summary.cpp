/*
 * Turns the loaded effect's declarations, the frame's shape and the table of file formats into one
 * JSON object for the page. Option names and defaults are arrays looked up by a declaration's
 * index, while the loop walks just the settable declarations, so the index and not the loop's
 * position joins them. Names and default texts take the same form as in a look, so the page can
 * send them back as they came.
 */
#include "studio/effect_summary.h"

#include "effect/param_table.h"
#include "host_library/fixed_point.h"
#include "jobs/command_line.h"
#include "jobs/loop_render.h"
#include "jobs/param_text.h"
#include "studio/look.h"
#include "studio/studio_server.h"
#include "writers/file_format.h"
#include "writers/number_text.h"

namespace vortelle {
namespace {

using Json = nlohmann::json;

// Float sliders' ranges are floats: 0.1, not 0.10000000149011612.
Json RangeNumber(const ParamDecl& decl, double value) {
  if (decl.kind == ParamKind::kFloatSlider) return std::stod(FormatFloat(static_cast<float>(value)));
  return value;
}

}  // namespace

Json EffectSummary(const LoadedEffect& effect, const FrameShape& frame) {
  const std::vector<std::string> options = EffectOptionNames(effect.decls);
  // Point values are pixels of the rendered picture, so the defaults need its size. GivenValues in
  // look.cpp asks for them with the same two sizes, which lets a default shown here be recognized
  // there.
  const ParamValues defaults = DefaultValues(effect.decls, RenderWidth(frame), RenderHeight(frame));
  const int phase = AnimationPhaseIndex(effect);
  Json params = Json::array();
  for (const ParamDecl* decl : SettableParams(effect.decls)) {
    const auto index = static_cast<size_t>(decl->index);
    // Option names begin with two dashes; without them the name is the key LookFromJson expects
    // under "values".
    Json param = {{"option", options[index].substr(2)},
                  {"name", decl->name},
                  {"kind", ParamKindName(decl->kind)},
                  {"default", LookText(*decl, defaults[index])}};
    if (decl->hasRange) {
      param["validMin"] = RangeNumber(*decl, decl->validMin);
      param["validMax"] = RangeNumber(*decl, decl->validMax);
      param["sliderMin"] = RangeNumber(*decl, decl->sliderMin);
      param["sliderMax"] = RangeNumber(*decl, decl->sliderMax);
      param["precision"] = decl->precision;
    }
    // Angles and point coordinates reach the effect as the host's fixed-point
    // numbers: a value is rounded to a multiple of step, which must lie in min..max.
    if (decl->kind == ParamKind::kAngle || decl->kind == ParamKind::kPoint)
      param["hostRange"] = {{"min", kFixedMin}, {"max", kFixedMax}, {"step", 1.0 / 65536.0}};
    if (decl->kind == ParamKind::kPopup) param["items"] = decl->items;
    if (decl->kind == ParamKind::kPoint) {
      // Two bare numbers in braces make a JSON array, [x, y]; braces make an object when their
      // elements are pairs led by a string.
      param["defaultPercent"] = {decl->dephaultX, decl->dephaultY};
      param["role"] = "offset";
    }
    if (decl->index == phase) param["role"] = "phase";
    // The seed is found by its declared name. There is one role key, so a later match replaces an
    // earlier one.
    if (decl->name == RowOf(kRandomSeed).name) param["role"] = "seed";
    params.push_back(param);
  }
  Json exports = Json::array();
  for (const FormatTraits& format : AllFormats()) {
    // CheckExportFormat refuses formats without this flag, so the page is not offered them.
    if (!format.writable) continue;
    Json depths = Json::array();
    for (const DepthChoice& depth : format.depths) depths.push_back(depth.bits);
    Json compressions = Json::array();
    for (const char* compression : format.compressions) compressions.push_back(compression);
    Json extensions = Json::array();
    for (const char* extension : format.extensions) extensions.push_back(extension);
    exports.push_back({{"format", format.name},
                       {"extension", format.extensions.front()},
                       {"extensions", extensions},
                       {"video", format.video},
                       {"depths", depths},
                       {"compressions", compressions}});
  }
  return {{"effect", effect.identity.name},
          {"effectVersion", DescribeVersion(effect.identity.version)},
          {"vortelle", VORTELLE_VERSION},
          {"frame", {{"width", frame.width}, {"height", frame.height}, {"fit", FitName(frame.fit)}}},
          {"params", params},
          {"limits",
           {{"previewSide", kPreviewSide},
            {"previewPixels", kPreviewPixels},
            {"frameSide", kMaxFrameSize},
            {"body", kBodyLimit},
            {"loopFrames", kLoopFramesLimit}}},
          {"exports", exports}};
}

}  // namespace vortelle
