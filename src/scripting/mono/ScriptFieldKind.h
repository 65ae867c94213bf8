#pragma once
// The kind of a script field, read from the simple name of its type when the class is wrapped: it
// says how the field's value crosses between C# and JSON (scripting/ScriptFields.h).
#include <cstdint>
#include <string_view>

enum class ScriptFieldKind : std::int32_t {
    Int = 0,           // Int32, Int16, Int64, UInt32: JSON integer (the low 32 bits, signed)
    Vector3 = 1,       // {"x","y","z"}
    Float = 2,         // Single: real
    Double = 3,        // real
    Bool = 4,          // boolean
    String = 5,        // string; a null string is ""
    CharArray = 6,     // Char[]: null, never read back
    TextureAsset = 7,  // the texture's asset id, 0 when no texture is registered under it
    PrefabAsset = 8,   // the prefab's asset id, 0 when no prefab is registered under it
    Vector2 = 9,       // {"x","y"}
    Vector4 = 10,      // {"x","y","z","w"}
    Unsupported = 999, // null, never read back
};

// The kind of a field whose type has that simple name; Unsupported for every other name.
ScriptFieldKind FieldKindFromTypeName(std::string_view typeName);
