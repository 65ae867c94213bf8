// The natives of the C# class UI, called through the engine assembly's UI class as scripts call them,
// with good ids and values and with bad ones.
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "scripting/ScriptEcsFixture.h"
#include "engine/AssetRoots.h"
#include "core/Input.h"
#include "render/Camera.h"
#include "render/Material.h"
#include "render/RenderAssets.h"
#include "scene/Component_UI.h"
#include "scripting/mono/ScriptString.h"
#include "engine/Engine.h"
#include "support/NonFinite.h"

namespace {

constexpr Corvath::AssetUUID kMaterialId = 0x5A1E0001, kTextureId = 0x5A1E0002;

using GameTextureStore = std::remove_reference_t<decltype(GameAssetManager.Store<Texture>())>;

MonoObject* UI(const char* method, std::vector<void*> args = {}) { return CallStatic("UI", method, std::move(args)); }

Vector3 UIVector(const char* method, Entity e, int widget) { return Unbox<Vector3>(UI(method, {&e, &widget}), {-1, -1, -1}); }

class UICallsTest : public ScriptEcsTest {
protected:
    void SetUp() override {
        ScriptEcsTest::SetUp();
        Material shared;
        shared.cutoff = 0.25f;
        shared.uniforms["glow"] = Uniform{GL_FLOAT, 0.5f};
        material_ = std::make_shared<MaterialWrapper>("/materials", "Materials/Widget.matj", std::move(shared), kMaterialId);
        texture_ = std::make_shared<GameTextureStore::Wrapper>("/textures", "Textures/ui_hud.png", Texture(), kTextureId);
        GameAssetManager.Store<Texture>().assets.push_back(texture_);
        Cameras.game = std::make_shared<Camera>();
        Cameras.active = Cameras.game;
    }
    void TearDown() override {
        GameAssetManager.Store<Texture>().Clear();
        texture_.reset();
        material_.reset();
        Cameras.game.reset();
        Cameras.active.reset();
        ResetInput();
        ScriptEcsTest::TearDown();
    }

    // An entity with a transform and a UI component of the given widgets: widget 0 is a text
    // "hello", widget 1 an image with the shared material, widget 2 an image without material.
    static Entity MakeUI() {
        const Entity e = MakeEntity("ui");
        Component_UI& ui = AddComponent<Component_UI>(e);
        UIWidget text;
        text.text = "hello";
        UIWidget image;
        image.type = true;
        image.material = kMaterialId;
        UIWidget bare;
        bare.type = true;
        ui.widgets = {text, image, bare};
        ui.textCount = 3;
        return e;
    }
    // The game camera at (3, 4, 10) looking down -z over a 160 x 90 viewport, matrices derived.
    static Camera& PlaceCamera() {
        Camera& camera = *Cameras.game;
        camera.viewportWidth = 160;
        camera.viewportHeight = 90;
        camera.position = {3, 4, 10};
        camera.UpdateBasis();
        camera.UpdateViewMatrices();
        camera.UpdateProjection();
        return camera;
    }
    static Component_UI& UIOf(Entity e) { return GetComponent<Component_UI>(e); }
    static UIWidget& Widget(Entity e, int i) { return UIOf(e).widgets[static_cast<std::size_t>(i)]; }

    // Every plain widget setter with these values.
    static void SetWidgetFields(Entity target, int w, Vector2 v, Vector4 colour, float f) {
        for (const char* method : {"SetWidgetMin", "SetWidgetMax", "SetWidgetPosition", "SetWidgetScale"})
            UI(method, {&target, &w, &v});
        UI("SetWidgetColor", {&target, &w, &colour});
        UI("SetWidgetCutoff", {&target, &w, &f});
    }

    std::shared_ptr<MaterialWrapper> material_;
    std::shared_ptr<GameTextureStore::Wrapper> texture_;
};

// The ids and indices that miss: no entity, a dead id, an id out of range, an entity without the
// component, a negative index, the widget count.
struct Miss {
    const char* what;
    bool uiEntity;  // use the UI entity (with the index below) or the bare entity / the id below
    Entity id;
    int widget;
};

TEST_F(UICallsTest, WidgetSettersChangeTheirFieldAndMissesChangeNothing) {
    const Entity e = MakeUI();
    const Entity bare = MakeEntity("bare");
    const Entity dead = MakeEntity("dead");
    RemoveEntity(dead);
    const Miss misses[] = {{"entity 5000", false, NoEntity, 0}, {"dead entity", false, dead, 0},
                           {"id out of range", false, 70000, 0}, {"no component", false, bare, 0},
                           {"index -1", true, 0, -1},           {"index = count", true, 0, 3}};
    for (const Miss& miss : misses) {
        Entity target = miss.uiEntity ? e : miss.id;
        int w = miss.widget;
        float f = 0.75f;
        SetWidgetFields(target, w, {7, 8}, {0.1f, 0.2f, 0.3f, 0.4f}, f);
        UI("SetText", {&target, &w, ToMonoString("changed")});
        UI("SetWidgetCutoffUnchecked", {&target, &w, &f});
        UI("SetWidgetUniform", {&target, &w, ToMonoString("glow"), &f});
        UI("UpdateCutoff", {&target, &w, &f});
        UI("UpdateDiffuse", {&target, &w, ToMonoString("Textures/ui_hud.png")});
        EXPECT_EQ(UIVector("GetWidgetPosition", target, w), Vector3Zero) << miss.what;
        EXPECT_EQ(UIVector("GetWidgetScale", target, w), Vector3Zero) << miss.what;
    }
    for (int i = 0; i < 3; ++i) {
        const UIWidget& widget = Widget(e, i);
        EXPECT_EQ(widget.text, i == 0 ? "hello" : "");
        EXPECT_EQ(widget.cutoff, UIWidget().cutoff);
        EXPECT_EQ(widget.pos, Vector2Zero);
        EXPECT_EQ(widget.scale, (Vector2{1, 1}));
        EXPECT_FALSE(widget.ownMaterial);
    }

    // The good values, read back; then values that are not finite change nothing.
    int w = 0;
    Entity target = e;
    const Vector2 v{12, -4};
    const Vector4 colour{1.0f, 0.5f, 0.25f, 0.5f};
    SetWidgetFields(target, w, v, colour, 0.3f);
    for (const float bad : {kNaN, kInf, -kInf}) {
        SetWidgetFields(target, w, {bad, 1.0f}, {1.0f, bad, 1.0f, 1.0f}, bad);
        float f = bad;
        UI("SetWidgetCutoffUnchecked", {&target, &w, &f});
    }
    const UIWidget& set = Widget(e, 0);
    EXPECT_EQ(set.min, v);
    EXPECT_EQ(set.max, v);
    EXPECT_EQ(set.colour, colour);
    EXPECT_EQ(set.cutoff, 0.3f);
    EXPECT_EQ(UIVector("GetWidgetPosition", e, 0), (Vector3{12, -4, 0}));
    EXPECT_EQ(UIVector("GetWidgetScale", e, 0), (Vector3{12, -4, 0}));
    float cutoff = 0.6f;
    UI("SetWidgetCutoffUnchecked", {&target, &w, &cutoff});
    EXPECT_EQ(set.cutoff, 0.6f);
}

TEST_F(UICallsTest, TextsOfAnyContentArriveUnchanged) {
    const Entity e = MakeUI();
    int w = 0;
    Entity target = e;
    const std::string texts[] = {"", "Velmoor", "h\xC3\xA9llo \xE2\x82\xAC", std::string(100000, 'x')};
    for (const std::string& text : texts) {
        UI("SetText", {&target, &w, ToMonoString(text)});
        EXPECT_EQ(Widget(e, 0).text, text);
    }
    UI("SetText", {&target, &w, nullptr});
    EXPECT_EQ(Widget(e, 0).text, "");
}

TEST_F(UICallsTest, ComponentCallsSetPlacementAndAlpha) {
    const Entity e = MakeUI();
    Component_Transform& t = GetComponent<Component_Transform>(e);
    t.position = {1, 2, 3};
    t.scale = {4, 5, 6};
    t.dirty = false;
    Vector2 pos{0.25f, 0.75f}, scale{2, 3};
    float alpha = 5.0f;
    Entity target = e;
    UI("SetPosition", {&target, &pos});
    UI("SetScale", {&target, &scale});
    UI("SetAlpha", {&target, &alpha});
    EXPECT_EQ(t.position, (Vector3{0.25f, 0.75f, 0}));
    EXPECT_EQ(t.scale, (Vector3{2, 3, 0}));  // z scale 0, not 1
    EXPECT_FALSE(t.dirty);
    EXPECT_EQ(UIOf(e).alpha, 5.0f);  // unclamped

    for (const float bad : {kNaN, kInf}) {
        Vector2 v{bad, 0.0f};
        float f = bad;
        UI("SetPosition", {&target, &v});
        UI("SetScale", {&target, &v});
        UI("SetAlpha", {&target, &f});
    }
    EXPECT_EQ(t.position, (Vector3{0.25f, 0.75f, 0}));
    EXPECT_EQ(t.scale, (Vector3{2, 3, 0}));
    EXPECT_EQ(UIOf(e).alpha, 5.0f);

    // Misses: no entity, an entity without a UI component (its transform moves: only the
    // transform is used), an id out of range.
    Entity none = NoEntity, far = 123456;
    for (Entity* id : {&none, &far}) {
        UI("SetPosition", {id, &pos});
        UI("SetAlpha", {id, &alpha});
    }
    Entity bare = MakeEntity("bare");
    UI("SetPosition", {&bare, &pos});
    EXPECT_EQ(GetComponent<Component_Transform>(bare).position, (Vector3{0.25f, 0.75f, 0}));
}

TEST_F(UICallsTest, MouseOverAnswersTheHoveredFlag) {
    const Entity e = MakeUI();
    const Entity bare = MakeEntity("bare");
    auto over = [](Entity id) { return Unbox<MonoBoolean>(UI("IsMouseOver", {&id}), 2) != 0; };
    EXPECT_FALSE(over(e));
    UIOf(e).hovered = true;
    EXPECT_TRUE(over(e));
    EXPECT_FALSE(over(bare));
    EXPECT_FALSE(over(NoEntity));
    EXPECT_FALSE(over(99999));
}

TEST_F(UICallsTest, MaterialCallsWorkOnTheWidgetsOwnCopy) {
    const Entity e = MakeUI();
    Entity target = e;
    int image = 1, bare = 2;
    float cutoff = 0.9f, glow = 2.0f;

    // A widget without a material: nothing, and no copy is made.
    UI("UpdateCutoff", {&target, &bare, &cutoff});
    UI("SetWidgetUniform", {&target, &bare, ToMonoString("glow"), &glow});
    UI("UpdateDiffuse", {&target, &bare, ToMonoString("Textures/ui_hud.png")});
    EXPECT_FALSE(Widget(e, 2).ownMaterial);
    EXPECT_EQ(Widget(e, 2).materialInstance, nullptr);

    // The cutoff goes to the copy; the widget's own cutoff stays; the shared material is untouched.
    const float widgetCutoff = Widget(e, 1).cutoff;
    UI("UpdateCutoff", {&target, &image, &cutoff});
    ASSERT_TRUE(Widget(e, 1).ownMaterial);
    Material* own = Widget(e, 1).materialInstance.get();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->cutoff, 0.9f);
    EXPECT_EQ(Widget(e, 1).cutoff, widgetCutoff);
    EXPECT_EQ(material_->GetAsset()->cutoff, 0.25f);

    // Uniforms by name; an unknown name, or a value that is not finite, changes nothing.
    UI("SetWidgetUniform", {&target, &image, ToMonoString("glow"), &glow});
    float bad = kNaN;
    UI("SetWidgetUniform", {&target, &image, ToMonoString("glow"), &bad});
    UI("SetWidgetUniform", {&target, &image, ToMonoString("missing"), &glow});
    UI("SetWidgetUniform", {&target, &image, nullptr, &glow});
    EXPECT_EQ(std::get<float>(own->uniforms.at("glow").value), 2.0f);
    EXPECT_EQ(own->uniforms.count("missing"), 0u);
    EXPECT_EQ(std::get<float>(material_->GetAsset()->uniforms.at("glow").value), 0.5f);
    EXPECT_EQ(Widget(e, 1).materialInstance.get(), own) << "the copy is made once";

    // The diffuse texture by game-texture name; an unknown or null name clears it.
    UI("UpdateDiffuse", {&target, &image, ToMonoString("Textures/ui_hud.png")});
    EXPECT_EQ(own->Diffuse().GetUUID(), kTextureId);
    EXPECT_EQ(material_->GetAsset()->Diffuse().GetUUID(), 0u);
    UI("UpdateDiffuse", {&target, &image, ToMonoString("Textures/none.png")});
    EXPECT_EQ(own->Diffuse().GetUUID(), 0u);
    UI("UpdateDiffuse", {&target, &image, ToMonoString("Textures/ui_hud.png")});
    UI("UpdateDiffuse", {&target, &image, nullptr});
    EXPECT_EQ(own->Diffuse().GetUUID(), 0u);
}

TEST_F(UICallsTest, ScreenPositionGoesThroughTheActiveCamera) {
    const Entity e = MakeUI();
    Camera& camera = PlaceCamera();
    auto screen = [](Entity id) { return Unbox<Vector3>(UI("ScreenPosFromEntity", {&id}), {-1, -1, -1}); };

    GetComponent<Component_Transform>(e).position = {3, 4, 0};  // on the line of sight
    GetSystem<TransformManager>()->MarkDirty(GetComponent<Component_Transform>(e));
    const Vector3 centre = screen(e);
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    EXPECT_EQ(centre.z, 0.0f);
    // Right edge: zoom units per 1000 pixels on each side of the centre.
    GetComponent<Component_Transform>(e).position = {3 + 0.16f * camera.zoom, 4, 0};
    GetSystem<TransformManager>()->MarkDirty(GetComponent<Component_Transform>(e));
    EXPECT_NEAR(screen(e).x, 1.0f, 1e-4f);

    EXPECT_EQ(screen(NoEntity), Vector3Zero);
    EXPECT_EQ(screen(77777), Vector3Zero);
    Cameras.active.reset();
    EXPECT_EQ(screen(e), Vector3Zero);
}

TEST_F(UICallsTest, WorldPositionOfTheMouseMultipliesByTheCameraMatrices) {
    Camera& camera = PlaceCamera();
    Input.CursorPosition = {80, 45};  // the window's centre: n = (0, 0)
    const Vector3 got = Unbox<Vector3>(UI("WorldPosFromMousePos"), {-1, -1, -1});
    const Matrix4 m = Matrix4::Multiply(camera.projection, camera.view);
    EXPECT_NEAR(got.x, m.m[8] + m.m[12], 1e-5f);
    EXPECT_NEAR(got.y, m.m[9] + m.m[13], 1e-5f);
    EXPECT_NEAR(got.z, m.m[10] + m.m[14], 1e-5f);

    camera.viewportWidth = 0;  // a division by zero answers the zero vector
    EXPECT_EQ(Unbox<Vector3>(UI("WorldPosFromMousePos"), {-1, -1, -1}), Vector3Zero);
    Cameras.active.reset();
    EXPECT_EQ(Unbox<Vector3>(UI("WorldPosFromMousePos"), {-1, -1, -1}), Vector3Zero);
}

} // namespace
