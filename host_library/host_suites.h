// The suites this host offers through its basic suite (in_data->pica_basicP):
// "PF ANSI Suite" version 1, "PF World Suite" version 2 and "PF Iterate8
// Suite" versions 1 and 2 (iterate_suite.h). Any other name or version is
// refused, as a host refuses a suite it does not have.
#pragma once

#include "effect_api/commands.h"

namespace vortelle {

SPBasicSuite* HostBasicSuite();

// Makes a world's pixel format known to PF_GetPixelFormat for the lifetime of
// this object (the host allocated the world; the effect only sees its record).
class RegisteredWorld {
 public:
  RegisteredWorld(const PF_EffectWorld* world, PF_PixelFormat format);
  ~RegisteredWorld();
  RegisteredWorld(const RegisteredWorld&) = delete;
  RegisteredWorld& operator=(const RegisteredWorld&) = delete;

 private:
  const PF_EffectWorld* world_;
};

}  // namespace vortelle
