// What the page needs to build its controls: the effect's settable
// parameters with the command line's option names, kinds, ranges and
// defaults, the limits the studio keeps to, and what this build exports.
#pragma once

#include <nlohmann/json.hpp>

#include "host_library/effect_host.h"
#include "jobs/frame_fit.h"

namespace vortelle {

nlohmann::json EffectSummary(const LoadedEffect& effect, const FrameShape& frame);

}  // namespace vortelle
