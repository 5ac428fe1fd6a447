/*
 * Builds the record from scratch on each call and returns it by value, so a caller such as
 * RunParamsSetup can add its own callbacks and counts without changing what other commands
 * receive.
 */
#include "host_library/host_in_data.h"

#include "effect_api/pipl_keys.h"
#include "host_library/host_suites.h"

namespace vortelle {

PF_InData HostInData() {
  PF_InData inData{};
  inData.version.major = static_cast<A_short>(PF_PLUG_IN_VERSION);
  inData.version.minor = static_cast<A_short>(PF_PLUG_IN_SUBVERS);
  // After Effects' creator code, so the effect answers as it does there.
  inData.appl_id = MakeFourCharCode('F', 'X', 'T', 'C');
  inData.quality = PF_Quality_HI;
  inData.field = PF_Field_FRAME;
  // Ratios are numerator over denominator; left zeroed they would read 0/0.
  inData.downsample_x = {1, 1};
  inData.downsample_y = {1, 1};
  inData.pixel_aspect_ratio = {1, 1};
  inData.time_step = 1;
  inData.local_time_step = 1;
  inData.total_time = 1;
  inData.time_scale = 1;
  inData.pica_basicP = HostBasicSuite();
  return inData;
}

}  // namespace vortelle
