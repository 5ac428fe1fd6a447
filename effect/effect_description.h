// The effect's identity as the C++ code uses it, taken from the same macros as
// the PiPL resource and checked here against the host's named flags and the
// padded string forms the resource stores.
#pragma once

#include <cstddef>

#include "effect_api/commands.h"
#include "effect_api/pipl_keys.h"
#include "effect/effect_identity.h"

namespace vortelle {

inline constexpr char kEffectName[] = VORTELLE_NAME;
inline constexpr char kMatchName[] = VORTELLE_MATCH_NAME;
inline constexpr char kCategory[] = VORTELLE_CATEGORY;
inline constexpr char kEntryPointName[] = VORTELLE_ENTRY_POINT;
inline constexpr char kDescription[] = VORTELLE_DESCRIPTION;

inline constexpr char kVersionText[] = VORTELLE_VERSION_TEXT;
inline constexpr int kMajorVersion = VORTELLE_MAJOR_VERSION;
inline constexpr int kMinorVersion = VORTELLE_MINOR_VERSION;
inline constexpr A_u_long kVersionWord = VORTELLE_VERSION_WORD;
inline constexpr PF_OutFlags kOutFlags = VORTELLE_OUT_FLAGS;
inline constexpr PF_OutFlags2 kOutFlags2 = VORTELLE_OUT_FLAGS2;

static_assert(kVersionWord == PF_VERSION(VORTELLE_MAJOR_VERSION, VORTELLE_MINOR_VERSION,
                                         VORTELLE_BUGFIX_VERSION, VORTELLE_STAGE, VORTELLE_BUILD));
static_assert(VORTELLE_STAGE == PF_Stage_DEVELOP);
static_assert(kOutFlags == (PF_OutFlag_USE_OUTPUT_EXTENT | PF_OutFlag_PIX_INDEPENDENT |
                            PF_OutFlag_DEEP_COLOR_AWARE | PF_OutFlag_SEND_UPDATE_PARAMS_UI));
static_assert(kOutFlags2 == PF_OutFlag2_SUPPORTS_THREADED_RENDERING);
static_assert((kOutFlags2 & PF_OutFlag2_SUPPORTS_SMART_RENDER) == 0);
static_assert(VORTELLE_KIND == PF_PluginKind_Effect);
static_assert(VORTELLE_API_MAJOR == PF_AE_PLUG_IN_VERSION);
static_assert(VORTELLE_API_MINOR == PF_AE_PLUG_IN_SUBVERS);
static_assert(VORTELLE_RESERVED_INFO == AE_RESERVED_INFO);

namespace identity_check {

constexpr std::size_t Length(const char* s) {
  std::size_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

// `stored` (with `size` bytes, literal terminator excluded) holds `text` as
// the resource stores it: optionally a length byte, the characters, then zero
// fill up to the first multiple of 4 past them.
constexpr bool IsPaddedForm(const char* stored, std::size_t size, const char* text,
                            bool length_byte, std::size_t expected_size) {
  const std::size_t n = Length(text);
  const std::size_t head = length_byte ? 1 : 0;
  const std::size_t used = head + n + (length_byte ? 0 : 1);  // C strings keep their zero
  if (size != expected_size || size != (used + 3) / 4 * 4) return false;
  if (length_byte && static_cast<unsigned char>(stored[0]) != n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (stored[head + i] != text[i]) return false;
  for (std::size_t i = head + n; i < size; ++i)
    if (stored[i] != '\0') return false;
  return true;
}

}  // namespace identity_check

static_assert(identity_check::IsPaddedForm(VORTELLE_NAME_PIPL, sizeof(VORTELLE_NAME_PIPL) - 1,
                                           kEffectName, true, VORTELLE_NAME_PIPL_SIZE));
static_assert(identity_check::IsPaddedForm(VORTELLE_CATEGORY_PIPL,
                                           sizeof(VORTELLE_CATEGORY_PIPL) - 1, kCategory, true,
                                           VORTELLE_CATEGORY_PIPL_SIZE));
static_assert(identity_check::IsPaddedForm(VORTELLE_MATCH_NAME_PIPL,
                                           sizeof(VORTELLE_MATCH_NAME_PIPL) - 1, kMatchName, true,
                                           VORTELLE_MATCH_NAME_PIPL_SIZE));
static_assert(identity_check::IsPaddedForm(VORTELLE_ENTRY_POINT_PIPL,
                                           sizeof(VORTELLE_ENTRY_POINT_PIPL) - 1, kEntryPointName,
                                           false, VORTELLE_ENTRY_POINT_PIPL_SIZE));
// The host keeps at most 31 characters of a name.
static_assert(sizeof(kEffectName) <= PF_MAX_EFFECT_NAME_LEN + 1);
static_assert(sizeof(kMatchName) <= PF_MAX_EFFECT_NAME_LEN + 1);

}  // namespace vortelle
