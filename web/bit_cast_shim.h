// Emscripten's libc++ (Debian's 3.1.6) has <bit> without std::bit_cast; the
// compiler's builtin does the same. Force-included into the web module's
// units only (web/CMakeLists.txt).
#pragma once

#include <bit>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
