#include "scene/Component_Light.h"

#include "core/Json.h"
#include "ecs/Component_Transform.h"
#include "scene/EntityTransform.h"

#define LIGHT_FLOAT(name) {#name, &Component_Light::name}
const Component_Light::FloatKey Component_Light::FloatKeys[17] = {
    LIGHT_FLOAT(distance),
    LIGHT_FLOAT(Intensity),
    LIGHT_FLOAT(Constant),
    LIGHT_FLOAT(Linear),
    LIGHT_FLOAT(Exponent),
    LIGHT_FLOAT(Edge),
    LIGHT_FLOAT(ProcEdge),
    LIGHT_FLOAT(GIIntensity),
    LIGHT_FLOAT(VolumetricIntensity),
    LIGHT_FLOAT(VolumetricShadowIntensity),
    LIGHT_FLOAT(VolumetricConeAngle),
    LIGHT_FLOAT(VolumetricPhi),
    LIGHT_FLOAT(VolumetricTau),
    LIGHT_FLOAT(VolumetricNoiseIntensity),
    LIGHT_FLOAT(VolumetricSample),
    LIGHT_FLOAT(VolumetricCutOff),
    LIGHT_FLOAT(VolumetricOuterCutOff),
};
#undef LIGHT_FLOAT

void Component_Light::ToJson(Json::Value& object) const {
    Component::ToJson(object);
    object["lightType"] = lightType;
    object["dynamic"] = dynamic;
    object["Colour"] = WriteVector3(Colour);
    for (const FloatKey& f : FloatKeys) object[f.key] = this->*f.member;
}

void Component_Light::FromJson(const Json::Value& object) {
    Component::FromJson(object);
    lightType = ReadJsonNumber<std::int32_t>(object, "lightType");
    dynamic = object["dynamic"].asBool();
    Colour = ReadVector3(object["Colour"]);
    for (const FloatKey& f : FloatKeys) this->*f.member = ReadJsonNumber<float>(object, f.key);
}

void Component_Light::SetEntity(Entity entity) {
    owner = entity;
    transform = &EntityTransform(entity);
}

void Component_Light::PushActive() {
    if (System_Base* system = OwningSystem()) system->SetActive(owner, true);
}

void Component_Light::CopyFrom(Component& source) {
    const Component_Light& from = SourceAs<Component_Light>(source);
    Component::CopyFrom(source);
    lightType = from.lightType;
    dynamic = from.dynamic;
    Colour = from.Colour;
    for (const FloatKey& f : FloatKeys) this->*f.member = from.*f.member;
}

void Component_Light::SiblingMoved(const Component& from, Component& to) { FollowSibling(transform, from, to); }
