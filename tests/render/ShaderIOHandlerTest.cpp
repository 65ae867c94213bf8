#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "render/EngineShaders.h"
#include "render/ShaderIOHandler.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kEngineShaders = std::string(ENGINE_GAME_DIR) + "/Engine Assets/Shaders/";

TEST(ReadTextFile, LineEndsAsSpecified) {
    TempDir dir;
    struct Case {
        const char* contents;
        const char* expected;
    } cases[] = {
        {"first\nsecond", "first\nsecond\n"},
        {"first\nsecond\n", "first\nsecond\n\n"},
        {"", "\n"},
        {"\n", "\n\n"},
    };
    for (const Case& c : cases) {
        const fs::path p = dir.Write("file.txt", c.contents);
        EXPECT_EQ(ReadTextFile(p.string()), c.expected) << c.contents;
    }
    EXPECT_EQ(ReadTextFile((dir / "missing.txt").string()), "");
}

TEST(ShaderSources, GeometryStageOnlyWhenTheGeomFileExists) {
    TempDir dir;
    const fs::path vert = dir.Write("Shaders/a.vert", "v");
    dir.Write("Shaders/a.frag", "f");
    Shader two = ReadShaderSources(vert.string());
    EXPECT_FALSE(two.HasGeometrySource());
    dir.Write("Shaders/a.geom", "g");
    Shader three = ReadShaderSources(vert.string());
    EXPECT_TRUE(three.HasGeometrySource());
    EXPECT_EQ(three.Program(), 0u);
}

TEST(ShaderCTime, EachFileOfTheShaderCounts) {
    TempDir dir;
    const fs::path vert = dir.Write("s.vert", "v");
    const fs::path frag = dir.Write("s.frag", "f");
    const ShaderCTime before(vert.string());
    EXPECT_NE(before.times[1], 0);
    EXPECT_NE(before.times[3], 0);
    EXPECT_EQ(before.times[4], 0);
    EXPECT_EQ(before.times[5], 0);
    EXPECT_EQ(ShaderCTime(vert.string()), before);

    fs::last_write_time(frag, fs::last_write_time(frag) - std::chrono::hours(1));
    const ShaderCTime fragTouched(vert.string());
    EXPECT_NE(fragTouched, before);

    const fs::path geom = dir.Write("s.geom", "g");
    const ShaderCTime withGeom(vert.string());
    EXPECT_NE(withGeom.times[5], 0);
    EXPECT_NE(withGeom, fragTouched);
    fs::last_write_time(geom, fs::last_write_time(geom) - std::chrono::hours(2));
    EXPECT_NE(ShaderCTime(vert.string()), withGeom);
}

TEST(EngineShaders, EveryShaderCompilesAndLinks) {
    REQUIRE_GL();
    for (EngineShader id : AllEngineShaders) {
        const char* name = EngineShaderName(id);
        const std::string path = kEngineShaders + name + ".vert";
        ASSERT_TRUE(fs::exists(path)) << path;
        ASSERT_TRUE(fs::exists(kEngineShaders + name + ".frag")) << name;
        Shader shader = ReadShaderSources(path);
        LogCapture capture;
        shader.Compile(name);
        const std::string err = capture.Text();
        EXPECT_NE(shader.Program(), 0u) << name << "\n" << err;
        EXPECT_TRUE(err.empty()) << err;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace

#include <map>
#include <memory>

#include "assets/AssetWrapper.h"

namespace {

using ShaderWrapper = Corvath::AssetWrapper<Shader, ShaderIOHandler>;

// Loads and finalises a shader file as the engine walk does, and wraps it.
std::shared_ptr<ShaderWrapper> LoadShaderAsset(const fs::path& root, const std::string& relative) {
    ShaderIOHandler handler;
    auto result = handler.LoadWithMeta(root / relative, relative);
    handler.Finalize(root / relative, relative, result.asset);
    return std::make_shared<ShaderWrapper>(root, relative, std::move(result.asset), result.id);
}

TEST(ShaderIOHandler, MovesTheThreeFilesTogether) {
    TempDir dir;
    dir.Write("a.vert", "v");
    dir.Write("a.frag", "f");
    dir.Write("a.vert.smeta", "{\"uuid\": 7}");
    ShaderIOHandler().Move(dir / "a.vert", dir / "b.vert");
    EXPECT_TRUE(fs::exists(dir / "b.vert"));
    EXPECT_TRUE(fs::exists(dir / "b.frag"));
    EXPECT_TRUE(fs::exists(dir / "b.vert.smeta"));
    EXPECT_FALSE(fs::exists(dir / "a.frag"));
    EXPECT_FALSE(fs::exists(dir / "b.geom"));

    dir.Write("b.geom", "g");
    ShaderIOHandler().Move(dir / "b.vert", dir / "c.vert");
    EXPECT_TRUE(fs::exists(dir / "c.geom"));
    EXPECT_FALSE(fs::exists(dir / "b.geom"));
    EXPECT_EQ(ReadTextFile((dir / "c.frag").string()), "f\n");
}

TEST(ShaderIOHandler, FailedMoveKeepsTheFilesTogether) {
    TempDir dir;
    dir.Write("a.vert", "v");
    dir.Write("a.frag", "f");
    dir.Write("b.frag", "someone else's");
    EXPECT_THROW(ShaderIOHandler().Move(dir / "a.vert", dir / "b.vert"), fs::filesystem_error);
    EXPECT_TRUE(fs::exists(dir / "a.vert"));
    EXPECT_TRUE(fs::exists(dir / "a.frag"));
    EXPECT_FALSE(fs::exists(dir / "b.vert"));
    EXPECT_EQ(ReadTextFile((dir / "b.frag").string()), "someone else's\n");
}

// The engine table binds by name from the store it is given; a name the store lacks empties the handle.
TEST(EngineShaderTable, BindsByNameAndEmptiesMissingNames) {
    REQUIRE_GL();
    const fs::path root = std::string(ENGINE_GAME_DIR) + "/Engine Assets";
    std::map<std::string, std::shared_ptr<ShaderWrapper>> store;
    for (EngineShader id : RendererShaders)
        store[EngineShaderAssetName(id)] = LoadShaderAsset(root, EngineShaderAssetName(id));
    const auto find = [&store](const std::string& name) -> Corvath::AssetUUID {
        const auto it = store.find(name);
        return it == store.end() ? 0 : it->second->GetUUID();
    };
    BindEngineShaders(RendererShaders, find);
    for (EngineShader id : RendererShaders) {
        SCOPED_TRACE(EngineShaderName(id));
        ASSERT_TRUE(EngineShaders[id].IsBound());
        EXPECT_EQ(EngineShaders[id].GetWrapper()->GetName(), std::string("Shaders/") + EngineShaderName(id) + ".vert");
        EXPECT_NE(EngineShaders.Usable(id), nullptr);
    }
    EXPECT_EQ(EngineShaders[EngineShader::shader_line].GetWrapper()->GetName(), "Shaders/shader_line.vert");

    // Binding again with the same store changes nothing; a store without shader_line empties it.
    const Corvath::AssetUUID gbuffer = EngineShaders[EngineShader::framebuffers_gbuffer].GetUUID();
    store.erase("Shaders/shader_line.vert");
    BindEngineShaders(RendererShaders, find);
    EXPECT_EQ(EngineShaders[EngineShader::framebuffers_gbuffer].GetUUID(), gbuffer);
    EXPECT_EQ(EngineShaders[EngineShader::shader_line].GetUUID(), 0u);
    EXPECT_EQ(EngineShaders.Usable(EngineShader::shader_line), nullptr);

    store.clear();  // the wrappers go: every handle is emptied
    EXPECT_FALSE(EngineShaders[EngineShader::framebuffers_gbuffer].IsBound());
}

} // namespace
