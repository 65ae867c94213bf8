// The natives of the C# classes Material, Render and Debug, called from a script, with good and
// bad entities, indices and values.
#include <limits>
#include <memory>
#include <string>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "scripting/ScriptEcsFixture.h"
#include "engine/AssetRoots.h"
#include "assets/TextureIOHandler.h"
#include "render/Material.h"
#include "render/RenderManager.h"
#include "scene/Component_Material.h"
#include "scene/Component_ModelRenderer.h"
#include "scripting/mono/ScriptString.h"
#include "support/NonFinite.h"

namespace {

using MaterialAsset = Corvath::AssetWrapper<Material, MaterialIOHandler>;


// Passed to scripts by address as one value, so the order of the four floats matters:
// HighlightCallsSetTheRenderer expects r, g, b, a to arrive as elements 0 to 3.
struct Colour {
    float r, g, b, a;
};

// Gives each test one shared material, id 0x5A01, and one texture, id 0x5A02. Entities refer to
// the material by id, so a test can tell a write to an entity's own copy from a write to the
// shared asset.
class RenderCallsTest : public ScriptEcsTest {
protected:
    void SetUp() override {
        ScriptEcsTest::SetUp();
        Material shared;
        // One uniform per value type, so each of the five setters has a target. The 0.25 is the
        // untouched value that later checks look for.
        shared.uniforms["roughness"] = Uniform{GL_FLOAT, 0.25f};
        // The explicit int32_t picks the integer alternative of the value, which the tests read
        // back with std::get<std::int32_t>.
        shared.uniforms["count"] = Uniform{GL_INT, std::int32_t{1}};
        shared.uniforms["offset"] = Uniform{GL_FLOAT_VEC2, Vector2{}};
        shared.uniforms["tint"] = Uniform{GL_FLOAT_VEC3, Vector3{}};
        shared.uniforms["glow"] = Uniform{GL_FLOAT_VEC4, Vector4{}};
        shared.loaded = true;
        // The local material is moved from here; from now on it is reached through Shared().
        material_ = std::make_shared<MaterialAsset>("/game", "Materials/shared.matj", std::move(shared), 0x5A01);
        // Diffuse finds textures in this store by their path below the root, so
        // "Textures/stone.png" is the name a script has to give.
        GameAssetManager.Store<AssetTypes::Texture>().assets.push_back(
            std::make_shared<Corvath::AssetWrapper<Texture, TextureIOHandler>>("/game", "Textures/stone.png", Texture(),
                                                                               0x5A02));
        // The lines belong to the RenderManager, not to the fixture, so they are cleared before
        // and after each test to keep the line counts exact.
        GetSystem<RenderManager>()->debugLines.Clear();
    }
    // The fixture's own assets and lines go first, while the systems that the base class set up
    // can still be reached.
    void TearDown() override {
        GameAssetManager.Store<AssetTypes::Texture>().assets.clear();
        material_.reset();
        GetSystem<RenderManager>()->debugLines.Clear();
        ScriptEcsTest::TearDown();
    }

    // An entity with a renderer and two slots of the shared material.
    static Entity MakeDrawn() {
        // The renderer gets no model, which the paint test relies on.
        const Entity e = MakeEntity("Drawn");
        AddComponent<Component_ModelRenderer>(e);
        Component_Material& materials = AddComponent<Component_Material>(e);
        // Both slots hold the same id, so a change in only one of them must come from a separate
        // copy. Valid indices are 0 and 1.
        materials.materials.emplace_back(0x5A01);
        materials.materials.emplace_back(0x5A01);
        return e;
    }

    // Throws std::out_of_range while the entity has no copies, so use it only after a call that
    // makes them.
    static Material& Own(Entity e, std::size_t i) { return *GetComponent<Component_Material>(e).instances.at(i); }
    Material& Shared() { return *material_->GetAsset(); }

    // The addresses of the by-value parameters stay valid for the length of the call. Nothing
    // checks value, so it must point to the type that the named method takes.
    static void SetFromScript(const char* method, Entity e, int index, const char* name, void* value) {
        CallStatic("RenderApi", method, {&e, &index, ToMonoString(name), value});
    }

    // Keeps the shared asset alive for the length of a test.
    std::shared_ptr<MaterialAsset> material_;
    // A ready index 0 for argument lists, which need an address and cannot take a literal.
    int index0_ = 0;
};

// Writes all five types to slot 1 and leaves slot 0 alone, so a native that ignored the index
// would fail the check on slot 0.
TEST_F(RenderCallsTest, UniformCallsChangeTheEntitysOwnCopies) {
    const Entity a = MakeDrawn(), b = MakeDrawn();
    float f = 0.75f;
    std::int32_t n = 3;
    Vector2 v2{1, 2};
    Vector3 v3{1, 2, 3};
    Vector4 v4{1, 2, 3, 4};
    SetFromScript("UniformFloat", a, 1, "roughness", &f);
    SetFromScript("UniformInt", a, 1, "count", &n);
    SetFromScript("UniformVec2", a, 1, "offset", &v2);
    SetFromScript("UniformVec3", a, 1, "tint", &v3);
    SetFromScript("UniformVec4", a, 1, "glow", &v4);
    // Stops the test here if no copies exist, since Own would throw below.
    ASSERT_TRUE(GetComponent<Component_Material>(a).instancesMade);
    EXPECT_EQ(std::get<float>(Own(a, 1).uniforms["roughness"].value), 0.75f);
    EXPECT_EQ(std::get<std::int32_t>(Own(a, 1).uniforms["count"].value), 3);
    EXPECT_EQ(std::get<Vector2>(Own(a, 1).uniforms["offset"].value), v2);
    EXPECT_EQ(std::get<Vector3>(Own(a, 1).uniforms["tint"].value), v3);
    const Vector4 glow = std::get<Vector4>(Own(a, 1).uniforms["glow"].value);
    EXPECT_EQ(glow.w, 4.0f);
    // The other copy, the shared asset and the other entity are untouched.
    EXPECT_EQ(std::get<float>(Own(a, 0).uniforms["roughness"].value), 0.25f);
    EXPECT_EQ(std::get<float>(Shared().uniforms["roughness"].value), 0.25f);
    // Entity b uses the same shared material but was never written to, so it must still have no
    // copies.
    EXPECT_FALSE(GetComponent<Component_Material>(b).instancesMade);
    // A second call makes no new copies.
    SetFromScript("UniformFloat", a, 0, "roughness", &f);
    // Two slots give two copies; a second round of copying that appended would give four.
    EXPECT_EQ(GetComponent<Component_Material>(a).instances.size(), 2u);
}

// Each row breaks one condition: the index, the entity or the value. The entity e has two slots,
// so 2 is the first index past the end; bare has no material component, and 5000 and 4999 are not
// living.
TEST_F(RenderCallsTest, MaterialCallsThatMissDoNothing) {
    Entity e = MakeDrawn();
    const Entity bare = MakeEntity("Bare");
    float nan = kNaN, inf = kInf, good = 0.5f;
    Vector3 badVector{0, kNaN, 0};
    struct Case {
        Entity entity;
        int index;
        const char* name;
        // Untyped because rows carry a float or a Vector3; it has to fit the method named in the
        // same row.
        void* value;
        const char* method;
    };
    const Case cases[] = {
        {e, 2, "roughness", &good, "UniformFloat"},     {e, -1, "roughness", &good, "UniformFloat"},
        {bare, 0, "roughness", &good, "UniformFloat"},  {5000, 0, "roughness", &good, "UniformFloat"},
        {4999, 0, "roughness", &good, "UniformFloat"},  {e, 0, "roughness", &nan, "UniformFloat"},
        {e, 0, "roughness", &inf, "UniformFloat"},      {e, 0, "tint", &badVector, "UniformVec3"},
    };
    for (const Case& c : cases) SetFromScript(c.method, c.entity, c.index, c.name, c.value);
    // Copies are made only after the entity, index and value have been accepted, so one check
    // after the loop covers every row.
    EXPECT_FALSE(GetComponent<Component_Material>(e).instancesMade);
    float cut = 0.5f;
    for (int index : {-1, 2}) CallStatic("RenderApi", "CutOff", {&e, &index, &cut});
    CallStatic("RenderApi", "CutOff", {&e, &index0_, &nan});
    EXPECT_FALSE(GetComponent<Component_Material>(e).instancesMade);
    // An unknown uniform name, or a null one, changes nothing but makes the copies.
    SetFromScript("UniformFloat", e, 0, "missing", &good);
    // Calls the method directly because SetFromScript converts the name first and so cannot pass a
    // null string.
    CallStatic("RenderApi", "UniformFloat", {&e, &index0_, nullptr, &good});
    EXPECT_TRUE(GetComponent<Component_Material>(e).instancesMade);
    // Uses count because operator[] would itself insert the missing entry.
    EXPECT_EQ(Own(e, 0).uniforms.count("missing"), 0u);
    EXPECT_EQ(std::get<float>(Own(e, 0).uniforms["roughness"].value), 0.25f);
}

// The cutoffs are a list apart from the copies. With an empty list the call still makes the copies
// but does not grow the list; once entry 1 exists, the same call writes 0.3 into it.
TEST_F(RenderCallsTest, CutOffMakesCopiesAndWritesAnExistingEntry) {
    Entity e = MakeDrawn();
    float value = 0.3f;
    int index = 1;
    CallStatic("RenderApi", "CutOff", {&e, &index, &value});
    EXPECT_TRUE(GetComponent<Component_Material>(e).instancesMade);
    EXPECT_TRUE(GetComponent<Component_Material>(e).cutoffs.empty());
    GetComponent<Component_Material>(e).cutoffs = {0.0f, 0.0f};
    CallStatic("RenderApi", "CutOff", {&e, &index, &value});
    EXPECT_EQ(GetComponent<Component_Material>(e).cutoffs[1], 0.3f);
}

// Unlike the uniform setters, Diffuse writes to the shared asset and makes no copies, so the
// change reaches every slot that uses the material.
TEST_F(RenderCallsTest, DiffuseNamesAGameTextureOnTheSharedMaterial) {
    Entity e = MakeDrawn();
    int index = 0;
    CallStatic("RenderApi", "Diffuse", {&e, &index, ToMonoString("Textures/stone.png")});
    EXPECT_EQ(Shared().Diffuse().GetUUID(), 0x5A02u);
    EXPECT_FALSE(GetComponent<Component_Material>(e).instancesMade);
    // A bad index or entity changes nothing; a name that matches nothing clears the texture.
    int bad = 2;
    CallStatic("RenderApi", "Diffuse", {&e, &bad, ToMonoString("")});
    Entity none = 5000;
    CallStatic("RenderApi", "Diffuse", {&none, &index, ToMonoString("")});
    EXPECT_EQ(Shared().Diffuse().GetUUID(), 0x5A02u);
    // With a valid entity and slot, a null name is not refused: it matches no texture and leaves
    // the id at 0.
    CallStatic("RenderApi", "Diffuse", {&e, &index, nullptr});
    EXPECT_EQ(Shared().Diffuse().GetUUID(), 0u);
}

TEST_F(RenderCallsTest, HighlightCallsSetTheRenderer) {
    Entity e = MakeDrawn();
    float intensity = 1.0f;
    Colour colour{0.5f, 0.25f, 1.0f, 0.75f};
    CallStatic("RenderApi", "Highlight", {&e, &intensity});
    CallStatic("RenderApi", "HighlightColour", {&e, &colour});
    // A reference rather than a copy, so the checks at the end see the component as it is then.
    const Component_ModelRenderer& renderer = GetComponent<Component_ModelRenderer>(e);
    EXPECT_EQ(renderer.highlightIntensity, 1.0f);
    EXPECT_EQ(renderer.highlightColour, (std::array<float, 4>{0.5f, 0.25f, 1.0f, 0.75f}));
    // Misses: bad values, entities without a renderer or not living.
    float nan = kNaN;
    // Only the third channel is infinite, and that is enough to refuse the whole colour. The last
    // check reads this channel and expects the earlier 1.0.
    Colour bad{0, 0, kInf, 0};
    const Entity bare = MakeEntity("Bare");
    for (Entity target : {e, bare, Entity{5000}, Entity{4000}}) {
        CallStatic("RenderApi", "Highlight", {&target, &nan});
        CallStatic("RenderApi", "HighlightColour", {&target, &bad});
    }
    EXPECT_EQ(renderer.highlightIntensity, 1.0f);
    EXPECT_EQ(renderer.highlightColour[2], 1.0f);
}

// The first PaintEntity call and the first PaintArea call have good values and still add no paint,
// because the renderer has no model. The others add a NaN colour, an entity that is not living or
// a NaN range.
TEST_F(RenderCallsTest, PaintCallsWithoutAModelOrWithBadValuesChangeNothing) {
    Entity e = MakeDrawn();
    Vector3 colour{1, 0, 0}, bad{kNaN, 0, 0}, centre{0, 0, 0};
    float range = 4.0f, nan = kNaN;
    CallStatic("RenderApi", "PaintEntity", {&e, &colour});
    CallStatic("RenderApi", "PaintEntity", {&e, &bad});
    Entity none = 5000;
    CallStatic("RenderApi", "PaintEntity", {&none, &colour});
    CallStatic("RenderApi", "PaintArea", {&centre, &colour, &range});
    CallStatic("RenderApi", "PaintArea", {&centre, &bad, &range});
    CallStatic("RenderApi", "PaintArea", {&centre, &colour, &nan});
    EXPECT_TRUE(GetComponent<Component_ModelRenderer>(e).paint.empty());
}

TEST_F(RenderCallsTest, DebugLinesAreAddedAndRemoved) {
    Vector3 from{0, 0, 0}, to{1, 2, 3}, bad{0, kInf, 0};
    Colour colour{1, 0, 0, 1};
    float seconds = 2.0f, nan = kNaN;
    CallStatic("RenderApi", "AddLine", {&from, &to, &colour, &seconds});
    CallStatic("RenderApi", "AddLine", {&from, &bad, &colour, &seconds});
    CallStatic("RenderApi", "AddLine", {&from, &to, &colour, &nan});
    // Of the three calls only the first is kept; the others have an infinite end point and a NaN
    // duration. The test stops here on a wrong count because element 0 is read next.
    ASSERT_EQ(GetSystem<RenderManager>()->debugLines.Lines().size(), 1u);
    EXPECT_EQ(GetSystem<RenderManager>()->debugLines.Lines()[0].to, to);
    // No frame has run since the call, so the full duration is still left.
    EXPECT_EQ(GetSystem<RenderManager>()->debugLines.Lines()[0].remaining, 2.0f);
    EXPECT_EQ(GetSystem<RenderManager>()->debugLines.Lines()[0].colour[0], 1.0f);
    // One line gives two vertices, its start and its end.
    EXPECT_EQ(GetSystem<RenderManager>()->debugLines.Vertices().size(), 2u);
    CallStatic("RenderApi", "RemoveLines");
    EXPECT_TRUE(GetSystem<RenderManager>()->debugLines.Lines().empty());
    EXPECT_TRUE(GetSystem<RenderManager>()->debugLines.Vertices().empty());
    // Removing the lines must leave the list ready for new ones.
    CallStatic("RenderApi", "AddLine", {&from, &to, &colour, &seconds});
    EXPECT_EQ(GetSystem<RenderManager>()->debugLines.Lines().size(), 1u);
}

} // namespace
