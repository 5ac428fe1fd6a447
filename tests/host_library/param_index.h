// A declared parameter's position by its name in the host, for tests that set
// values through the host library.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "host_library/param_decl.h"

namespace vortelle::testing {

inline int ParamIndex(const std::vector<ParamDecl>& decls, const std::string& name) {
  for (const ParamDecl& decl : decls)
    if (decl.name == name) return decl.index;
  throw std::out_of_range("the effect declares no parameter \"" + name + "\"");
}

}  // namespace vortelle::testing
