// `vortelle info --json`: the plug-in's identity and its parameter
// declarations for programs (the documentation's gallery, scripts), in the
// same terms as the command line: option names, ranges, defaults and items.
#pragma once

#include <string>

#include "host_library/effect_host.h"

namespace vortelle {

std::string InfoJson(const LoadedEffect& effect);

}  // namespace vortelle
