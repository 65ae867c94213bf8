#pragma once
// Position, velocity and orientation in the engine's audio frame: x right, y up, z forward
// (left-handed, as the listener's default orientation forward (0, 0, 1), up (0, 1, 0) reads).
// OpenAL's frame is right-handed with -z forward, so every vector crosses over with z negated:
// a source at +x of a listener facing +z is heard on the right.
#include "core/Vector.h"

namespace Echo {

struct Attributes3D {
    Vector3 position;
    Vector3 velocity;
    Vector3 forward{0.0f, 0.0f, 1.0f};
    Vector3 up{0.0f, 1.0f, 0.0f};
};

// The one place the handedness changes.
inline Vector3 ToOpenAL(const Vector3& v) { return {v.x, v.y, -v.z}; }

} // namespace Echo
