// `vortelle info`: who the plug-in is, the parameters it declares and its
// about text.
#pragma once

#include <string>

#include "host_library/effect_host.h"

namespace vortelle {

std::string InfoReport(const LoadedEffect& effect);

// "0x06000440 (USE_OUTPUT_EXTENT, PIX_INDEPENDENT, ...)".
std::string DescribeOutFlags(uint32_t flags);
std::string DescribeOutFlags2(uint32_t flags);

}  // namespace vortelle
