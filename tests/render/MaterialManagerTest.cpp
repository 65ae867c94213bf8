/*
 * Checks how an entity's material component gets private copies of the materials it names, and
 * when those copies are kept, added to or dropped. SetUp creates one material under the id 0x9001,
 * and entities refer to it by that id through their component. EnsureMaterialInstances fills the
 * list of copies and raises a flag, and while the flag is up further calls add nothing. The later
 * tests follow that state through joining the system, removal of the entity, JSON and copying.
 */
#include <gtest/gtest.h>

#include "RenderAssets.h"
#include "render/MaterialManager.h"
#include "scene/Component_Material.h"
#include "scene/Component_ModelRenderer.h"
#include "support/EcsFixture.h"

namespace {

class MaterialManagerTest : public EcsTest {
protected:
    void SetUp() override {
        EcsTest::SetUp();
        Material m;
        m.uniforms.emplace("gloss", Uniform{GL_FLOAT, Uniform::Value{0.5f}});
        shared_ = std::make_shared<MaterialWrapper>("/game", "Materials/shiny.matj", std::move(m), 0x9001);
    }
    // The base fixture is torn down before the material is released, the reverse of the order in
    // SetUp.
    void TearDown() override {
        EcsTest::TearDown();
        shared_.reset();
    }

    // Gives the entity both a renderer and a material component, with one handle per id in the
    // order given. An empty list leaves the component without materials.
    Entity DrawnEntity(std::initializer_list<Corvath::AssetUUID> ids) {
        const Entity e = CreateEntity();
        AddComponent<Component_ModelRenderer>(e);
        Component_Material& c = AddComponent<Component_Material>(e);
        for (Corvath::AssetUUID id : ids) c.materials.emplace_back(id);
        return e;
    }

    std::shared_ptr<MaterialWrapper> shared_;
};

// A change on one entity gives it its own copies; another entity sharing the material is unaffected.
TEST_F(MaterialManagerTest, InstancesAreMadeOncePerEntity) {
    const Entity a = DrawnEntity({0x9001}), b = DrawnEntity({0x9001});
    Component_Material& ca = GetComponent<Component_Material>(a);
    EnsureMaterialInstances(ca);
    ASSERT_EQ(ca.instances.size(), 1u);
    EXPECT_TRUE(ca.instancesMade);
    // The write goes to the copy held by a, so the shared asset must still read 0.5 and b must
    // have no copies at all.
    ca.instances[0]->SetUniform("gloss", 2.0f);
    EXPECT_EQ(std::get<float>(shared_->GetAsset()->uniforms.at("gloss").value), 0.5f);
    EXPECT_TRUE(GetComponent<Component_Material>(b).instances.empty());

    // Holding the first copy keeps it alive, so a replacement could not have the same address and
    // pass the comparison below.
    const std::shared_ptr<Material> first = ca.instances[0];
    EnsureMaterialInstances(ca);  // a second change makes no new copies
    EXPECT_EQ(ca.instances.size(), 1u);
    EXPECT_EQ(ca.instances[0], first);
}

// Joining the system clears the flag but keeps the old copies: new copies are appended after them.
TEST_F(MaterialManagerTest, OnEntityAddedClearsTheFlagOnly) {
    const Entity e = DrawnEntity({0x9001});
    Component_Material& c = GetComponent<Component_Material>(e);
    EnsureMaterialInstances(c);
    GetSystem<MaterialManager>()->OnEntityAdded(e);
    EXPECT_FALSE(c.instancesMade);
    EXPECT_EQ(c.instances.size(), 1u);
    // With the flag down the copies are made again, and the old one is still in the list: 1 + 1 =
    // 2.
    EnsureMaterialInstances(c);
    EXPECT_EQ(c.instances.size(), 2u);
}

TEST_F(MaterialManagerTest, EmptyListOnlySetsTheFlag) {
    const Entity e = DrawnEntity({});
    Component_Material& c = GetComponent<Component_Material>(e);
    EnsureMaterialInstances(c);
    EXPECT_TRUE(c.instancesMade);
    EXPECT_TRUE(c.instances.empty());
}

// A material that is not loaded keeps the copies aligned with the list, and nothing dereferences it.
TEST_F(MaterialManagerTest, UnloadedMaterialGetsAnEmptyCopy) {
    const Entity e = DrawnEntity({0x1234, 0x9001});
    Component_Material& c = GetComponent<Component_Material>(e);
    EnsureMaterialInstances(c);
    ASSERT_EQ(c.instances.size(), 2u);
    // The id that is not loaded still takes index 0 with a material that has no uniforms, so the
    // loaded one stays at index 1, as in the list.
    EXPECT_TRUE(c.instances[0]->uniforms.empty());
    EXPECT_EQ(c.instances[1]->uniforms.size(), 1u);
}

// A detached and reused component starts again without instances.
TEST_F(MaterialManagerTest, DetachForgetsEverything) {
    const Entity e = DrawnEntity({0x9001});
    Component_Material& c = GetComponent<Component_Material>(e);
    // The cutoffs are filled as well, so that the check on the reused component has something to
    // find if they survive.
    c.cutoffs.push_back(1.0f);
    EnsureMaterialInstances(c);
    RemoveEntity(e);
    const Entity again = DrawnEntity({});
    Component_Material& reused = GetComponent<Component_Material>(again);
    EXPECT_TRUE(reused.materials.empty());
    EXPECT_TRUE(reused.instances.empty());
    EXPECT_TRUE(reused.cutoffs.empty());
    EXPECT_FALSE(reused.instancesMade);
    // The count of zero shows that the removed component's handle no longer listens for the id.
    EXPECT_EQ(Corvath::UUIDManager::ListenerCount(0x9001), 0u);
}

TEST_F(MaterialManagerTest, JsonAndCopyCarryTheHandlesOnly) {
    Component_Material record;
    Json::Value json;
    json["type-name"] = "Component_Material";
    json["isActive"] = true;
    json["size"] = 5;  // not read
    json["names"].append(Json::UInt64{0x9001});
    json["names"].append(Json::UInt64{0x4444});
    record.FromJson(json);
    ASSERT_EQ(record.materials.size(), 2u);
    EXPECT_TRUE(record.materials[0].IsBound());
    Json::Value written;
    record.ToJson(written);
    // The size is written from the list itself: two names were read, so it is 2 and not the 5 in
    // the input.
    EXPECT_EQ(written["size"].asUInt(), 2u);
    EXPECT_EQ(written["names"][1].asUInt64(), 0x4444u);  // the held id, bound or not

    const Entity e = DrawnEntity({});
    Component_Material& c = GetComponent<Component_Material>(e);
    // The flag in the record is down, so raising it here would reveal a copy that overwrote it.
    c.instancesMade = true;
    c.CopyFrom(record);
    EXPECT_EQ(c.materials.size(), 2u);
    EXPECT_TRUE(c.instancesMade);  // not copied
    Component_Material empty;
    Json::Value none;
    empty.ToJson(none);
    // Without materials the names key is left out or null, not an empty array.
    EXPECT_TRUE(none["names"].isNull());
}

} // namespace
