#pragma once
// The public fields of script objects as JSON: how one value of a field of each kind
// (scripting/mono/ScriptFieldKind.h) is read into JSON and written back.
#include <map>
#include <string>

#include <json/json.h>
#include <mono/metadata/object.h>

#include "ecs/Entity.h"
#include "scripting/mono/ScriptFieldKind.h"

namespace Kestrune {
class MonoClassField;
}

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
