/*
 * Checks what the component types have in common: a fixed type name, cloning, the JSON envelope of
 * name and active flag, and copying from one component to another. The first two tests walk one
 * table in which a row pairs a type with a factory and its expected name. The copy tests run on
 * the ECS fixture, because there the active state lives in two places, the component's own field
 * and a bit held by its system for the entity. They set the two apart first, so the outcome shows
 * which one was read and where it was written.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "ecs/Component_Transform.h"
#include "ecs/TransformManager.h"
#include "render/CameraSystem.h"
#include "render/LightManager.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_Animator.h"
#include "scene/Component_AudioListener.h"
#include "scene/Component_AudioSource.h"
#include "scene/Component_Camera.h"
#include "scene/Component_CircleCollider.h"
#include "scene/Component_Emitter.h"
#include "scene/Component_Light.h"
#include "scene/Component_Material.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/Component_Mono.h"
#include "scene/Component_Quorvel.h"
#include "scene/Component_ReflectionProbe.h"
#include "scene/Component_Rigidbody.h"
#include "scene/Component_UI.h"
#include "support/EcsFixture.h"
#include "engine/Engine.h"

namespace {

// One row of the type table. The expected name is typed by hand and kept apart from the name the
// template reports, so a change to either one shows up. The type_info reference stays valid
// because such objects live until the program ends.
struct TypeCase {
    std::string expectedName;
    std::string staticName;
    // A plain function pointer is enough, since the factory lambda captures nothing.
    std::unique_ptr<Component> (*make)();
    const std::type_info& type;
};

// T fixes the reported name, the factory and the runtime type together, so only the expected name
// can disagree with the rest of the row.
template <class T>
TypeCase Case(const char* expected) {
    return {expected, GetTypeName<T>(), [] { return std::unique_ptr<Component>(new T()); }, typeid(T)};
}

// Four of the names begin with a space. The space is part of the name and both name checks compare
// it exactly, so trimming it here or in the component breaks the match.
std::vector<TypeCase> AllTypes() {
    std::vector<TypeCase> cases;
    cases.push_back(Case<Component_Transform>(" Component_Transform"));
    cases.push_back(Case<Component_Animator>(" Component_Animator"));
    cases.push_back(Case<Component_Camera>("Component_Camera"));
    cases.push_back(Case<Component_Light>("Component_Light"));
    cases.push_back(Case<Component_Material>("Component_Material"));
    cases.push_back(Case<Component_ModelRenderer>("Component_ModelRenderer"));
    cases.push_back(Case<Component_Mono>(" Component_Mono"));
    cases.push_back(Case<Component_Rigidbody>("Component_Rigidbody"));
    cases.push_back(Case<Component_AABBCollider>("Component_AABBCollider"));
    cases.push_back(Case<Component_CircleCollider>("Component_CircleCollider"));
    cases.push_back(Case<Component_Emitter>("Component_Emitter"));
    cases.push_back(Case<Component_UI>("Component_UI"));
    cases.push_back(Case<Component_Quorvel>(" Component_Quorvel"));
    cases.push_back(Case<Component_AudioListener>("Component_AudioListener"));
    cases.push_back(Case<Component_AudioSource>("Component_AudioSource"));
    cases.push_back(Case<Component_ReflectionProbe>("Component_ReflectionProbe"));
    return cases;
}

} // namespace

TEST(Component, EveryTypeCarriesItsFixedTypeName) {
    for (const TypeCase& c : AllTypes()) {
        const std::unique_ptr<Component> component = c.make();
        EXPECT_EQ(c.staticName, c.expectedName);
        EXPECT_EQ(component->TypeName(), c.expectedName);
        EXPECT_EQ(component->owner, NoEntity) << c.expectedName;
        EXPECT_TRUE(component->isActive) << c.expectedName;
    }
    // Pins the leading space once more from the other side: the trimmed spelling must not match.
    EXPECT_NE(std::string(GetTypeName<Component_Mono>()), "Component_Mono");
}

TEST(Component, CloneKeepsTheConcreteTypeAndIsUnattached) {
    for (const TypeCase& c : AllTypes()) {
        const std::unique_ptr<Component> component = c.make();
        // Set against the default of true, so the clone's flag tells whether it was copied. A
        // clone that copies it comes back false; the rigid body's clone keeps the default and
        // comes back true.
        component->isActive = false;
        const std::unique_ptr<Component> clone = component->Clone();
        // typeid of a dereferenced polymorphic pointer gives the dynamic type, so a Clone
        // inherited unchanged from the base would show up as Component here.
        EXPECT_EQ(typeid(*clone), c.type) << c.expectedName;
        EXPECT_EQ(clone->TypeName(), c.expectedName);
        // A rigid body's clone copies its three coefficients only.
        EXPECT_EQ(clone->isActive, c.type == typeid(Component_Rigidbody)) << c.expectedName;
        EXPECT_EQ(clone->owner, NoEntity) << c.expectedName;
    }
    // A base component takes its name from the constructor argument, so the clone has to copy the
    // name from the object and cannot derive it from the type.
    Component plain("Something");
    const std::unique_ptr<Component> clone = plain.Clone();
    EXPECT_EQ(typeid(*clone), typeid(Component));
    EXPECT_EQ(clone->TypeName(), "Something");
}

TEST(Component, JsonEnvelope) {
    Component_Light light;
    Json::Value object;
    light.isActive = false;
    light.ToJson(object);
    EXPECT_EQ(object["type-name"].asString(), "Component_Light");
    EXPECT_FALSE(object["isActive"].asBool());
    // asBool also converts numbers, so the stored kind is checked separately.
    EXPECT_TRUE(object["isActive"].isBool());

    Component_Camera camera;
    // Reading overwrites both fields even when the keys are absent, so a partial object does not
    // leave the previous values standing.
    camera.FromJson(Json::Value(Json::objectValue));
    EXPECT_EQ(camera.TypeName(), "") << "no \"type-name\" leaves an empty name";
    EXPECT_FALSE(camera.isActive) << "no \"isActive\" reads as inactive";
    camera.FromJson(object);
    EXPECT_EQ(camera.TypeName(), "Component_Light") << "the file's name replaces the constructor's";
    Json::Value numeric;
    numeric["isActive"] = 2;
    camera.FromJson(numeric);
    EXPECT_TRUE(camera.isActive) << "a non-zero number reads as true";
}

using ComponentCopyTest = EcsTest;

// Deactivating the transform reaches the camera system but not the camera's field. CopyFrom first
// refreshes the source from its system, then copies the flag and pushes it to the target's system,
// so copying also changes the source.
TEST_F(ComponentCopyTest, CopyFromAnAttachedSourceReadsItsLiveState) {
    const Entity source = CreateEntity();
    AddComponent<Component_Transform>(source);
    Component_Camera& sourceCamera = AddComponent<Component_Camera>(source);
    GetSystem<TransformManager>()->SetActive(source, false);
    const Entity target = CreateEntity();
    AddComponent<Component_Transform>(target);
    Component_Camera& targetCamera = AddComponent<Component_Camera>(target);
    // The field must still be true here, or the check after the copy would prove no refresh.
    ASSERT_TRUE(sourceCamera.isActive);
    targetCamera.CopyFrom(sourceCamera);
    EXPECT_FALSE(sourceCamera.isActive) << "refreshed from its system";
    EXPECT_FALSE(targetCamera.isActive);
    EXPECT_FALSE(GetSystem<CameraSystem>()->IsActive(target));
    // The target's bit was pushed: reactivating the hierarchy does not bring it back.
    GetSystem<TransformManager>()->SetActive(source, true);
    EXPECT_FALSE(GetSystem<CameraSystem>()->IsActive(target));
}

TEST_F(ComponentCopyTest, CopyOntoAnUnattachedComponentChangesNoSystemBit) {
    const Entity e = CreateEntity();
    AddComponent<Component_Transform>(e);
    Component_Camera& attached = AddComponent<Component_Camera>(e);
    // Field and system bit are set to opposite values, so the result shows that the copy follows
    // the bit.
    attached.isActive = false;
    GetSystem<CameraSystem>()->SetActive(e, true);
    Component_Camera loose;
    loose.CopyFrom(attached);
    EXPECT_TRUE(loose.isActive) << "pulled from the system, whose bit is set";
    // The loose component has no entity to push to, and the attached one's old false must not
    // reach the system either.
    EXPECT_TRUE(GetSystem<CameraSystem>()->IsActive(e));
}

// The light's field takes the prefab's false while its system bit goes to true. The bit starts out
// false, so a copy that left the system alone would fail the last check.
TEST_F(ComponentCopyTest, ALightIsAlwaysPushedActive) {
    const Entity e = CreateEntity();
    AddComponent<Component_Transform>(e);
    Component_Light& light = AddComponent<Component_Light>(e);
    GetSystem<LightManager>()->SetActive(e, false);
    Component_Light prefab;
    prefab.isActive = false;
    light.CopyFrom(prefab);
    EXPECT_FALSE(light.isActive);
    EXPECT_TRUE(GetSystem<LightManager>()->IsActive(e));
}

// The type mismatch has to be found before the first field is written, which the unchanged name
// confirms.
TEST_F(ComponentCopyTest, CopyingFromAnotherTypeIsAFatalError) {
    Component_Light light;
    Component_Transform transform;
    EXPECT_THROW(transform.CopyFrom(light), AssertionFailure);
    EXPECT_EQ(transform.TypeName(), " Component_Transform") << "nothing copied";
}
