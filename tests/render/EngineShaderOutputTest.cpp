// What the engine's material shaders compute, read back from their targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "RenderAssets.h"
#include "assets/Sidecar.h"
#include "render/EngineShaders.h"
#include "render/RenderTarget.h"
#include "support/GlContext.h"

namespace {

const std::string kShaders = std::string(ENGINE_GAME_DIR) + "/Engine Assets/Shaders/";

// Every engine shader has a stable id of its own in its sidecar, among the ids kept for engine
// shaders, so materials can name it. A shader without one is told the next free id.
TEST(EngineShaderIds, EveryShaderHasAStableDistinctId) {
    std::map<std::string, Corvath::AssetUUID> idOf;
    Corvath::AssetUUID last = EngineShaderIdBase;
    for (EngineShader shader : AllEngineShaders) {
        const std::string name = std::string(EngineShaderName(shader)) + ".vert";
        idOf[name] = Corvath::ReadSidecar(kShaders + name, "Shaders/" + name).id;
        last = std::max(last, idOf[name]);
    }
    std::set<Corvath::AssetUUID> ids;
    for (const auto& [name, id] : idOf) {
        EXPECT_NE(id, 0u) << "give Shaders/" << name << ".smeta the next free id: {\"uuid\": " << last + 1 << "}";
        if (id == 0) continue;
        EXPECT_GT(id, EngineShaderIdBase) << name;
        EXPECT_LE(id, EngineShaderIdBase + EngineShaderIdRange) << name;
        EXPECT_TRUE(ids.insert(id).second) << name << " shares its id";
    }
}

std::vector<float> ReadTexture(GLuint texture, int w, int h) {
    std::vector<float> texels(static_cast<std::size_t>(w) * h * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texels;
}

// The geometry shader writes world position, normal, albedo with specular, and emissive colour with
// the cut-off into the four G-buffer textures.
TEST(EngineShaderOutput, GBufferShaderWritesTheFourTargets) {
    REQUIRE_GL();
    const int w = 32, h = 32;
    RenderTarget gbuffer;
    gbuffer.CreateGBuffer(w, h);
    auto shaderAsset = MakeEngineShader(0xE001, "framebuffers_gbuffer");
    auto red = MakeTexture(0xE002, "Textures/red.png", 0xff0000ffu, 0xff0000ffu);
    auto square = std::make_shared<ModelWrapper>("/game", "Models/square.fbx", MakeSquareModel(2.0f), 0xE003);
    Material material;
    material.shader = shaderAsset->GetUUID();
    material.uniforms.emplace("theTexture", Uniform{GL_SAMPLER_2D, Uniform::Value{TextureHandle(red->GetUUID())}});

    glBindFramebuffer(GL_FRAMEBUFFER, gbuffer.framebuffer);
    glViewport(0, 0, w, h);
    glDisable(GL_BLEND);  // the geometry pass writes its targets unblended, whatever ran before
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Shader* shader = UsableShader(material.shader);
    ASSERT_NE(shader, nullptr);
    ASSERT_TRUE(shader->Use());
    material.ResetShaderDefaults();
    material.Bind();
    const UniformLocations& u = shader->Uniforms();
    Matrix4 projection = Matrix4::Identity();
    projection.m[0] = projection.m[5] = 0.5f;  // world -2..2 fills the target
    SetUniformMat4Checked(u.projection, projection);
    SetUniformMat4Checked(u.view, Matrix4::Identity());
    SetUniformMat4Checked(u.model, Matrix4::Translate(Matrix4::Identity(), Vector3{0, 0, 0.25f}));
    SetUniformVec3Checked(u.mainDiffuseColour, Vector3{0.25f, 0.5f, 0.75f});
    SetUniformFloatChecked(u.cutoff, 0.3f);
    const Mesh& mesh = square->GetAsset()->meshes[0];
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ebo);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indexCount), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const auto position = ReadTexture(gbuffer.textures[0], w, h);
    const auto normal = ReadTexture(gbuffer.textures[1], w, h);
    const auto albedo = ReadTexture(gbuffer.textures[2], w, h);
    const auto emissive = ReadTexture(gbuffer.textures[3], w, h);
    // The texel right of the centre lies at world x = 4 * (16.5 / 32) - 2 = 0.0625.
    const std::size_t c = (static_cast<std::size_t>(16) * w + 16) * 4;
    EXPECT_NEAR(position[c + 0], 0.0625f, 1e-3f);
    EXPECT_NEAR(position[c + 1], 0.0625f, 1e-3f);
    EXPECT_NEAR(position[c + 2], 0.25f, 1e-3f);
    EXPECT_EQ(position[c + 3], 1.0f);
    EXPECT_NEAR(normal[c + 2], 1.0f, 1e-3f);
    EXPECT_NEAR(albedo[c + 0], 1.0f, 1e-3f);
    EXPECT_NEAR(albedo[c + 1], 0.0f, 1e-3f);
    EXPECT_NEAR(emissive[c + 0], 0.25f, 1e-3f);
    EXPECT_NEAR(emissive[c + 2], 0.75f, 1e-3f);
    EXPECT_NEAR(emissive[c + 3], 0.3f, 1e-3f);
    gbuffer.DeleteTextures();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
