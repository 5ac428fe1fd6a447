// The PF_InData this host passes with every command: After Effects' creator
// code and interface version, full resolution, square pixels, one frame.
#pragma once

#include "effect_api/commands.h"

namespace vortelle {

PF_InData HostInData();

}  // namespace vortelle
