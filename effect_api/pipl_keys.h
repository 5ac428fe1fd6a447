// Four-character codes of registration and of the property list (PiPL).
#pragma once

#include "effect_api/types.h"

// Application codes, registration kind and PiPL keys are the other way round:
// the first character in the MOST significant byte (the C multi-character
// literal's value under both MSVC and GCC).
constexpr A_long MakeFourCharCode(char c0, char c1, char c2, char c3) {
  return static_cast<A_long>(static_cast<uint32_t>(static_cast<unsigned char>(c0)) << 24 |
                             static_cast<uint32_t>(static_cast<unsigned char>(c1)) << 16 |
                             static_cast<uint32_t>(static_cast<unsigned char>(c2)) << 8 |
                             static_cast<uint32_t>(static_cast<unsigned char>(c3)));
}
inline constexpr A_long PF_ApplId_PremierePro = 0x50724D72;  // 'PrMr' (doc)
inline constexpr A_long PF_PluginKind_Effect = 0x65464B54;   // 'eFKT'
inline constexpr A_long AE_RESERVED_INFO = 8;
