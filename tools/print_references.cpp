// Prints the noise and field values the map generator reproduces.
#include <cstdio>
#include <initializer_list>

#include "field/fluid_field.h"
#include "field/improved_noise.h"
#include "field/simplex_noise.h"

int main() {
  using namespace vortelle;
  // Nine significant digits are enough to tell any two 32-bit floats apart, so a last-bit change
  // still shows.
  std::printf("ImprovedNoise4(0.25, 0.75, 0.125, 0.5)    = %.9g\n", ImprovedNoise4(0.25f, 0.75f, 0.125f, 0.5f));
  std::printf("ImprovedNoise4(173.5, 72.5, -0.65625, -0.046875) = %.9g\n",
              ImprovedNoise4(173.5f, 72.5f, -0.65625f, -0.046875f));
  std::printf("SimplexNoise4(1.3, -2.7, seed 7)           = %.9g\n", SimplexNoise4(1.3f, -2.7f, 7));
  std::printf("SimplexNoise4(0.3, 0.7, seed 0)            = %.9g\n", SimplexNoise4(0.3f, 0.7f, 0));
  // Values are positional, so they must follow the member order of FieldParams; the loop
  // overwrites the flow type on every pass.
  FieldParams p{2.0f, 5.0f, 2.0f, kFlowDirectional, 0.0f, 3.0f, 0.8f, 0.5f, 1.0f, 0, 5.0f, 0.0f, 0.0f, 0.0f};
  // Indexed by the FlowType value itself, so the enumerators must equal 0, 1 and 2 in this order.
  const char* names[] = {"Directional", "Swirl", "Turbulence"};
  for (FlowType type : {kFlowDirectional, kFlowSwirl, kFlowTurbulence}) {
    p.flowType = type;
    std::printf("SampleFluidField(0.25, 0.75), %-11s   = %.6f\n", names[type], SampleFluidField(0.25f, 0.75f, p).red);
  }
  return 0;
}
