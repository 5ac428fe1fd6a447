// The one-lane instance of the field kernel (the reference the others match).
#include "field/lanes_scalar.h"
#include "field/level_kernels.h"

namespace vortelle {

const LevelKernels& ScalarKernels() {
  static const LevelKernels kernels = level_kernels::Make<ScalarLanes>();
  return kernels;
}

}  // namespace vortelle
