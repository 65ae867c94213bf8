#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "render/ShaderIOHandler.h"
#include "support/GlContext.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kEngineShaders = std::string(ENGINE_GAME_DIR) + "/Engine Assets/Shaders/";

// The engine's shaders: the 27 of the renderer's table and the three UI shaders.
const char* const kEngineShaderNames[] = {
    "shader_meshPaint", "shader_highlight", "framebuffers_downsample", "shader_picking", "shader_pickingpivot",
    "directional_shadow_map", "directional_shadow_map_sprite", "shader_cubemap_directional_shadow_map", "skybox",
    "framebuffers_gbuffer_lighting", "framebuffers_gbuffer_ui", "framebuffers_compositepass",
    "framebuffers_finalpass", "shader_line", "framebuffers_volumetric", "framebuffers_gbuffer",
    "framebuffers_blur_heavy", "framebuffers_blur_light", "shader_flatcolour", "framebuffers_postEffects",
    "framebuffers_UIBlur", "framebuffers_panels", "shader_forward", "ferrow_lighting", "ferrow_prefilterCubemap",
    "ferrow_irradianceCubemap", "shader_planarReflection", "shader_text", "shader_ui", "shader_ui_color",
};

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
    for (const char* name : kEngineShaderNames) {
        const std::string path = kEngineShaders + name + ".vert";
        ASSERT_TRUE(fs::exists(path)) << path;
        ASSERT_TRUE(fs::exists(kEngineShaders + name + ".frag")) << name;
        Shader shader = ReadShaderSources(path);
        testing::internal::CaptureStderr();
        shader.Compile(name);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(shader.Program(), 0u) << name << "\n" << err;
        EXPECT_TRUE(err.empty()) << err;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
