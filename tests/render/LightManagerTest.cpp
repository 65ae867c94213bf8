/*
 * Checks how lights flow from components in the ECS to the lists the renderer reads. AddLight
 * makes an entity with a light component; RebuildLights then builds the point and spot lists, the
 * list indexes and the omni shadow maps, and UpdateLights or Upkeep copies the component values
 * into the built lights. Because the two stages are separate, most tests call a rebuild before an
 * update and look at what each one leaves behind. The rest covers culling against a camera, the
 * order of light entities, the cube face matrices of a point light and the shared handles in
 * copied lists.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/Clock.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "ecs/TransformManager.h"
#include "render/Camera.h"
#include "render/LightLists.h"
#include "render/LightManager.h"
#include "render/ShadowMap.h"
#include "scene/Component_Light.h"
#include "support/EcsFixture.h"
#include "support/GlContext.h"

namespace {

// Gives each test the light manager of a freshly set up ECS. Tests that make dynamic lights or
// shadow maps also call REQUIRE_GL; the others keep their lights non-dynamic, which take no shadow
// maps, and so run without a context.
class LightManagerTest : public EcsTest {
protected:
    void SetUp() override {
        EcsTest::SetUp();
        lights_ = GetSystem<LightManager>();
    }
    void TearDown() override {
        // The active camera is global state that outlives the fixture, so it is dropped here and a
        // later test does not start with the camera of the culling test.
        Cameras.active.reset();
        EcsTest::TearDown();
    }

    // A new entity with a light of the given type at the given position.
    Component_Light& AddLight(int type, bool dynamic, Vector3 position = Vector3Zero) {
        // Callers keep the returned reference while they add further lights, so these tests count
        // on a component staying at its address when others are added.
        const Entity e = CreateEntity();
        Component_Light& light = AddComponent<Component_Light>(e);
        light.lightType = type;
        light.dynamic = dynamic;
        light.transform->position = position;
        // The position was written straight into the field, which the transform manager cannot
        // notice by itself; without the mark the world position that lights are given could stay
        // stale.
        GetSystem<TransformManager>()->MarkDirty(*light.transform);
        return light;
    }

    LightManager* lights_ = nullptr;
};

// Two maps exist before the rebuild, so the empty list at the end shows that the rebuild removed
// them, not merely that it added none.
TEST_F(LightManagerTest, NoLightsGiveEmptyListsAndNoShadowMaps) {
    REQUIRE_GL();
    CreateOmniShadowMaps(lights_->omniShadowMaps, 2);
    lights_->RebuildLights();
    EXPECT_TRUE(lights_->pointLights.empty());
    EXPECT_TRUE(lights_->spotLights.empty());
    EXPECT_TRUE(lights_->omniShadowMaps.empty());
}

// Indexes count within each list, while shadow slots count across both kinds. The lights are made
// in the order a, quiet, s, b, so the point indexes are 0, 1, 2 and the spot index is 0. The slots
// skip quiet and run a 0, s 1, b 2. A slot numbers a light and not a map: a takes two maps yet s
// still gets slot 1. The maps add up to 2 + 1 + 2 = 5.
TEST_F(LightManagerTest, ShadowSlotsGoToShadowCastersOfBothKindsInEntityOrder) {
    REQUIRE_GL();
    Component_Light& a = AddLight(LightTypePoint, true);
    Component_Light& quiet = AddLight(LightTypePoint, false);
    Component_Light& s = AddLight(LightTypeSpot, true);
    Component_Light& b = AddLight(LightTypePoint, true);
    lights_->RebuildLights();
    ASSERT_EQ(lights_->pointLights.size(), 3u);
    ASSERT_EQ(lights_->spotLights.size(), 1u);
    EXPECT_EQ(lights_->omniShadowMaps.size(), 5u);  // two per shadow-casting point light, one per spot
    EXPECT_EQ(a.lightIndex, 0);
    EXPECT_EQ(quiet.lightIndex, 1);
    EXPECT_EQ(b.lightIndex, 2);
    EXPECT_EQ(s.lightIndex, 0);

    // Slots are handed out by the update, not by the rebuild. Both the component and its built
    // light must end up with the same number, or -1 for a light that casts no shadow.
    lights_->UpdateLights();
    EXPECT_EQ(a.shadowSlot, 0);
    EXPECT_EQ(s.shadowSlot, 1);
    EXPECT_EQ(b.shadowSlot, 2);
    EXPECT_EQ(quiet.shadowSlot, -1);
    EXPECT_EQ(lights_->pointLights[0]->shadowSlot, 0);
    EXPECT_EQ(lights_->spotLights[0]->shadowSlot, 1);
    EXPECT_EQ(lights_->pointLights[2]->shadowSlot, 2);
    EXPECT_EQ(lights_->pointLights[1]->shadowSlot, -1);
    EXPECT_TRUE(lights_->pointLights[0]->castsShadow);
    EXPECT_FALSE(lights_->pointLights[1]->castsShadow);
}

TEST_F(LightManagerTest, ADynamicLightOfAnotherTypeMakesNoLightButOneShadowMap) {
    REQUIRE_GL();
    Component_Light& other = AddLight(0, true);
    // An arbitrary mark: finding 7 again after the rebuild shows that an index is written only for
    // lights that go into a list.
    other.lightIndex = 7;
    lights_->RebuildLights();
    EXPECT_TRUE(lights_->pointLights.empty());
    EXPECT_TRUE(lights_->spotLights.empty());
    EXPECT_EQ(lights_->omniShadowMaps.size(), 1u);
    EXPECT_EQ(other.lightIndex, 7);
    lights_->UpdateLights();
    EXPECT_EQ(other.shadowSlot, 0);  // untouched
}

TEST_F(LightManagerTest, RebuiltLightsCarryPlaceholdersUntilTheUpdate) {
    AddLight(LightTypePoint, false);
    AddLight(LightTypeSpot, false);
    lights_->RebuildLights();
    const PointLight& point = *lights_->pointLights[0];
    EXPECT_EQ(point.colour, (Vector3{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(point.position, (Vector3{1.0f, 2.0f, 0.0f}));
    EXPECT_FLOAT_EQ(point.constant, 0.3f);
    EXPECT_FLOAT_EQ(point.distance, 6.0f);
    EXPECT_FLOAT_EQ(point.farPlane, 100.0f);
    const SpotLight& spot = *lights_->spotLights[0];
    EXPECT_EQ(spot.colour, (Vector3{1.0f, 1.0f, 1.0f}));
    EXPECT_FLOAT_EQ(spot.diffuseIntensity, 2.0f);
    EXPECT_EQ(spot.rotation, (Vector3{0.0f, -1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(spot.edge, 20.0f);
    // The cosine of the 20 degree edge: cos(20°) = 0.9396926.
    EXPECT_NEAR(spot.procEdge, 0.9396926f, 1e-6f);
    // Both projections: 90 degrees, aspect 1, near 0.01, far 100.
    for (const Light* light : {static_cast<const Light*>(&point), static_cast<const Light*>(&spot)}) {
        // Elements are stored by column. The scale is 1 / tan(45°) = 1 on both axes, the depth
        // terms are -(100 + 0.01) / (100 - 0.01) and -2 * 100 * 0.01 / (100 - 0.01), and the -1 in
        // element 11 puts the distance in front of the light into w.
        EXPECT_NEAR(light->projection[0], 1.0f, 1e-6f);
        EXPECT_NEAR(light->projection[5], 1.0f, 1e-6f);
        EXPECT_NEAR(light->projection[10], -100.01f / 99.99f, 1e-6f);
        EXPECT_EQ(light->projection[11], -1.0f);
        EXPECT_NEAR(light->projection[14], -2.0f / 99.99f, 1e-6f);
        EXPECT_EQ(light->projection[15], 0.0f);
    }
}

// A map without lights was counted, then a map load rebuilt the lists for the next map's lights:
// the next frame's upkeep, before any recount, gives them their values (the placeholder point light
// is blue and stands at (1, 2, 0), where it tinted scenery in a map's first frames).
TEST_F(LightManagerTest, LightsRebuiltSinceTheLastRecountGetTheirValuesInTheNextUpkeep) {
    const float previous = DeltaTime;
    // Twice the recount interval, so a single frame is enough to bring the recount on.
    DeltaTime = LightRecountSeconds * 2.0f;
    lights_->CountLights();
    lights_->Upkeep(nullptr);  // the recount: no light
    ASSERT_EQ(lights_->PointLightCount() + lights_->SpotLightCount(), 0u);

    Component_Light& point = AddLight(LightTypePoint, false, {-4.0f, 0.5f, 2.0f});
    Component_Light& spot = AddLight(LightTypeSpot, false, {6.0f, 3.5f, 3.0f});
    for (Component_Light* light : {&point, &spot}) {
        light->Colour = {1.0f, 0.8f, 0.5f};
        light->Intensity = 4.0f;
    }
    lights_->RebuildLights();  // as a map load does
    // A quarter of the interval keeps this frame short of a recount. The counts therefore still
    // say 0 while the lists hold two lights, and upkeep must go by the lists to fill them in.
    DeltaTime = LightRecountSeconds * 0.25f;
    lights_->CountLights();
    lights_->Upkeep(nullptr);
    // Put back ahead of the asserts below, since a failing assert leaves the test at once and the
    // frame time is shared with other tests.
    DeltaTime = previous;
    ASSERT_EQ(lights_->PointLightCount() + lights_->SpotLightCount(), 0u) << "no recount yet";

    ASSERT_EQ(lights_->pointLights.size(), 1u);
    ASSERT_EQ(lights_->spotLights.size(), 1u);
    const PointLight* built[] = {lights_->pointLights[0].get(), lights_->spotLights[0].get()};
    for (const PointLight* light : built) {
        EXPECT_EQ(light->colour, (Vector3{1.0f, 0.8f, 0.5f}));
        EXPECT_EQ(light->diffuseIntensity, 4.0f);
    }
    EXPECT_EQ(built[0]->position, (Vector3{-4.0f, 0.5f, 2.0f}));
    EXPECT_EQ(built[1]->position, (Vector3{6.0f, 3.5f, 3.0f}));
}

TEST_F(LightManagerTest, UpdateCopiesTheComponentValuesAndTheWorldPosition) {
    Component_Light& p = AddLight(LightTypePoint, false, {1.0f, 2.0f, 3.0f});
    Component_Light& s = AddLight(LightTypeSpot, false, {-4.0f, 0.0f, 2.0f});
    // The point light hangs under a moved parent.
    const Entity parent = CreateEntity();
    Component_Transform& parentTransform = AddComponent<Component_Transform>(parent);
    parentTransform.position = {10.0f, 0.0f, 0.0f};
    GetSystem<TransformManager>()->MarkDirty(parentTransform);
    // The local position stays (1, 2, 3) under the new parent, so the world position becomes (10 +
    // 1, 2, 3). A light given the local position instead would fail the check for (11, 2, 3).
    GetSystem<TransformManager>()->SetParent(*p.transform, parent);
    for (Component_Light* c : {&p, &s}) {
        c->Colour = {0.25f, 0.5f, 0.75f};
        c->Intensity = 3.0f;
        c->Constant = 1.5f;
        c->Linear = 0.25f;
        c->Exponent = 0.125f;
        c->distance = 9.0f;
        c->culled = true;
        // The nine volumetric fields get 1 to 9 in this order, and the array read back below lists
        // its fields in the same order, so two swapped copies show up as wrong numbers.
        float v = 1.0f;
        for (float Component_Light::*m :
             {&Component_Light::VolumetricIntensity, &Component_Light::VolumetricShadowIntensity,
              &Component_Light::VolumetricConeAngle, &Component_Light::VolumetricPhi, &Component_Light::VolumetricTau,
              &Component_Light::VolumetricNoiseIntensity, &Component_Light::VolumetricSample,
              &Component_Light::VolumetricCutOff, &Component_Light::VolumetricOuterCutOff})
            c->*m = v++;
    }
    s.Edge = 30.0f;
    // Deliberately not the cosine of the 30 degree edge, which is about 0.866: the update must
    // copy this value and not work it out from the edge.
    s.ProcEdge = 0.8f;
    s.transform->rotation = {65.0f, 25.0f, 5.0f};
    lights_->RebuildLights();
    lights_->UpdateLights();

    for (const PointLight* light : {static_cast<const PointLight*>(lights_->pointLights[0].get()),
                                    static_cast<const PointLight*>(lights_->spotLights[0].get())}) {
        EXPECT_EQ(light->colour, (Vector3{0.25f, 0.5f, 0.75f}));
        EXPECT_EQ(light->diffuseIntensity, 3.0f);
        EXPECT_EQ(light->constant, 1.5f);
        EXPECT_EQ(light->linear, 0.25f);
        EXPECT_EQ(light->exponent, 0.125f);
        EXPECT_EQ(light->distance, 9.0f);
        EXPECT_TRUE(light->culled);
        const float volumetric[] = {light->volumetricIntensity, light->volumetricShadowIntensity,
                                    light->volumetricConeAngle, light->volumetricPhi, light->volumetricTau,
                                    light->volumetricNoiseIntensity, light->volumetricSample,
                                    light->volumetricCutOff, light->volumetricOuterCutOff};
        for (int i = 0; i < 9; ++i) EXPECT_EQ(volumetric[i], static_cast<float>(i + 1)) << i;
        // No component value set above feeds this one, so it must remain 0 after the update.
        EXPECT_EQ(light->GIIntensity, 0.0f);
    }
    EXPECT_EQ(lights_->pointLights[0]->position, (Vector3{11.0f, 2.0f, 3.0f}));
    EXPECT_EQ(lights_->spotLights[0]->position, (Vector3{-4.0f, 0.0f, 2.0f}));
    EXPECT_EQ(lights_->spotLights[0]->rotation, (Vector3{65.0f, 25.0f, 5.0f}));
    EXPECT_EQ(lights_->spotLights[0]->edge, 30.0f);
    EXPECT_EQ(lights_->spotLights[0]->procEdge, 0.8f);
}

// A component's index is only a hint from the last rebuild. Before writing through it, the update
// has to check that it lies inside the list and that the light there was built for the same
// entity.
TEST_F(LightManagerTest, AStaleListIndexNeverReachesAnotherLightOrPastTheList) {
    Component_Light& first = AddLight(LightTypePoint, false);
    first.Intensity = 1.0f;
    lights_->RebuildLights();
    lights_->UpdateLights();

    // Added after the rebuild: its index (0) names the first light, built for another entity.
    Component_Light& late = AddLight(LightTypePoint, false);
    late.Intensity = 5.0f;
    // Past the list, negative, and a light whose type changed since the rebuild.
    Component_Light& past = AddLight(LightTypePoint, false);
    past.lightIndex = 3;
    Component_Light& negative = AddLight(LightTypeSpot, false);
    negative.lightIndex = -1;
    lights_->UpdateLights();
    // Still 1 and not 5: the late light shares index 0 but must not write into the first light.
    EXPECT_EQ(lights_->pointLights[0]->diffuseIntensity, 1.0f);
    // The index 0 was given for the point list, and the spot list is empty, so following the new
    // type with the old index would read past the end.
    first.lightType = LightTypeSpot;
    lights_->UpdateLights();
    EXPECT_EQ(lights_->pointLights.size(), 1u);
    EXPECT_TRUE(lights_->spotLights.empty());

    // The next rebuild takes them in.
    first.lightType = LightTypePoint;
    lights_->RebuildLights();
    lights_->UpdateLights();
    // The first, late and past lights; the one with the negative index is a spot and goes into the
    // other list.
    ASSERT_EQ(lights_->pointLights.size(), 3u);
    EXPECT_EQ(lights_->pointLights[late.lightIndex]->diffuseIntensity, 5.0f);
}

TEST_F(LightManagerTest, ALightBeyondTheViewEdgeIsCulledWhenItsRangeDoesNotReach) {
    Cameras.active = std::make_shared<Camera>();
    Camera& camera = *Cameras.active;
    camera.position = {0.0f, 0.0f, 10.0f};
    camera.zoom = 100.0f;  // a view 32 by 18 units
    camera.viewportWidth = 160.0f;
    camera.viewportHeight = 90.0f;
    camera.UpdateBasis();
    camera.UpdateViewMatrices();
    camera.UpdateProjection();
    // The planes come last because they depend on the projection set just before; taken earlier
    // they would describe the old view.
    camera.UpdateFrustumPlanes();
    // The left edge of the view, in view space: where the left plane crosses the x axis.
    const Vector4 left = camera.frustumPlanes[PlaneLeft];
    // On the x axis y and z are 0, so the plane equation shrinks to left.x * x + left.w = 0. With
    // a view 32 units wide the edge lies near -16.
    const float edge = -left.w / left.x;

    struct Row {
        float offsetBeyondLeft, distance;
        bool culled;
    };
    // Ten units outside with a range of 2 falls short and is culled; the same place with a range
    // of 12 reaches in and is kept; a negative offset puts the light one unit inside, where even a
    // range of 0.5 is kept.
    for (const Row& row : {Row{10.0f, 2.0f, true}, Row{10.0f, 12.0f, false}, Row{-1.0f, 0.5f, false}}) {
        Component_Light& light = AddLight(LightTypePoint, false, {edge - row.offsetBeyondLeft, 0.0f, 0.0f});
        light.distance = row.distance;
        // Starts as the opposite of the expected answer, so the row passes only if the test of
        // visibility really writes the flag.
        light.culled = !row.culled;
        lights_->TestVisibility(light, camera);
        EXPECT_EQ(light.culled, row.culled) << row.offsetBeyondLeft << " " << row.distance;
    }
    // Beyond the top, right and bottom edges too.
    for (const Vector3 beyond : {Vector3{0.0f, 200.0f, 0.0f}, Vector3{200.0f, 0.0f, 0.0f}, Vector3{0.0f, -200.0f, 0.0f}}) {
        Component_Light& light = AddLight(LightTypePoint, false, beyond);
        light.distance = 2.0f;
        lights_->TestVisibility(light, camera);
        EXPECT_TRUE(light.culled);
    }
    // An inactive entity is left as it is.
    Component_Light& inactive = AddLight(LightTypePoint, false, {edge - 10.0f, 0.0f, 0.0f});
    inactive.distance = 2.0f;
    // Same place and range as the first row above, which was culled, so a flag that is still false
    // shows that the entity was skipped.
    lights_->SetActive(inactive.owner, false);
    lights_->TestVisibility(inactive, camera);
    EXPECT_FALSE(inactive.culled);
}

TEST_F(LightManagerTest, LightEntitiesComeInAscendingOrder) {
    std::vector<Entity> made;
    for (int i = 0; i < 13; ++i) made.push_back(CreateEntity());
    // Added out of order on purpose: the result must be sorted by entity and not follow the order
    // in which the components were added. Light indexes and shadow slots are expected in that same
    // order.
    for (const Entity e : {made[7], made[3], made[12]}) AddComponent<Component_Light>(e);
    EXPECT_EQ(lights_->GetLightEntities(), (std::vector<Entity>{made[3], made[7], made[12]}));
}

TEST(PointLight, CubeFacesLookAlongEachAxisFromThePosition) {
    PointLightDef def;
    def.position = {2.0f, -1.0f, 3.0f};
    const PointLight light(def);
    const std::vector<Matrix4> faces = light.GetCubeFaceMatrices();
    ASSERT_EQ(faces.size(), 6u);
    const Vector3 axes[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // The faces along y need an up vector along z, because one along y would be parallel to the
    // view direction and leave the view matrix undefined.
    const Vector3 ups[6] = {{0, -1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}, {0, -1, 0}, {0, -1, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(faces[static_cast<std::size_t>(i)],
                  Matrix4::Multiply(light.projection, Matrix4::LookAt(def.position, def.position + axes[i], ups[i])))
            << i;
        // A point 5 units along the face's axis lands in the middle of that face.
        const Vector3 p = def.position + axes[i] * 5.0f;
        const Matrix4& m = faces[static_cast<std::size_t>(i)];
        const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
        EXPECT_NEAR(x / w, 0.0f, 1e-5f) << i;
        EXPECT_NEAR(y / w, 0.0f, 1e-5f) << i;
        // The division above would also give 0 for a point behind the face; w = +5, the distance
        // along the axis, proves that the face looks towards the point.
        EXPECT_NEAR(w, 5.0f, 1e-5f) << i;
    }
}

using LightLists = LightManagerTest;

// The lists are filled by hand, without components, since only the handles matter here. A copy
// must point to the same light objects, not to duplicates, so that values written by a later
// update are seen through it.
TEST_F(LightLists, CopiesShareTheLights) {
    lights_->pointLights = {std::make_shared<PointLight>(PointLightDef{})};
    lights_->spotLights = {std::make_shared<SpotLight>(PointLightDef{})};
    PointLightHandles points = CopyPointLights();
    SpotLightHandles spots = CopySpotLights();
    EXPECT_EQ(points[0], lights_->pointLights[0]);
    EXPECT_EQ(spots[0], lights_->spotLights[0]);
    lights_->pointLights.clear();
    lights_->spotLights.clear();
    // Once the manager's lists are cleared the copy is the sole owner, so nothing else may hold on
    // to the light.
    EXPECT_EQ(points[0].use_count(), 1);  // the copies keep their lights
}

} // namespace
