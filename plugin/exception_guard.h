// No exception may reach the host: a command's handler reports an error by
// throwing a PF_Err, which becomes the command's result; anything else thrown
// becomes PF_Err_INTERNAL_STRUCT_DAMAGED.
#pragma once

#include "effect_api/commands.h"

namespace vortelle {

template <typename Handler>
PF_Err RunGuarded(Handler&& handler) noexcept {
  try {
    return handler();
  } catch (PF_Err err) {
    return err;
  } catch (...) {
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
}

}  // namespace vortelle
