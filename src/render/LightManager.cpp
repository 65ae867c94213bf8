/*
 * Turns light components into the lights the renderer draws with, in two steps: a rebuild creates
 * placeholder lights, their owner lists and the shadow maps, and an update copies component values
 * into them. Upkeep drives this each frame: it settles the culled flags on the components,
 * rebuilds when a periodic recount differs, and updates last so that the lights receive those
 * flags. It walks lightCount components, so CountLights has to run first, and that gives 0 until
 * Init has stored the component array.
 */
#include "render/LightManager.h"

#include <limits>

#include "core/Clock.h"
#include "core/Json.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "ecs/TransformManager.h"
#include "ecs/View.h"
#include "render/Camera.h"
#include "render/SceneColours.h"
#include "scene/Component_Light.h"

namespace {

// The placeholder values lights are built with; UpdateLights overwrites all but the shadow
// projection and the far plane.
constexpr PointLightDef kSpotPlaceholder{128, 128, 0.01f, 100.0f, {1.0f, 1.0f, 1.0f}, 0.0f, 2.0f,
                                         {0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 0.0f, 6.0f};
constexpr PointLightDef kPointPlaceholder{256, 256, 0.01f, 100.0f, {0.0f, 0.0f, 1.0f}, 0.0f, 1.0f,
                                          {1.0f, 2.0f, 0.0f}, 0.3f, 0.2f, 0.1f, 6.0f};

// Pairs a component's float with the light's float it is copied to; CopyValues walks the table, so
// a volumetric value without an entry keeps its old value in the light.
struct VolumetricField {
    float Component_Light::*component;
    float PointLight::*light;
};
constexpr VolumetricField kVolumetricFields[] = {
    {&Component_Light::VolumetricIntensity, &PointLight::volumetricIntensity},
    {&Component_Light::VolumetricShadowIntensity, &PointLight::volumetricShadowIntensity},
    {&Component_Light::VolumetricConeAngle, &PointLight::volumetricConeAngle},
    {&Component_Light::VolumetricPhi, &PointLight::volumetricPhi},
    {&Component_Light::VolumetricTau, &PointLight::volumetricTau},
    {&Component_Light::VolumetricNoiseIntensity, &PointLight::volumetricNoiseIntensity},
    {&Component_Light::VolumetricSample, &PointLight::volumetricSample},
    {&Component_Light::VolumetricCutOff, &PointLight::volumetricCutOff},
    {&Component_Light::VolumetricOuterCutOff, &PointLight::volumetricOuterCutOff},
};

// The light built for `entity` at list position `index`, or null when the index names no such
// light (out of range, or built for another entity).
template <class LightList>
typename LightList::value_type::element_type* LightBuiltFor(const LightList& list, const std::vector<Entity>& owners,
                                                             int index, Entity entity) {
    // The negative test comes first because the cast would turn -1 into a huge index. Comparing
    // the sizes catches a public list that was changed without its owner list.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size() || owners.size() != list.size()) return nullptr;
    const auto i = static_cast<std::size_t>(index);
    return owners[i] == entity ? list[i].get() : nullptr;
}

// Serves both kinds, since a spot light is passed as its PointLight base; UpdateLights adds the
// spot-only values itself.
void CopyValues(const Component_Light& component, PointLight& light) {
    light.colour = component.Colour;
    light.constant = component.Constant;
    light.linear = component.Linear;
    light.exponent = component.Exponent;
    light.diffuseIntensity = component.Intensity;
    light.distance = component.distance;
    for (const VolumetricField& f : kVolumetricFields) light.*f.light = component.*f.component;
}

// The signed distance of view-space point p beyond the plane, measured along the plane's
// normalised normal through its axis intercept; a plane that does not cross the axis is never
// beyond.
float DistanceBeyond(const Vector4& plane, const Vector3& normal, const Vector3& p, bool horizontal) {
    const float along = horizontal ? plane.x : plane.y;
    // Minus infinity keeps the caller's "range <= distance" test false for every finite range, and
    // the division below never sees a zero.
    if (along == 0.0f) return -std::numeric_limits<float>::infinity();
    // The plane meets the axis at -w / along, and the result is the normal dotted with p minus
    // that point. With plane.x = 1, plane.w = -5 and normal (1, 0, 0) the crossing is x = 5, so p
    // = (8, 0, 0) lies 8 - 5 = 3 beyond.
    return Dot(normal, p) + (plane.w / along) * (horizontal ? normal.x : normal.y);
}

} // namespace

void LightManager::Init() {
    System_Base::Init();
    lightComponents = &ECS::Components().GetArray<Component_Light>();
}

// Lights and owners are cleared and filled in step, because LightBuiltFor relies on equal
// positions in both.
void LightManager::RebuildLights() {
    spotLights.clear();
    pointLights.clear();
    spotOwners_.clear();
    pointOwners_.clear();
    unsigned shadowMaps = 0;
    ECS::ForEachMember<Component_Light>(entities, [this, &shadowMaps](Entity entity, Component_Light& component) {
        if (component.lightType == LightTypeSpot) {
            spotLights.push_back(std::make_shared<SpotLight>(kSpotPlaceholder));
            spotOwners_.push_back(entity);
            component.lightIndex = static_cast<int>(spotLights.size()) - 1;
        } else if (component.lightType == LightTypePoint) {
            pointLights.push_back(std::make_shared<PointLight>(kPointPlaceholder));
            pointOwners_.push_back(entity);
            component.lightIndex = static_cast<int>(pointLights.size()) - 1;
        }
        // One dynamic point light and one dynamic spot light make 3 maps, while UpdateLights hands
        // out one slot per light, here 0 and 1.
        if (component.dynamic) shadowMaps += component.lightType == LightTypePoint ? 2 : 1;
    });
    // The old maps go even when no component casts shadows any more, which leaves the pool empty.
    DestroyOmniShadowMaps(omniShadowMaps);
    if (shadowMaps >= 1) CreateOmniShadowMaps(omniShadowMaps, shadowMaps);
}

void LightManager::UpdateLights() {
    std::int32_t nextSlot = 0;
    ECS::ForEachMember<Component_Light>(entities, [this, &nextSlot](Entity entity, Component_Light& component) {
        PointLight* light = nullptr;
        SpotLight* spot = nullptr;
        if (component.lightType == LightTypePoint) {
            light = LightBuiltFor(pointLights, pointOwners_, component.lightIndex, entity);
        } else if (component.lightType == LightTypeSpot) {
            spot = LightBuiltFor(spotLights, spotOwners_, component.lightIndex, entity);
            light = spot;
        }
        // Leaving here, before a slot is assigned, means a skipped component uses up no shadow
        // slot.
        if (light == nullptr) return;

        light->culled = component.culled;
        light->castsShadow = component.dynamic;
        // Culled lights take a slot too, so a light's slot does not shift when another one leaves
        // the view.
        const std::int32_t slot = component.dynamic ? nextSlot : -1;
        light->shadowSlot = slot;
        component.shadowSlot = slot;
        CopyValues(component, *light);
        Component_Transform& transform = *component.transform;
        const Matrix4 world = transformManager_->GetWorldMatrix(transform);
        // Elements 12 to 14 are the translation column of the column-major world matrix, so parent
        // transforms are included.
        light->position = {world[12], world[13], world[14]};
        if (spot != nullptr) {
            spot->edge = component.Edge;
            spot->procEdge = component.ProcEdge;
            spot->rotation = transform.rotation;
        }
        // Counts on only after a shadow caster: dynamic, static, dynamic gives slots 0, -1, 1.
        if (component.dynamic) ++nextSlot;
    });
}

// Writes the flag to the component alone; the light sees it at the next UpdateLights, which Upkeep
// runs after its tests.
void LightManager::TestVisibility(Component_Light& light, const Camera& camera) {
    const Entity entity = light.owner;
    if (!IsActive(entity) || light.transform == nullptr) return;
    const Matrix4 world = transformManager_->GetWorldMatrix(*light.transform);
    const Matrix4 toView = Matrix4::Multiply(camera.view, world);
    const Vector3 p{toView[12], toView[13], toView[14]};
    const float radius = light.distance;
    bool culled = false;
    // Only the four side planes are tested, so being nearer than the near plane or past the far
    // plane does not by itself cull a light.
    for (const int plane : {PlaneLeft, PlaneRight, PlaneBottom, PlaneTop}) {
        const bool horizontal = plane == PlaneLeft || plane == PlaneRight;
        // A range that just touches the plane counts as beyond it: at distance 3 a range of 3 is
        // culled and a range of 3.1 is not.
        if (radius <= DistanceBeyond(camera.frustumPlanes[plane], camera.planeNormals[plane], p, horizontal))
            culled = true;
    }
    // Assigned in both cases, so a light that comes back into view loses its culled flag here.
    light.culled = culled;
}

void LightManager::CountLights() { lightCount = lightComponents != nullptr ? lightComponents->Size() : 0; }

Component_Light& LightManager::Light(std::uint32_t i) const { return lightComponents->Slot(i); }

// Only raises the flags; nothing is drawn in this call.
void LightManager::RequestShadowRefresh() {
    for (const std::shared_ptr<PointLight>& light : pointLights) light->shadowPending = true;
    for (const std::shared_ptr<SpotLight>& light : spotLights) light->shadowPending = true;
}

std::vector<Entity> LightManager::GetLightEntities() const { return {entities.begin(), entities.end()}; }

void LightManager::Upkeep(const Camera* camera) {
    for (std::uint32_t i = 0; i < lightCount; ++i) {
        Component_Light& light = Light(i);
        // Runs every frame, not just at a recount, because TestVisibility leaves the components of
        // inactive entities untouched.
        if (!IsActive(light.owner)) light.culled = true;
    }
    recountTimer_ += DeltaTime;
    // The timer restarts from zero and drops the excess: with frames of 0.2 s the recount falls on
    // the third, at 0.6 s.
    if (recountTimer_ > LightRecountSeconds) {
        pointLightCount_ = 0;
        spotLightCount_ = 0;
        for (std::uint32_t i = 0; i < lightCount; ++i) {
            Component_Light& light = Light(i);
            // Without a camera the lights are still counted and keep the culled flags they had.
            if (camera != nullptr) TestVisibility(light, *camera);
            if (light.lightType == LightTypePoint) ++pointLightCount_;
            if (light.lightType == LightTypeSpot) ++spotLightCount_;
        }
        // The counts include components of inactive entities, so switching an entity off or on
        // does not trigger a rebuild. The remembered counts change only here, not when
        // RebuildLights is called from elsewhere.
        if (pointLightCount_ != lastPointLightCount_ || spotLightCount_ != lastSpotLightCount_) {
            lastPointLightCount_ = pointLightCount_;
            lastSpotLightCount_ = spotLightCount_;
            RebuildLights();
        }
        recountTimer_ = 0.0f;
    }
    // The lists may hold lights the last recount did not see (a map load rebuilt them since): they
    // get their values before any frame draws them, never the placeholders.
    if (pointLightCount_ > 0 || spotLightCount_ > 0 || !pointLights.empty() || !spotLights.empty()) UpdateLights();
}

void LightManager::SetPlayColours() {
    fogColour = FogPlayColour;
    ambientColour = AmbientPlayColour;
    if (mainLight) mainLight->colour = MainLightPlayColour;
}

// Reads the lights, not the components, so a changed intensity shows only after UpdateLights has
// copied it.
bool LightManager::AnyLightScatters() const {
    for (const std::shared_ptr<PointLight>& light : pointLights)
        if (light && light->volumetricIntensity > 0.0f) return true;
    for (const std::shared_ptr<SpotLight>& light : spotLights)
        if (light && light->volumetricIntensity > 0.0f) return true;
    return false;
}

// The returned vector shares ownership, so its lights outlive a rebuild that empties the manager's
// lists.
PointLightHandles CopyPointLights() {
    const LightManager* lights = GetSystem<LightManager>();
    return lights != nullptr ? lights->pointLights : PointLightHandles{};
}

SpotLightHandles CopySpotLights() {
    const LightManager* lights = GetSystem<LightManager>();
    return lights != nullptr ? lights->spotLights : SpotLightHandles{};
}

// The manager keeps ownership; the pointer is valid only as long as its mainLight is not replaced.
DirectionalLight* MainDirectionalLight() {
    LightManager* lights = GetSystem<LightManager>();
    return lights != nullptr ? lights->mainLight.get() : nullptr;
}
