// The lane interface of lanes_scalar.h over two vectors of any SIMD lane type
// L per operation: Twice<L> has 2 × L::kCount lanes, and each of its
// operations is L's operation applied to both halves. The kernels are chains
// of dependent operations; two independent chains in flight let the CPU hide
// one chain's latency behind the other's, as one chain per vector cannot.
// Every operation is L's own, lane by lane, so the bits are L's.
//
// Included by the kernel_<level>.cpp units after their own lane header: the
// wrapper is compiled with each level's flags, inside that level's namespace
// (through L's types), like everything else of the level.
#pragma once

#include <cstdint>
#include <type_traits>

#include "field/force_inline.h"

namespace vortelle {

// Two values of one of L's types (F, I, M, D or DM): lo for the first
// L::kCount lanes, hi for the next.
template <class T>
struct Two {
  T lo, hi;
  Two() = default;
  VORTELLE_INLINE Two(T a, T b) : lo(a), hi(b) {}
  // A number in every lane, as L's types take it (F from float, I from
  // uint32_t, D from double).
  template <class S>
    requires(std::is_arithmetic_v<S> && std::is_constructible_v<T, S>)
  VORTELLE_INLINE Two(S s) : lo(T(s)), hi(T(s)) {}

  // Hidden friends: found only through Two, and taking numbers on either side.
  VORTELLE_INLINE friend Two operator+(Two a, Two b) { return {a.lo + b.lo, a.hi + b.hi}; }
  VORTELLE_INLINE friend Two operator-(Two a, Two b) { return {a.lo - b.lo, a.hi - b.hi}; }
  VORTELLE_INLINE friend Two operator*(Two a, Two b) { return {a.lo * b.lo, a.hi * b.hi}; }
  VORTELLE_INLINE friend Two operator/(Two a, Two b) { return {a.lo / b.lo, a.hi / b.hi}; }
  VORTELLE_INLINE friend Two operator-(Two a) { return {-a.lo, -a.hi}; }
  VORTELLE_INLINE friend Two operator&(Two a, Two b) { return {a.lo & b.lo, a.hi & b.hi}; }
  VORTELLE_INLINE friend Two operator|(Two a, Two b) { return {a.lo | b.lo, a.hi | b.hi}; }
  VORTELLE_INLINE friend Two operator^(Two a, Two b) { return {a.lo ^ b.lo, a.hi ^ b.hi}; }
  VORTELLE_INLINE friend Two operator<<(Two a, int n) { return {a.lo << n, a.hi << n}; }
  VORTELLE_INLINE friend Two operator>>(Two a, int n) { return {a.lo >> n, a.hi >> n}; }
  VORTELLE_INLINE friend auto operator<(Two a, Two b) { return Two<decltype(a.lo < b.lo)>{a.lo < b.lo, a.hi < b.hi}; }
  VORTELLE_INLINE friend auto operator<=(Two a, Two b) {
    return Two<decltype(a.lo <= b.lo)>{a.lo <= b.lo, a.hi <= b.hi};
  }
  VORTELLE_INLINE friend auto operator>(Two a, Two b) { return Two<decltype(a.lo > b.lo)>{a.lo > b.lo, a.hi > b.hi}; }
  VORTELLE_INLINE friend auto operator>=(Two a, Two b) {
    return Two<decltype(a.lo >= b.lo)>{a.lo >= b.lo, a.hi >= b.hi};
  }
  VORTELLE_INLINE friend auto operator==(Two a, Two b) {
    return Two<decltype(a.lo == b.lo)>{a.lo == b.lo, a.hi == b.hi};
  }
  VORTELLE_INLINE friend auto operator!=(Two a, Two b) {
    return Two<decltype(a.lo != b.lo)>{a.lo != b.lo, a.hi != b.hi};
  }
};

template <class L>
struct Twice {
  using F = Two<typename L::F>;
  using I = Two<typename L::I>;
  using M = Two<typename L::M>;
  using D = Two<typename L::D>;
  using DM = Two<typename L::DM>;
  static constexpr int kCount = 2 * L::kCount;
  static constexpr int kHalves = L::kHalves;  // each half a Two of L's doubles
  static_assert(kCount <= 32, "MaskBits answers one bit per lane in 32 bits");

  VORTELLE_INLINE static F Select(M m, F a, F b) { return {L::Select(m.lo, a.lo, b.lo), L::Select(m.hi, a.hi, b.hi)}; }
  VORTELLE_INLINE static I Select(M m, I a, I b) { return {L::Select(m.lo, a.lo, b.lo), L::Select(m.hi, a.hi, b.hi)}; }
  VORTELLE_INLINE static D Select(DM m, D a, D b) {
    return {L::Select(m.lo, a.lo, b.lo), L::Select(m.hi, a.hi, b.hi)};
  }
  // For M and DM alike (one type in some lane types, two in others).
  template <class T>
  VORTELLE_INLINE static Two<T> And(Two<T> a, Two<T> b) {
    return {L::And(a.lo, b.lo), L::And(a.hi, b.hi)};
  }
  template <class T>
  VORTELLE_INLINE static Two<T> Or(Two<T> a, Two<T> b) {
    return {L::Or(a.lo, b.lo), L::Or(a.hi, b.hi)};
  }
  VORTELLE_INLINE static M AndNot(M a, M b) { return {L::AndNot(a.lo, b.lo), L::AndNot(a.hi, b.hi)}; }
  VORTELLE_INLINE static M Not(M a) { return {L::Not(a.lo), L::Not(a.hi)}; }
  VORTELLE_INLINE static uint32_t MaskBits(M m) { return L::MaskBits(m.lo) | L::MaskBits(m.hi) << L::kCount; }
  VORTELLE_INLINE static bool Any(M m) { return L::Any(L::Or(m.lo, m.hi)); }

  VORTELLE_INLINE static I BitsOf(F v) { return {L::BitsOf(v.lo), L::BitsOf(v.hi)}; }
  VORTELLE_INLINE static F FromBits(I v) { return {L::FromBits(v.lo), L::FromBits(v.hi)}; }
  VORTELLE_INLINE static F Abs(F v) { return {L::Abs(v.lo), L::Abs(v.hi)}; }
  VORTELLE_INLINE static D Abs(D v) { return {L::Abs(v.lo), L::Abs(v.hi)}; }
  VORTELLE_INLINE static F Sqrt(F v) { return {L::Sqrt(v.lo), L::Sqrt(v.hi)}; }
  VORTELLE_INLINE static I Truncate(F v) { return {L::Truncate(v.lo), L::Truncate(v.hi)}; }
  VORTELLE_INLINE static F ToFloat(I v) { return {L::ToFloat(v.lo), L::ToFloat(v.hi)}; }
  VORTELLE_INLINE static M Equal(I a, I b) { return {L::Equal(a.lo, b.lo), L::Equal(a.hi, b.hi)}; }
  VORTELLE_INLINE static M GreaterSigned(I a, I b) { return {L::GreaterSigned(a.lo, b.lo), L::GreaterSigned(a.hi, b.hi)}; }
  VORTELLE_INLINE static I MulLo(I a, I b) { return {L::MulLo(a.lo, b.lo), L::MulLo(a.hi, b.hi)}; }
  VORTELLE_INLINE static I GatherPair(const uint16_t* table, I index) {
    return {L::GatherPair(table, index.lo), L::GatherPair(table, index.hi)};
  }
  VORTELLE_INLINE static I Gather32(const uint32_t* table, I index) {
    return {L::Gather32(table, index.lo), L::Gather32(table, index.hi)};
  }
  VORTELLE_INLINE static void Gather32Pair(const uint32_t* table, I index, I (&entries)[2])
    requires requires(typename L::I n, typename L::I (&e)[2]) { L::Gather32Pair(table, n, e); }
  {
    typename L::I lo[2], hi[2];
    L::Gather32Pair(table, index.lo, lo), L::Gather32Pair(table, index.hi, hi);
    entries[0] = {lo[0], hi[0]}, entries[1] = {lo[1], hi[1]};
  }
  // The optional operations, where L has them.
  VORTELLE_INLINE static F Floor(F v)
    requires requires(typename L::F f) { L::Floor(f); }
  {
    return {L::Floor(v.lo), L::Floor(v.hi)};
  }
  VORTELLE_INLINE static I LookupBytes(const uint8_t* table, I bytes)
    requires requires(typename L::I b) { L::LookupBytes(table, b); }
  {
    return {L::LookupBytes(table, bytes.lo), L::LookupBytes(table, bytes.hi)};
  }
  VORTELLE_INLINE static F Lookup32(const float* table, I index)
    requires requires(typename L::I n) { L::Lookup32(table, n); }
  {
    return {L::Lookup32(table, index.lo), L::Lookup32(table, index.hi)};
  }
  VORTELLE_INLINE static F Lookup8(const float* table, I index)
    requires requires(typename L::I n) { L::Lookup8(table, n); }
  {
    return {L::Lookup8(table, index.lo), L::Lookup8(table, index.hi)};
  }
  VORTELLE_INLINE static F SelectBySign(I sign, F a, F b)
    requires requires(typename L::I n, typename L::F f) { L::SelectBySign(n, f, f); }
  {
    return {L::SelectBySign(sign.lo, a.lo, b.lo), L::SelectBySign(sign.hi, a.hi, b.hi)};
  }

  VORTELLE_INLINE static void Widen(F v, D* halves) {
    typename L::D lo[L::kHalves], hi[L::kHalves];
    L::Widen(v.lo, lo), L::Widen(v.hi, hi);
    for (int h = 0; h < L::kHalves; ++h) halves[h] = {lo[h], hi[h]};
  }
  VORTELLE_INLINE static F Narrow(const D* halves) {
    typename L::D lo[L::kHalves], hi[L::kHalves];
    for (int h = 0; h < L::kHalves; ++h) lo[h] = halves[h].lo, hi[h] = halves[h].hi;
    return {L::Narrow(lo), L::Narrow(hi)};
  }
  VORTELLE_INLINE static D PowerOfTwo(D k) { return {L::PowerOfTwo(k.lo), L::PowerOfTwo(k.hi)}; }

  VORTELLE_INLINE static void ZeroUpper()
    requires requires { L::ZeroUpper(); }
  {
    L::ZeroUpper();
  }
  VORTELLE_INLINE static I Iota() {
    const typename L::I first = L::Iota();
    return {first, first + typename L::I(static_cast<uint32_t>(L::kCount))};
  }
  VORTELLE_INLINE static F Load(const float* p) { return {L::Load(p), L::Load(p + L::kCount)}; }
  VORTELLE_INLINE static void Store(float* p, F v) { L::Store(p, v.lo), L::Store(p + L::kCount, v.hi); }
};

}  // namespace vortelle
