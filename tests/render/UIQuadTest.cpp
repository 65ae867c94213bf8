/*
 * Draws single quads through DrawUIQuad into the 320 x 180 target and checks the covered pixels,
 * their colours and the GL state left behind. SetUp builds the UI shaders, binds them by asset
 * name and registers a half red, half green HUD texture; the tests then fill in a UIQuadDesc, draw
 * and read back. Unless a test moves it, a quad is centred at (160, 90). SetUp clears the target
 * once, so a test that draws a second time has to clear it again first.
 */
#include <gtest/gtest.h>

#include <map>

#include "RenderAssets.h"
#include "UIDrawFixture.h"
#include "render/EngineShaders.h"
#include "render/UIResources.h"

namespace {

// Red is in the highest byte and alpha in the lowest, so both colours are opaque.
constexpr unsigned kRed = 0xff0000ffu, kGreen = 0x00ff00ffu;

class UIQuadDraw : public UIDrawFixture {
protected:
    void SetUp() override {
        UIDrawFixture::SetUp();
        if (IsSkipped()) return;
        // The map grows with each new name, so its size serves as a running number for the ids.
        // The key is the asset name, which is what the lookup below is asked for, while the shader
        // is made from the other name.
        for (::EngineShader id : UIShaders)
            shaders_[EngineShaderAssetName(id)] = MakeEngineShader(0xA000 + shaders_.size(), EngineShaderName(id));
        BindEngineShaders(UIShaders, [this](const std::string& name) -> Corvath::AssetUUID {
            const auto it = shaders_.find(name);
            return it == shaders_.end() ? 0 : it->second->GetUUID();
        });
        hud_ = MakeTexture(0xB001, "Textures/ui_hud.png", kRed, kGreen, 4, 2);
        UIResources.hudTexture = hud_->GetUUID();
    }
    // After a skipped SetUp the map and the pointer are empty, so releasing them needs no context
    // check; the base does its own.
    void TearDown() override {
        shaders_.clear();
        hud_.reset();
        UIDrawFixture::TearDown();
    }

    // The rect holds uMin, vMin, uMax, vMax in x, y, z, w, and the default is the whole texture.
    // Anchor and offset keep their defaults, which centre the quad.
    void Quad(float width, float height, const Vector4& colour, bool colourOnly, int kind, float rotation = 0.0f,
              float z = 0.0f, Vector4 rect = {0, 0, 1, 1}) {
        UIQuadDesc quad;
        quad.z = z;
        quad.width = width;
        quad.height = height;
        quad.uMin = rect.x;
        quad.vMin = rect.y;
        quad.uMax = rect.z;
        quad.vMax = rect.w;
        quad.colour = colour;
        quad.colourOnly = colourOnly;
        quad.textureKind = kind;
        quad.rotation = rotation;
        DrawUIQuad(quad);
    }

    std::map<std::string, std::shared_ptr<ShaderWrapper>> shaders_;
    std::shared_ptr<TextureWrapper> hud_;
};

TEST_F(UIQuadDraw, ColouredQuadCoversItsPixels) {
    UIQuadDesc quad;
    // The centre is at x = 0.25 * 320 + 10 = 90 and y = 90 - 20 = 70, with y counted upwards. The
    // quad therefore covers x 40 to 139 and y 45 to 94.
    quad.anchorX = 0.25f;
    quad.offsetX = 10.0f;
    quad.offsetY = -20.0f;
    quad.width = 100.0f;
    quad.height = 50.0f;
    quad.colour = Vector4{0.0f, 0.0f, 1.0f, 1.0f};
    quad.colourOnly = true;
    DrawUIQuad(quad);
    const auto pixels = Read();
    const Box box = Covered(pixels);
    EXPECT_EQ(box.Width(), 100);
    EXPECT_EQ(box.Height(), 50);
    EXPECT_EQ(box.x0, 80 + 10 - 50);
    EXPECT_EQ(box.y0, 90 - 20 - 25);
    const float* centre = At(pixels, 90, 70);
    EXPECT_EQ(centre[0], 0.0f);
    EXPECT_EQ(centre[2], 1.0f);
    GLboolean blend = GL_FALSE;
    glGetBooleanv(GL_BLEND, &blend);
    EXPECT_EQ(blend, GL_TRUE);  // blending stays enabled
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(UIQuadDraw, TexturedQuadShowsTheTextureRectangle) {
    // The whole texture: left half red, right half green, tinted by a white colour.
    Quad(80.0f, 40.0f, Vector4{1, 1, 1, 1}, false, UITextureHud);
    auto pixels = Read();
    // The quad covers x 120 to 199 and the colours meet at 160, so both samples are well away from
    // the seam.
    EXPECT_GT(At(pixels, 130, 90)[0], 0.9f);
    EXPECT_LT(At(pixels, 130, 90)[1], 0.1f);
    EXPECT_GT(At(pixels, 190, 90)[1], 0.9f);
    EXPECT_LT(At(pixels, 190, 90)[0], 0.1f);

    // The rectangle (0, 0)-(0.5, 1): only the left half of the texture, across the whole quad.
    glClear(GL_COLOR_BUFFER_BIT);
    Quad(80.0f, 40.0f, Vector4{1, 1, 1, 1}, false, UITextureHud, 0.0f, 0.0f, Vector4{0.0f, 0.0f, 0.5f, 1.0f});
    pixels = Read();
    const Box box = Covered(pixels);
    EXPECT_EQ(box.Width(), 80);
    for (int x = box.x0; x <= box.x1; x += 4) EXPECT_GT(At(pixels, x, 90)[0], 0.9f) << x;
    // The last column samples u = 0.5 * 79.5 / 80, about 0.497, right beside the green half.
    // Filtering that blends neighbouring texels would bring green in here.
    EXPECT_LT(At(pixels, box.x1, 90)[1], 0.1f);
}

TEST_F(UIQuadDraw, ColourOnlyQuadIgnoresTheTexture) {
    Quad(60.0f, 60.0f, Vector4{0.0f, 0.0f, 1.0f, 1.0f}, true, UITextureHud);
    const auto pixels = Read();
    // The quad covers x 130 to 189, so these two points lie where the texture would be red and
    // green.
    EXPECT_EQ(At(pixels, 140, 90)[2], 1.0f);
    EXPECT_EQ(At(pixels, 175, 90)[2], 1.0f);
    EXPECT_EQ(At(pixels, 175, 90)[1], 0.0f);
}

// A kind whose texture is missing binds nothing; the shader then samples texture 0 (black).
TEST_F(UIQuadDraw, MissingKindTextureBindsNothing) {
    Quad(60.0f, 60.0f, Vector4{1, 1, 1, 1}, false, UITextureTitleCard);
    const auto pixels = Read();
    EXPECT_EQ(At(pixels, 160, 90)[0], 0.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(UIQuadDraw, RotatedQuadSwapsItsExtent) {
    // The rotation is in degrees. Turned upright, the quad reaches from y = -10 to 190 and loses
    // 10 pixels at each end.
    Quad(200.0f, 50.0f, Vector4{1, 1, 1, 1}, true, UITextureGame, 90.0f);
    const Box box = Covered(Read());
    EXPECT_EQ(box.Width(), 50);
    EXPECT_EQ(box.Height(), 180);  // 200 tall, cut by the 180-pixel target
    EXPECT_EQ(box.x0, 160 - 25);
}

TEST_F(UIQuadDraw, DepthOutsideMinusOneToOneIsClipped) {
    // The fixture has the depth test off, so what removes the second quad is clipping against the
    // view volume.
    Quad(40.0f, 40.0f, Vector4{1, 1, 1, 1}, true, UITextureGame, 0.0f, 0.5f);
    EXPECT_EQ(Covered(Read()).Width(), 40);
    glClear(GL_COLOR_BUFFER_BIT);
    Quad(40.0f, 40.0f, Vector4{1, 1, 1, 1}, true, UITextureGame, 0.0f, 1.5f);
    EXPECT_EQ(Covered(Read()).Width(), 0);
}

TEST_F(UIQuadDraw, ViewportRectangleIsThePixelSpace) {
    Cameras.game->viewportMin = Vector2{0.5f, 0.0f};  // the UI space is 160 x 180 pixels
    // In UI pixels the quad covers 75 to 85, and the scale of 320 / 160 turns that into 150 to
    // 170.
    Quad(10.0f, 10.0f, Vector4{1, 1, 1, 1}, true, UITextureGame);
    const Box box = Covered(Read());
    // Anchor 0.5 of 160 pixels is pixel 80, which the projection over 0..160 puts at x = 0 in clip
    // space: the centre of this 320-pixel target.
    EXPECT_EQ(box.x0, 160 - 10);
    EXPECT_EQ(box.Width(), 20);  // the 160-pixel space is stretched over 320 pixels
}

// A quad with a material draws the UI plane with the material's shader.
TEST_F(UIQuadDraw, MaterialQuadDrawsThePlaneModel) {
    // UIResources gets just the id, so this local pointer has to outlive the draws below.
    auto planeAsset = std::make_shared<ModelWrapper>("/game", "Models/plane.fbx", MakeSquareModel(0.5f), 0xC001);
    UIResources.planeModel = planeAsset->GetUUID();

    auto uiShader = MakeEngineShader(0xC002, "framebuffers_gbuffer_ui");
    Material material;
    material.shader = uiShader->GetUUID();
    // The material brings its own texture through this uniform, while the quad still supplies the
    // texture rectangle.
    material.uniforms.emplace("theTexture", Uniform{GL_SAMPLER_2D, Uniform::Value{TextureHandle(hud_->GetUUID())}});
    UIQuadDesc quad;
    // The quad stores a plain pointer, so the material must live until DrawUIQuad returns.
    quad.material = &material;
    quad.width = 100.0f;
    quad.height = 60.0f;
    quad.uMin = 0.5f;
    quad.textureKind = UITextureHud;
    DrawUIQuad(quad);
    const auto pixels = Read();
    const Box box = Covered(pixels);
    EXPECT_EQ(box.Width(), 100);
    EXPECT_EQ(box.Height(), 60);
    // The rectangle (0.5, 0)-(1, 1) is the green half of the texture.
    EXPECT_GT(At(pixels, 120, 90)[1], 0.9f);
    EXPECT_LT(At(pixels, 120, 90)[0], 0.1f);

    // A material without a shader draws nothing and leaves blending enabled.
    glClear(GL_COLOR_BUFFER_BIT);
    // Switched off first, so that finding it on afterwards shows DrawUIQuad enables blending even
    // when it draws nothing.
    glDisable(GL_BLEND);
    Material noShader;
    quad.material = &noShader;
    quad.uMin = 0.0f;
    DrawUIQuad(quad);
    EXPECT_EQ(Covered(Read()).Width(), 0);
    GLboolean blend = GL_FALSE;
    glGetBooleanv(GL_BLEND, &blend);
    EXPECT_EQ(blend, GL_TRUE);
    // Clears the global id before the local model goes out of scope, so later tests do not refer
    // to it.
    UIResources.planeModel = Corvath::AssetUUID{0};
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
