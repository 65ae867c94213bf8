// The post-processing shaders read exactly the uniforms their passes set, with the types the passes
// upload (samplers and pass directions as integers, the rest as floats), in every build the passes
// use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderAssets.h"
#include "support/GlContext.h"

namespace {

struct Expected {
    const char* uniform;
    GLenum type;
};

struct PostShader {
    const char* name;
    const char* defines;  // the variant (Shader::Variant); empty: as written
    std::vector<Expected> uniforms;
};

// GL's type of an active uniform of the program, or 0 when it is not active.
GLenum ActiveType(GLuint program, const std::string& name) {
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char buffer[256];
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof buffer, &length, &size, &type, buffer);
        std::string active(buffer, static_cast<std::size_t>(length));
        if (active == name || active == name + std::string("[0]")) return type;
        if (name.size() > 3 && name.compare(name.size() - 3, 3, "[1]") == 0 &&
            active == name.substr(0, name.size() - 3) + "[0]" && size > 1)
            return type;
    }
    return 0;
}

TEST(PostShaders, ReadTheUniformsTheirPassesSet) {
    REQUIRE_GL();
    const std::vector<Expected> HeavyBlur = {
        {"downsampleThrehold[0]", GL_SAMPLER_2D}, {"downsampleThrehold[1]", GL_SAMPLER_2D}, {"sourceRegion", GL_FLOAT}};
    const std::vector<Expected> LightBlur = {{"lHighlightColourBlur", GL_SAMPLER_2D},
                                             {"lBlurThresholdBlur", GL_SAMPLER_2D},
                                             {"volumetricBlur", GL_SAMPLER_2D},
                                             {"sourceRegion", GL_FLOAT},
                                             {"volumetricRegion", GL_FLOAT}};
    const PostShader shaders[] = {
        // The blurs' steps along x, along y and up to full size.
        {"framebuffers_blur_heavy", "", HeavyBlur},
        {"framebuffers_blur_heavy", "#define ALONG_Y\n", HeavyBlur},
        {"framebuffers_blur_heavy", "#define UPSAMPLE\n", HeavyBlur},
        // The light blur leaves the lit image ("lAlbedoBlur") alone: no later pass reads its blur.
        {"framebuffers_blur_light", "", LightBlur},
        {"framebuffers_blur_light", "#define ALONG_Y\n", LightBlur},
        {"framebuffers_blur_light", "#define UPSAMPLE\n", LightBlur},
        {"framebuffers_compositepass", "",
         {{"lAlbedo", GL_SAMPLER_2D}, {"lBlurThresholdBlur", GL_SAMPLER_2D}, {"lHighlightColourBlur", GL_SAMPLER_2D},
          {"downsampleThrehold[0]", GL_SAMPLER_2D}, {"volumetricBuffer", GL_SAMPLER_2D},
          {"highlightTexture", GL_SAMPLER_2D}}},
        {"framebuffers_postEffects", "",
         {{"screenTexture", GL_SAMPLER_2D}, {"LensDirtTexture", GL_SAMPLER_2D}, {"LutTexture", GL_SAMPLER_2D},
          {"GlitchTexture", GL_SAMPLER_2D}, {"theTextureNormaldetail", GL_SAMPLER_2D},
          {"theTextureSpecular", GL_SAMPLER_2D}, {"theTextureAO", GL_SAMPLER_2D}, {"lAlbedoBlur", GL_SAMPLER_2D},
          {"effect_x", GL_FLOAT}}},
        // Built without what reads black images or effects that are off.
        {"framebuffers_compositepass", "#define NO_HIGHLIGHT\n#define NO_VOLUMETRIC\n",
         {{"lAlbedo", GL_SAMPLER_2D}, {"lBlurThresholdBlur", GL_SAMPLER_2D}, {"downsampleThrehold[0]", GL_SAMPLER_2D}}},
        {"framebuffers_postEffects", "#define NO_GLARE\n",
         {{"screenTexture", GL_SAMPLER_2D}, {"LutTexture", GL_SAMPLER_2D}, {"GlitchTexture", GL_SAMPLER_2D},
          {"theTextureAO", GL_SAMPLER_2D}, {"lAlbedoBlur", GL_SAMPLER_2D}}},
        {"framebuffers_postEffects", "#define NO_MASK\n#define NO_GLARE\n",
         {{"screenTexture", GL_SAMPLER_2D}, {"LutTexture", GL_SAMPLER_2D}, {"theTextureAO", GL_SAMPLER_2D}}},
        // An identity ramp: the grading reads nothing.
        {"framebuffers_postEffects", "#define NO_GLARE\n#define NO_MASK\n#define NO_GRADE\n",
         {{"screenTexture", GL_SAMPLER_2D}, {"LutTexture", 0}, {"theTextureAO", GL_SAMPLER_2D}}},
        {"framebuffers_UIBlur", "", {{"screenTexture", GL_SAMPLER_2D}, {"OverlayTexture", GL_SAMPLER_2D}}},
        {"framebuffers_UIBlur", "#define NO_FROST\n", {{"screenTexture", GL_SAMPLER_2D}, {"OverlayTexture", 0}}},
        {"framebuffers_finalpass", "", {{"screenTexture", GL_SAMPLER_2D}, {"multiply", GL_FLOAT}}},
        {"framebuffers_panels", "",
         {{"panelTexture1", GL_SAMPLER_2D}, {"panelTexture2", GL_SAMPLER_2D}, {"panelTexture3", GL_SAMPLER_2D},
          {"minX[1]", GL_FLOAT}, {"maxX[1]", GL_FLOAT}, {"minY[1]", GL_FLOAT}, {"maxY[1]", GL_FLOAT}}},
    };
    for (const PostShader& s : shaders) {
        auto asset = MakeEngineShader(0xF100, s.name);
        const Shader* shader = asset->GetAsset()->Variant(s.defines);
        ASSERT_NE(shader, nullptr) << s.name << " " << s.defines;
        for (const Expected& e : s.uniforms)
            EXPECT_EQ(ActiveType(shader->Program(), e.uniform), e.type)
                << s.name << " " << s.defines << " " << e.uniform;
    }
}

} // namespace
