#pragma once
// Plain float vectors, copied by value.
#include <cmath>

// Degrees to radians, at the float precision every angle of the engine uses.
inline constexpr float DegreesToRadians = 0.017453292f;

struct Vector2 {
    float x = 0.0f, y = 0.0f;
};

struct Vector3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    // Normalises in place and returns the length it had; a zero vector is left unchanged and gives 0.
    float Normalize();
    // A copy of the global zero vector.
    static Vector3 Zero();
};

// A normalised copy; a zero vector comes back unchanged.
inline Vector3 NormalizedUnlessZero(Vector3 v) {
    v.Normalize();
    return v;
}

struct Vector4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
};

inline constexpr Vector2 Vector2Zero{0.0f, 0.0f};
inline constexpr Vector3 Vector3Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4Zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector3 AxisX{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 AxisY{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 AxisZ{0.0f, 0.0f, 1.0f};

// True when every component is finite (neither infinite nor NaN).
inline bool IsFinite(const Vector2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(const Vector4& v) { return IsFinite(Vector3{v.x, v.y, v.z}) && std::isfinite(v.w); }

inline bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator==(const Vector4& a, const Vector4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline bool operator!=(const Vector2& a, const Vector2& b) { return !(a == b); }
inline bool operator!=(const Vector3& a, const Vector3& b) { return !(a == b); }
inline bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }

inline Vector3 operator+(const Vector3& a, const Vector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3 operator*(const Vector3& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
