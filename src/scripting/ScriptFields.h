#pragma once
// The public fields of script objects as JSON: how a field's type is classified, and how one value
// is read into JSON and written back.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <json/json.h>
#include <mono/metadata/object.h>

#include "ecs/Entity.h"

namespace Kestrune {
class MonoClassField;
}

// The kind of a script field, by the simple name of its type.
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

ScriptFieldKind FieldKindFromTypeName(std::string_view typeName);

// The field's value in the object as JSON. Static and constant fields, Char[] and unsupported kinds
// give null.
Json::Value ScriptFieldToJson(MonoObject* object, const Kestrune::MonoClassField& field);

// Writes the field from JSON. A value of the wrong JSON type leaves the field as it was; static and
// constant fields, Char[] and unsupported kinds are never written.
void ScriptFieldFromJson(const Json::Value& value, MonoObject* object, const Kestrune::MonoClassField& field);

// The prefab-instance overrides of an entity's scripts: per script class name (a later instance of
// a name replaces an earlier one), the values of the instance's serialised field names. Empty for an
// entity without a script component; instantiates the scripts first.
std::map<std::string, Json::Value> GetScriptFieldValues(Entity entity);

// Applies overrides to the entity's scripts (instantiating them first): each member of a class's
// object joins that instance's serialised names, and writes the field it names, if any. Nothing for
// an empty map or an entity without a script component.
void ApplyScriptFieldValues(Entity entity, const std::map<std::string, Json::Value>& values);
