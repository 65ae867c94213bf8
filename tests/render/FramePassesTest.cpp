// The frame's pass table against the shader files the game ships: every sampler a row binds is one
// its shader declares, and every sampler the shader declares is bound, by the row's inputs or by the
// row's draw function. A binding of a sampler the shader does not declare does nothing, so the table
// would say something false about the frame; a declared sampler left unbound reads whatever the unit
// its uniform names holds.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "render/EngineShaders.h"
#include "render/FramePasses.h"

namespace {

// GLSL text with its comments left out.
std::string GlslWithoutComments(const std::string& text) {
    static const std::regex comments(R"(//[^\n]*|/\*[\s\S]*?\*/)");
    return std::regex_replace(text, comments, " ");
}

// The shader's sources as the game ships them (vertex, fragment and geometry), comments left out.
std::string ShippedShaderSource(EngineShader id) {
    std::string text;
    for (const char* extension : {".vert", ".frag", ".geom"}) {
        std::ifstream file(std::string(ENGINE_GAME_DIR) + "/Engine Assets/Shaders/" + EngineShaderName(id) + extension);
        text.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        text += '\n';
    }
    return GlslWithoutComments(text);
}

// The samplers a source declares (uniforms and members of uniform structs), each with its number of
// elements (1 for a sampler that is not an array). Function parameters are not declarations.
std::map<std::string, int> DeclaredSamplers(const std::string& source) {
    static const std::regex declaration(R"(\b[iu]?sampler\w*\s+(\w+)\s*(?:\[\s*(\d+)\s*\])?\s*;)");
    std::map<std::string, int> samplers;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), declaration); it != std::sregex_iterator(); ++it)
        samplers[(*it)[1]] = (*it)[2].matched ? std::stoi((*it)[2]) : 1;
    return samplers;
}

// A bound sampler's name and element: "name[i]" is element i of "name", "name" its element 0.
std::pair<std::string, int> SamplerElement(const std::string& bound) {
    const std::size_t open = bound.find('[');
    if (open == std::string::npos) return {bound, 0};
    return {bound.substr(0, open), std::stoi(bound.substr(open + 1))};
}

// Samplers that a row's draw function binds itself, beside the row's inputs, by shader.
const std::map<EngineShader, std::set<std::string>> SamplersBoundByDraw = {
    // The renderers' material textures (RendererDrawing).
    {EngineShader::framebuffers_gbuffer, {"theTexture"}},
    // The main light's shadow map and the omni shadow maps (LightingPasses, LightUploads).
    {EngineShader::framebuffers_gbuffer_lighting, {"directionalShadowMap", "shadowTexture"}},
    // The same, and each reflection probe's two cube maps.
    {EngineShader::ferrow_lighting, {"directionalShadowMap", "shadowTexture", "prefilterTexture", "irradianceTexture"}},
    // The omni shadow maps.
    {EngineShader::framebuffers_volumetric, {"shadowTexture"}},
};

// Inputs the post pass binds though its shader as shipped declares no such sampler: the post
// shader is the game's to replace, and these two are its inputs that read nothing while the UI is
// off. "RadialMaskTexture" (unit 4) is the heavy blur of the whole image, and "theTexture" (unit 8)
// the cleared image, a defined value in place of an image no pass draws; with the UI off both
// units hold no texture, with "GlitchTexture" on unit 7 (RenderFrameTest, PostChainTest).
const std::set<std::pair<EngineShader, std::string>> UndeclaredSamplersBound = {
    {EngineShader::framebuffers_postEffects, "RadialMaskTexture"},
    {EngineShader::framebuffers_postEffects, "theTexture"},
};

TEST(FramePasses, EachRowBindsTheSamplersItsShaderDeclaresAndNoOthers) {
    const std::vector<FramePass>& table = FramePassTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const FramePass& row = table[i];
        if (row.shader == NoShader) continue;
        SCOPED_TRACE(std::string("row ") + std::to_string(i) + " " + row.name + " (" + EngineShaderName(row.shader) + ")");
        const std::map<std::string, int> declared = DeclaredSamplers(ShippedShaderSource(row.shader));
        ASSERT_FALSE(declared.empty());

        std::set<std::pair<std::string, int>> bound;
        for (const PassInput& input : row.inputs) {
            const std::pair<std::string, int> element = SamplerElement(input.sampler);
            bound.insert(element);
            if (UndeclaredSamplersBound.count({row.shader, input.sampler}) == 1) {
                EXPECT_EQ(declared.count(element.first), 0u) << input.sampler << " is declared now: take it off the list";
                continue;
            }
            const auto it = declared.find(element.first);
            EXPECT_TRUE(it != declared.end()) << "binds " << input.sampler << ", which the shader does not declare";
            if (it != declared.end()) {
                EXPECT_LT(element.second, it->second) << "binds " << input.sampler << " past the array's end";
            }
        }

        const auto byDraw = SamplersBoundByDraw.find(row.shader);
        for (const auto& [name, count] : declared) {
            if (byDraw != SamplersBoundByDraw.end() && byDraw->second.count(name) == 1) continue;
            for (int element = 0; element < count; ++element)
                EXPECT_EQ(bound.count({name, element}), 1u)
                    << "declares " << name << (count > 1 ? "[" + std::to_string(element) + "]" : "")
                    << ", which the row does not bind";
        }
    }
}

// The reading of the files finds what a shader declares and nothing it does not: arrays with their
// length, struct members, and neither parameters nor comments.
TEST(FramePasses, DeclaredSamplersAreReadFromTheSource) {
    const std::string source = "uniform sampler2D a;\n"
                               "uniform samplerCube b[16];\n"
                               "uniform sampler2DShadow c ;\n"
                               "struct P { samplerCube d; float e; };\n"
                               "vec4 F(sampler2D image, samplerCube cube) { return vec4(0.0); }\n"
                               "uniform usampler2D f[ 2 ];\n";
    const std::map<std::string, int> expected{{"a", 1}, {"b", 16}, {"c", 1}, {"d", 1}, {"f", 2}};
    EXPECT_EQ(DeclaredSamplers(source), expected);
    EXPECT_TRUE(DeclaredSamplers(GlslWithoutComments("// uniform sampler2D g;\n/* sampler2D h;\n */\n")).empty());
}

} // namespace
