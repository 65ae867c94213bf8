#pragma once
#include "core/Vector.h"
#include "ecs/ComponentOf.h"

class Component_Transform;
class LightManager;

// The values of one point or spot light; LightManager turns it into a light object.
class Component_Light : public ComponentOf<Component_Light, LightManager> {
public:
    static constexpr const char* TypeNameValue = "Component_Light";

    // Stored, each key the member's name; the transform, culled, light index and shadow slot are
    // neither stored nor copied.
    template <class V>
    static void Fields(V& v) {
        using C = Component_Light;
        v("lightType", &C::lightType);
        v("dynamic", &C::dynamic);
        v("Colour", &C::Colour);
        v("distance", &C::distance);
        v("Intensity", &C::Intensity);
        v("Constant", &C::Constant);
        v("Linear", &C::Linear);
        v("Exponent", &C::Exponent);
        v("Edge", &C::Edge);
        v("ProcEdge", &C::ProcEdge);
        v("GIIntensity", &C::GIIntensity);
        v("VolumetricIntensity", &C::VolumetricIntensity);
        v("VolumetricShadowIntensity", &C::VolumetricShadowIntensity);
        v("VolumetricConeAngle", &C::VolumetricConeAngle);
        v("VolumetricPhi", &C::VolumetricPhi);
        v("VolumetricTau", &C::VolumetricTau);
        v("VolumetricNoiseIntensity", &C::VolumetricNoiseIntensity);
        v("VolumetricSample", &C::VolumetricSample);
        v("VolumetricCutOff", &C::VolumetricCutOff);
        v("VolumetricOuterCutOff", &C::VolumetricOuterCutOff);
    }
    // Stores the owner and caches its transform (attached first when missing).
    void SetEntity(Entity entity) override;
    // Sets the light's bit in LightManager to true, whatever isActive holds.
    void PushActive() override;
    // The cached transform follows its component when its array moves it.
    void SiblingMoved(const Component& from, Component& to);
    static bool CachesSiblingOf(ECS::TypeKey type) { return type == ECS::KeyOf<Component_Transform>(); }

    Component_Transform* transform = nullptr;
    bool dynamic = false;     // casts shadows
    bool culled = false;      // written by LightManager's visibility test
    int lightType = 0;        // 1 point, 2 spot; other values make no light
    int lightIndex = 0;       // written by LightManager when it rebuilds its lists
    int shadowSlot = 0;       // written by LightManager; -1 when not dynamic
    float Intensity = 0.0f;
    float Constant = 0.0f;
    float Linear = 0.0f;
    float distance = 0.0f;
    float Exponent = 0.0f;
    float Edge = 0.0f;
    float ProcEdge = 0.0f;
    float GIIntensity = 0.0f;
    Vector3 Colour;
    float VolumetricIntensity = 0.0f;
    float VolumetricShadowIntensity = 0.0f;
    float VolumetricConeAngle = 0.0f;
    float VolumetricPhi = 0.0f;
    float VolumetricTau = 0.0f;
    float VolumetricNoiseIntensity = 0.0f;
    float VolumetricSample = 0.0f;
    float VolumetricCutOff = 0.0f;
    float VolumetricOuterCutOff = 0.0f;
};
