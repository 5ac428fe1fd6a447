// The effect's property list (the "PIPL" resource a Windows host reads without
// running any code): a header, then tagged properties, integers little-endian,
// four-character codes with their first character in the most significant byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vortelle {

struct PiplInfo {
  uint32_t kind = 0;            // 'kind', 'eFKT' for an effect
  std::string name;             // 'name', the display name
  std::string category;         // 'catg'
  std::string entryPoint;       // '8664', the 64-bit x86 Windows entry point
  std::string matchName;        // 'eMNA'
  uint32_t version = 0;         // 'eVER', PF_VERSION layout
  uint32_t outFlags = 0;        // 'eGLO'
  uint32_t outFlags2 = 0;       // 'eGL2'
  uint16_t interfaceMajor = 0;  // 'eSVR'
  uint16_t interfaceMinor = 0;
};

// Reads the properties this host uses; throws HostError on a list that is cut
// short or malformed. Unknown keys are skipped.
PiplInfo ParsePipl(const std::vector<uint8_t>& bytes);

}  // namespace vortelle
