#pragma once
// Arithmetic written once for one float or for four at a time: the physics code that works on
// many independent items (contacts, pairs) is a template over the lane type, F = float or Float4.
// Every Float4 operation is the IEEE single-precision operation of the scalar code in each lane,
// so four lanes give the same bits as four scalar runs. A comparison gives a mask (bool, or
// Mask4: lanes of all ones or all zeros) that Select reads.
//
// This header is the physics code's one way to four lanes: the rest of it names no vector
// instruction. Float4 is SSE2, which every x86-64 processor has; the engine is built for x86-64,
// so there is no other four-lane form to keep.
#include <algorithm>
#include <cmath>

#if !defined(__SSE2__)
#error "the physics lanes need SSE2, which every x86-64 target has"
#endif
#include <emmintrin.h>

namespace physics_lanes {

// The scalar lane type's operations.
inline float Sqrt(float x) { return std::sqrt(x); }
// As std::min and std::max: the first argument unless the second is less (greater).
inline float Min(float a, float b) { return std::min(a, b); }
inline float Max(float a, float b) { return std::max(a, b); }
inline float Select(bool mask, float ifSet, float ifClear) { return mask ? ifSet : ifClear; }

struct Mask4 {
    __m128 v;
};
inline Mask4 operator&(Mask4 a, Mask4 b) { return {_mm_and_ps(a.v, b.v)}; }
inline Mask4 operator!(Mask4 a) { return {_mm_xor_ps(a.v, _mm_castsi128_ps(_mm_set1_epi32(-1)))}; }
// Lane i set is bit i.
inline int Bits(Mask4 a) { return _mm_movemask_ps(a.v); }
inline bool AllSet(Mask4 a) { return Bits(a) == 15; }
// A mask of the lanes named set, lane 0 first.
inline Mask4 MaskOf(bool set0, bool set1, bool set2, bool set3) {
    return {_mm_castsi128_ps(_mm_setr_epi32(-int{set0}, -int{set1}, -int{set2}, -int{set3}))};
}

struct Float4 {
    __m128 v;
    Float4() : v(_mm_setzero_ps()) {}
    Float4(__m128 lanes) : v(lanes) {}
    explicit Float4(float x) : v(_mm_set1_ps(x)) {}
    // Lane 0 first.
    Float4(float x0, float x1, float x2, float x3) : v(_mm_setr_ps(x0, x1, x2, x3)) {}
};
inline Float4 operator+(Float4 a, Float4 b) { return _mm_add_ps(a.v, b.v); }
inline Float4 operator-(Float4 a, Float4 b) { return _mm_sub_ps(a.v, b.v); }
inline Float4 operator*(Float4 a, Float4 b) { return _mm_mul_ps(a.v, b.v); }
inline Float4 operator/(Float4 a, Float4 b) { return _mm_div_ps(a.v, b.v); }
// Turns the sign, as the scalar negation does.
inline Float4 operator-(Float4 a) { return _mm_xor_ps(a.v, _mm_set1_ps(-0.0f)); }
// Clears the sign, as std::fabs does.
inline Float4 Abs(Float4 a) { return _mm_andnot_ps(_mm_set1_ps(-0.0f), a.v); }
inline Mask4 operator<(Float4 a, Float4 b) { return {_mm_cmplt_ps(a.v, b.v)}; }
inline Mask4 operator<=(Float4 a, Float4 b) { return {_mm_cmple_ps(a.v, b.v)}; }
inline Mask4 operator==(Float4 a, Float4 b) { return {_mm_cmpeq_ps(a.v, b.v)}; }
inline Mask4 operator!=(Float4 a, Float4 b) { return {_mm_cmpneq_ps(a.v, b.v)}; }
inline Float4 Sqrt(Float4 x) { return _mm_sqrt_ps(x.v); }
// minps and maxps answer their second operand unless the first is less (greater).
inline Float4 Min(Float4 a, Float4 b) { return _mm_min_ps(b.v, a.v); }
inline Float4 Max(Float4 a, Float4 b) { return _mm_max_ps(b.v, a.v); }
inline Float4 Select(Mask4 mask, Float4 ifSet, Float4 ifClear) {
    return _mm_or_ps(_mm_and_ps(mask.v, ifSet.v), _mm_andnot_ps(mask.v, ifClear.v));
}
// Lanes L0, L1, L2 and L3 of a, in that order.
template <int L0, int L1, int L2, int L3>
inline Float4 Pick(Float4 a) {
    static_assert(L0 >= 0 && L0 < 4 && L1 >= 0 && L1 < 4 && L2 >= 0 && L2 < 4 && L3 >= 0 && L3 < 4, "lanes 0 to 3");
    return _mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(L3, L2, L1, L0));
}
// Lane L of a.
template <int L>
inline float Lane(Float4 a) {
    if constexpr (L == 0)
        return _mm_cvtss_f32(a.v);
    else
        return _mm_cvtss_f32(Pick<L, L, L, L>(a).v);
}
// Lanes 0 and 1 of a, then lanes 0 and 1 of b.
inline Float4 LowHalves(Float4 a, Float4 b) { return _mm_movelh_ps(a.v, b.v); }

// Four floats from memory and back, lane i at [i]: `Load` and `Store` anywhere, the aligned forms
// at an address that is a multiple of 16.
inline Float4 Load(const float* at) { return _mm_loadu_ps(at); }
// Two floats in lanes 0 and 1, zeros in the others.
inline Float4 LoadPair(const float* at) { return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(at)); }
inline Float4 LoadAligned(const float* at) { return _mm_load_ps(at); }
inline void Store(float* at, Float4 a) { _mm_storeu_ps(at, a.v); }
// Lanes 0 and 1 as two floats.
inline void StorePair(float* at, Float4 a) { _mm_storel_pi(reinterpret_cast<__m64*>(at), a.v); }
inline void StoreAligned(float* at, Float4 a) { _mm_store_ps(at, a.v); }

// Four rows of four lanes as four columns, in place: afterwards lane c of vector r is what lane r
// of vector c was.
inline void Transpose(Float4& r0, Float4& r1, Float4& r2, Float4& r3) { _MM_TRANSPOSE4_PS(r0.v, r1.v, r2.v, r3.v); }
// Four rows of four floats (unaligned) as four lane vectors, column c in the c-th: lane i of
// column c is rows[i][c].
inline void Transpose(const float* row0, const float* row1, const float* row2, const float* row3, Float4 columns[4]) {
    columns[0] = Load(row0);
    columns[1] = Load(row1);
    columns[2] = Load(row2);
    columns[3] = Load(row3);
    Transpose(columns[0], columns[1], columns[2], columns[3]);
}

} // namespace physics_lanes
