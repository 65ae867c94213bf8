#pragma once
// Arithmetic written once for one float or for four at a time: the physics code that works on
// many independent items (contacts, pairs) is a template over the lane type, F = float or Float4.
// Every Float4 operation is the IEEE single-precision operation of the scalar code in each lane,
// so four lanes give the same bits as four scalar runs. A comparison gives a mask (bool, or
// Mask4: lanes of all ones or all zeros) that Select reads.
#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace physics_lanes {

// The scalar lane type's operations.
inline float Sqrt(float x) { return std::sqrt(x); }
// As std::min and std::max: the first argument unless the second is less (greater).
inline float Min(float a, float b) { return std::min(a, b); }
inline float Max(float a, float b) { return std::max(a, b); }
inline float Select(bool mask, float ifSet, float ifClear) { return mask ? ifSet : ifClear; }

#if defined(__SSE2__)
struct Mask4 {
    __m128 v;
};
inline Mask4 operator&(Mask4 a, Mask4 b) { return {_mm_and_ps(a.v, b.v)}; }
inline Mask4 operator!(Mask4 a) { return {_mm_xor_ps(a.v, _mm_castsi128_ps(_mm_set1_epi32(-1)))}; }
// Lane i set is bit i.
inline int Bits(Mask4 a) { return _mm_movemask_ps(a.v); }

struct Float4 {
    __m128 v;
    Float4() : v(_mm_setzero_ps()) {}
    Float4(__m128 lanes) : v(lanes) {}
    explicit Float4(float x) : v(_mm_set1_ps(x)) {}
};
inline Float4 operator+(Float4 a, Float4 b) { return _mm_add_ps(a.v, b.v); }
inline Float4 operator-(Float4 a, Float4 b) { return _mm_sub_ps(a.v, b.v); }
inline Float4 operator*(Float4 a, Float4 b) { return _mm_mul_ps(a.v, b.v); }
inline Float4 operator/(Float4 a, Float4 b) { return _mm_div_ps(a.v, b.v); }
// Turns the sign, as the scalar negation does.
inline Float4 operator-(Float4 a) { return _mm_xor_ps(a.v, _mm_set1_ps(-0.0f)); }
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

// Four rows of four floats (unaligned) as four lane vectors, column c in the c-th: lane i of
// column c is rows[i][c].
inline void Transpose(const float* row0, const float* row1, const float* row2, const float* row3, Float4 columns[4]) {
    __m128 r0 = _mm_loadu_ps(row0), r1 = _mm_loadu_ps(row1), r2 = _mm_loadu_ps(row2), r3 = _mm_loadu_ps(row3);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    columns[0] = r0;
    columns[1] = r1;
    columns[2] = r2;
    columns[3] = r3;
}
#endif

} // namespace physics_lanes
