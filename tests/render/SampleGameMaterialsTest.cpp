// The materials the sample game ships, loaded with everything else of a copy of the game folder
// through the engine's own asset load, then bound as the geometry pass binds them.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/AssetRoots.h"
#include "render/Material.h"
#include "render/ShaderIOHandler.h"
#include "support/AssetRootsLoad.h"
#include "support/GameFolder.h"
#include "support/GlContext.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

class SampleGameMaterialsTest : public testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL();
        CopyGameFolder(dir_.Path());
        LoadAssetRootsNow();
    }
    void TearDown() override {
        ReleaseAssetStores();
        GameAssetManager.folderTree.entries.clear();
        EngineAssetManager.folderTree.entries.clear();
    }

    static const Texture* LoadedTexture(const TextureHandle& handle) {
        const Texture* texture = handle.GetAsset();
        return texture && texture->textureId != 0 ? texture : nullptr;
    }

    TempDir dir_{true};
};

// Every ".matj" of "Game Assets" is a material of the store, read from its file, drawing with the
// engine's G-buffer shader and a shipped, uploaded texture that is both its diffuse texture and
// its "theTexture"; the reading filled in the shader's other uniforms.
TEST_F(SampleGameMaterialsTest, EveryShippedMaterialLoadsWithShippedShaderAndTextures) {
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir_ / "Game Assets"))
        if (entry.path().extension() == ".matj") files.insert(fs::relative(entry.path(), dir_ / "Game Assets"));
    ASSERT_GE(files.size(), 2u);

    const auto& materials = GameAssetManager.Store<AssetTypes::Material>().assets;
    ASSERT_EQ(materials.size(), files.size());
    const Corvath::AssetUUID gbuffer = EngineAssetManager.Store<AssetTypes::Shader>().FindUUIDByName(
        "Shaders/framebuffers_gbuffer.vert");
    ASSERT_NE(gbuffer, 0u);
    for (const auto& wrapper : materials) {
        const std::string where = wrapper->GetPath().string();
        EXPECT_EQ(files.count(wrapper->GetPath()), 1u) << where;
        EXPECT_NE(wrapper->GetUUID(), 0u) << where << " has no fixed id";
        const Material& material = wrapper->GetAssetConstRef();
        EXPECT_TRUE(material.loaded) << where;

        ASSERT_TRUE(material.shader.IsBound()) << where;
        EXPECT_EQ(material.shader.GetUUID(), gbuffer) << where;
        const Shader& shader = *material.shader.GetAsset();
        ASSERT_NE(shader.Program(), 0u) << where;

        const Texture* diffuse = LoadedTexture(material.Diffuse());
        ASSERT_NE(diffuse, nullptr) << where << ": diffuse texture " << material.Diffuse().GetUUID();
        for (const auto& [name, uniform] : material.uniforms) {
            if (uniform.type != GL_SAMPLER_2D) continue;
            const auto* texture = std::get_if<TextureHandle>(&uniform.value);
            ASSERT_NE(texture, nullptr) << where << " " << name;
            EXPECT_NE(LoadedTexture(*texture), nullptr) << where << " " << name << ": texture " << texture->GetUUID();
        }
        const auto theTexture = material.uniforms.find("theTexture");
        ASSERT_NE(theTexture, material.uniforms.end()) << where;
        EXPECT_EQ(std::get<TextureHandle>(theTexture->second.value).GetUUID(), material.Diffuse().GetUUID()) << where;

        for (const auto& [name, active] : shader.ActiveUniforms())
            EXPECT_EQ(material.uniforms.count(name), 1u) << where << " lacks " << name;
        EXPECT_EQ(material.slotSize, material.uniforms.size()) << where;
    }
}

// Bound with its shader current, a shipped material puts its texture on unit 1.
TEST_F(SampleGameMaterialsTest, BindingAShippedMaterialBindsItsTextureOnUnitOne) {
    for (const auto& wrapper : GameAssetManager.Store<AssetTypes::Material>().assets) {
        Material& material = wrapper->GetAssetRef();
        ASSERT_TRUE(material.shader.IsBound()) << wrapper->GetPath();
        ASSERT_TRUE(material.shader.GetAsset()->Use()) << wrapper->GetPath();
        material.ResetShaderDefaults();
        material.Bind();
        GLint bound = 0;
        glActiveTexture(GL_TEXTURE1);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        ASSERT_NE(LoadedTexture(material.Diffuse()), nullptr) << wrapper->GetPath();
        EXPECT_EQ(static_cast<GLuint>(bound), material.Diffuse().GetAsset()->textureId) << wrapper->GetPath();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << wrapper->GetPath();
    }
    glActiveTexture(GL_TEXTURE0);
    glUseProgram(0);
}

} // namespace
