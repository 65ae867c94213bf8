#pragma once
// Builds components from their JSON form (the prefab reader's one way to make components).
#include <memory>

#include <json/value.h>

class Component;

// A new unattached component of the type named by the object's "type-name", which has read the
// object. Names compare byte for byte (leading blanks and letter case included); the alias
// "Component_Instant_Emitter" builds an emitter that keeps that name. A name that matches no type
// (or none at all) is a fatal error naming it: "Component type not found!". Safe on loader threads.
std::unique_ptr<Component> CreateComponentFromJson(const Json::Value& object);

