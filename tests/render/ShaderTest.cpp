#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <pthread.h>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "render/Shader.h"
#include "render/UniformLocations.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
uniform mat4 model;
uniform mat4 bones[100];
uniform float minX[3];
void main() { gl_Position = model * bones[7] * vec4(aPosition + vec2(minX[2]), 0.0, 1.0); }
)";

const char* kFragment = R"(#version 330 core
uniform vec4 mainDiffuseColour;
uniform sampler2D theTexture;
uniform float custom;
out vec4 colour;
void main() { colour = mainDiffuseColour * texture(theTexture, vec2(custom)); }
)";

const char* kGeometry = R"(#version 330 core
layout(triangles) in;
layout(triangle_strip, max_vertices = 3) out;
uniform mat4 lightMatrices[6];
void main() {
    for (int i = 0; i < 3; ++i) { gl_Position = lightMatrices[5] * gl_in[i].gl_Position; EmitVertex(); }
    EndPrimitive();
}
)";

const char* kBroken = "#version 330 core\nvoid main() { this is not glsl }\n";

Shader Make(const char* vertex, const char* fragment, const char* geometry = nullptr) {
    return Shader(std::string(vertex), std::string(fragment),
                  geometry ? std::optional<std::string>(geometry) : std::nullopt);
}

GLint AttachedStages(GLuint program) {
    GLint n = -1;
    glGetProgramiv(program, GL_ATTACHED_SHADERS, &n);
    return n;
}

// The one oracle of the vocabulary's fixed facts: names the engine's shaders rely on, at the edges
// of each array, and the names just past those edges. Names that join the list need no entry here.
const char* const kPinnedNames[] = {
    "projection", "material.shininess", "directionalLight.base.colour", "useBadEndEffect", "lightMatrices[5]",
    "batchMatrix[999]", "minX[2]", "maxY[2]", "shadowTexture[15]", "downsampleAlbedo[3]", "downsampleThrehold[3]",
    "bones[7]", "bones[99]", "reflectionProbes[15].scale", "pointLights[3].base.colour",
    "pointLights[49].VolumetricOuterCutOff", "spotLights[31].base.base.colour", "spotLights[0].base.GIIntensity",
    "spotLights[2].viewMatrice", "spotLights[2].procedge"};
const char* const kPastTheEdges[] = {"bones[07]", "bones[100]", "minX[3]", "lightMatrices[6]", "batchMatrix[1000]",
                                     "shadowTexture[16]", "downsampleThrehold[4]", "reflectionProbes[16].scale",
                                     "pointLights[50].exponent", "spotLights[32].edge",
                                     "spotLights[0].base.viewMatrice"};

TEST(UniformLocations, VocabularyHasEveryNameOnce) {
    std::set<std::string> names;
    UniformLocations::ForEachName([&](const char* name) { EXPECT_TRUE(names.insert(name).second) << name; });
    EXPECT_EQ(names.size(), UniformLocations::NameCount());
    for (const char* expected : kPinnedNames) EXPECT_EQ(names.count(expected), 1u) << expected;
    for (const char* absent : kPastTheEdges) EXPECT_EQ(names.count(absent), 0u) << absent;
}

// The table holds one location per name and nothing else, and Clear sets every one to -1.
TEST(UniformLocations, EveryMemberStartsAtMinusOne) {
    UniformLocations table;
    std::memset(static_cast<void*>(&table), 0, sizeof table);
    table.Clear();
    ASSERT_EQ(sizeof table, UniformLocations::NameCount() * sizeof(GLint)) << "one location per vocabulary name";
    std::vector<GLint> raw(UniformLocations::NameCount());
    std::memcpy(raw.data(), &table, sizeof table);
    for (GLint v : raw) ASSERT_EQ(v, -1);
}

TEST(Shader, EmptyShaderHasNoProgramAndNoLocations) {
    Shader shader;
    EXPECT_EQ(shader.Program(), 0u);
    EXPECT_EQ(shader.Uniforms().projection, -1);
    EXPECT_TRUE(shader.ActiveUniforms().empty());
    EXPECT_FALSE(shader.Use());
    shader.Compile();  // no sources: nothing happens, no GL call needed
    EXPECT_EQ(shader.Program(), 0u);
}

TEST(Shader, MissingFragmentKeepsSourcesAndBuildsNothing) {
    Shader shader(std::string(kVertex), std::nullopt);
    shader.Compile();
    EXPECT_EQ(shader.Program(), 0u);
    EXPECT_TRUE(shader.HasSources());
}

TEST(Shader, TwoStageProgramCachesVocabularyAndActiveUniforms) {
    REQUIRE_GL();
    Shader shader = Make(kVertex, kFragment);
    shader.Compile("two-stage");
    ASSERT_NE(shader.Program(), 0u);
    EXPECT_FALSE(shader.HasSources());
    EXPECT_EQ(AttachedStages(shader.Program()), 0);  // stage objects are released after linking
    const UniformLocations& u = shader.Uniforms();
    EXPECT_GE(u.model, 0);
    EXPECT_GE(u.mainDiffuseColour, 0);
    EXPECT_GE(u.theTexture, 0);
    EXPECT_GE(u.bones[7], 0);
    EXPECT_GE(u.minX[2], 0);
    EXPECT_EQ(u.projection, -1);
    EXPECT_EQ(u.pointLights[3].colour, -1);
    EXPECT_EQ(u.lightMatrices[5], -1);

    const ActiveUniform* custom = shader.FindActive("custom");
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->type, static_cast<GLenum>(GL_FLOAT));
    EXPECT_EQ(custom->location, glGetUniformLocation(shader.Program(), "custom"));
    ASSERT_NE(shader.FindActive("theTexture"), nullptr);
    EXPECT_EQ(shader.FindActive("theTexture")->type, static_cast<GLenum>(GL_SAMPLER_2D));
    EXPECT_NE(shader.FindActive("bones[0]"), nullptr);  // arrays appear once, as the driver names them
    EXPECT_EQ(shader.FindActive("projection"), nullptr);

    // A second compile finds no sources and changes nothing.
    const GLuint program = shader.Program();
    shader.Compile();
    EXPECT_EQ(shader.Program(), program);
}

// A variant is built once from the kept sources with its definitions after the #version line; the
// definitions reach the source (a name defined only there decides what the program reads); empty
// definitions give the shader itself, and a variant that does not build gives null.
TEST(Shader, VariantsAreBuiltOnceWithTheirDefinitions) {
    REQUIRE_GL();
    Shader shader = Make(kVertex, R"(#version 330 core
uniform float plain;
uniform float tuned;
out vec4 colour;
void main() {
#ifdef TUNED
    colour = vec4(tuned);
#else
    colour = vec4(plain);
#endif
})");
    shader.Compile("variants");
    ASSERT_NE(shader.Program(), 0u);
    EXPECT_EQ(shader.Variant(""), &shader);
    EXPECT_NE(shader.FindActive("plain"), nullptr);
    const Shader* tuned = shader.Variant("#define TUNED\n");
    ASSERT_NE(tuned, nullptr);
    EXPECT_NE(tuned->Program(), shader.Program());
    EXPECT_NE(tuned->Serial(), shader.Serial());
    EXPECT_NE(tuned->FindActive("tuned"), nullptr);
    EXPECT_EQ(tuned->FindActive("plain"), nullptr);
    EXPECT_EQ(shader.Variant("#define TUNED\n"), tuned);
    EXPECT_EQ(shader.Variant("#define TUNED\n#error refused\n"), nullptr);
}

TEST(Shader, ThreeStageProgramUsesTheGeometryStage) {
    REQUIRE_GL();
    Shader shader = Make(kVertex, kFragment, kGeometry);
    shader.Compile("three-stage");
    ASSERT_NE(shader.Program(), 0u);
    EXPECT_GE(shader.Uniforms().lightMatrices[5], 0);
}

struct BrokenCase {
    const char* label;
    const char* vertex;
    const char* fragment;
    const char* geometry;
};

class ShaderBroken : public ::testing::TestWithParam<BrokenCase> {};

// A stage that does not compile, or a program that does not link, leaves the shader absent.
TEST_P(ShaderBroken, IsAbsentWithAllLocationsMinusOne) {
    REQUIRE_GL();
    const BrokenCase& c = GetParam();
    Shader shader = Make(c.vertex, c.fragment, c.geometry);
    LogCapture capture;
    shader.Compile(c.label);
    const std::string err = capture.Text();
    EXPECT_EQ(shader.Program(), 0u);
    EXPECT_FALSE(shader.Use());
    EXPECT_TRUE(shader.ActiveUniforms().empty());
    EXPECT_EQ(shader.Uniforms().model, -1);
    EXPECT_EQ(shader.Uniforms().mainDiffuseColour, -1);
    EXPECT_NE(err.find(c.label), std::string::npos) << err;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Compiles, but calls a function that no stage defines.
const char* kFragmentNeedsVarying = R"(#version 330 core
vec4 nowhere();
out vec4 colour;
void main() { colour = nowhere(); }
)";

INSTANTIATE_TEST_SUITE_P(Cases, ShaderBroken,
                         ::testing::Values(BrokenCase{"broken-vertex", kBroken, kFragment, nullptr},
                                           BrokenCase{"broken-fragment", kVertex, kBroken, nullptr},
                                           BrokenCase{"broken-geometry", kVertex, kFragment, kBroken},
                                           BrokenCase{"empty-fragment", kVertex, "", nullptr},
                                           BrokenCase{"link-failure", kVertex, kFragmentNeedsVarying, nullptr}),
                         [](const auto& info) {
                             std::string s = info.param.label;
                             for (char& ch : s)
                                 if (ch == '-') ch = '_';
                             return s;
                         });

// A fragment stage "out vec4 colour; void main() { float a = 1.0; colour = vec4(<expression>); }".
std::string FragmentOf(const std::string& expression, const std::string& defines = "") {
    return "#version 330 core\n" + defines + "out vec4 colour;\nvoid main() {\n    float a = 1.0;\n    colour = vec4(" +
           expression + ");\n}\n";
}

// "a + a + ... + a" of n terms.
std::string Sum(int terms) {
    std::string sum = "a";
    for (int i = 1; i < terms; ++i) sum += " + a";
    return sum;
}

// A source larger than the size bound is refused before the driver sees it, with a message naming
// the shader; large and deep sources within it compile and link for real. (Game shaders, whose
// sources may hold anything, are built first by the compile guard: see guard/ShaderGuardTest.)
TEST(Shader, OversizedSourcesAreRefusedBeforeTheDriver) {
    REQUIRE_GL();
    std::string unusedDoubling = "#define U0 a\n";
    for (int i = 1; i < 9; ++i) unusedDoubling += "#define U" + std::to_string(i) + " (U" + std::to_string(i - 1) + " + U" + std::to_string(i - 1) + ")\n";
    struct Row {
        const char* name;
        std::string fragment;
        const char* refusal;  // null: compiles and links
    };
    const Row rows[] = {
        {"one expression of 20,000 terms", FragmentOf(Sum(20000)), "bytes, more than"},
        {"one expression of 900 terms", FragmentOf(Sum(900)), nullptr},
        {"parentheses 200 deep", FragmentOf(std::string(200, '(') + "a" + std::string(200, ')')), nullptr},
        {"a doubling chain of 9 macros", FragmentOf("U8", unusedDoubling), nullptr},
        {"3,000 short statements", [] {
             std::string many;
             for (int i = 0; i < 3000; ++i) many += "a = a * 0.5 + a;\n";
             return "#version 330 core\nout vec4 colour;\nvoid main() {\n    float a = 1.0;\n" + many + "    colour = vec4(a);\n}\n";
         }(),
         nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        Shader shader = Make(kVertex, row.fragment.c_str());
        shader.Compile("Shaders/hostile.vert");
        if (row.refusal) {
            EXPECT_EQ(shader.Program(), 0u);
            ASSERT_EQ(log.Lines().size(), 1u);
            const std::string line = log.Lines()[0].text;
            EXPECT_NE(line.find("shader \"Shaders/hostile.frag\": fragment stage refused before compiling: "), std::string::npos) << line;
            EXPECT_NE(line.find(row.refusal), std::string::npos) << line;
        } else {
            EXPECT_NE(shader.Program(), 0u);
            EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0].text;
        }
    }
}

// The driver compiles on a stack of its own: a deep source (a chain of indices, the costliest per
// level) builds even from a thread with too little stack for it.
TEST(Shader, CompilesOnAStackOfItsOwn) {
    REQUIRE_GL();
    std::string chain = "v";
    for (int i = 0; i < 997; ++i) chain += "[0]";
    const std::string fragment = "#version 330 core\nout vec4 colour;\nuniform vec4 u;\nvoid main() {\n    vec4 v = u;\n"
                                 "    float a = " + chain + ";\n    colour = vec4(a);\n}\n";
    struct Job {
        GLFWwindow* window;
        const std::string* fragment;
        GLuint program = 1;
    } job{GlContext::Window(), &fragment};
    LogCapture log;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 192 * 1024);  // the driver needs about 450 KiB for this one
    glfwMakeContextCurrent(nullptr);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, [](void* data) -> void* {
        Job& job = *static_cast<Job*>(data);
        glfwMakeContextCurrent(job.window);
        Shader shader = Make(kVertex, job.fragment->c_str());
        shader.Compile("Shaders/deep.vert");
        job.program = shader.Program();
        glfwMakeContextCurrent(nullptr);
        return nullptr;
    }, &job), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    glfwMakeContextCurrent(GlContext::Window());
    EXPECT_EQ(job.program, 0u);  // a float has no index: the driver says so
    EXPECT_TRUE(log.Contains("shader \"Shaders/deep.frag\": fragment stage does not compile")) << log.Text();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(Shader, MovedFromShaderOwnsNothing) {
    REQUIRE_GL();
    Shader a = Make(kVertex, kFragment);
    a.Compile();
    const GLuint program = a.Program();
    const GLint model = a.Uniforms().model;
    ASSERT_NE(program, 0u);
    {
        Shader b(std::move(a));
        EXPECT_EQ(a.Program(), 0u);  // NOLINT(bugprone-use-after-move)
        EXPECT_TRUE(a.ActiveUniforms().empty());
        EXPECT_EQ(b.Program(), program);
        EXPECT_EQ(b.Uniforms().model, model);
        EXPECT_EQ(glIsProgram(program), GL_TRUE);
    }
    // b deleted the program; destroying a deletes nothing more.
    EXPECT_EQ(glIsProgram(program), GL_FALSE);
}

struct UploadCase {
    const char* label;
    float bad;
    bool uploaded;
};

class GuardedSetters : public ::testing::TestWithParam<UploadCase> {};

// The guarded setters upload only when every component is zero or a normal number.
TEST_P(GuardedSetters, UploadOnlyUploadableValues) {
    REQUIRE_GL();
    Shader shader = Make(kVertex, kFragment);
    shader.Compile();
    ASSERT_TRUE(shader.Use());
    const GLint model = shader.Uniforms().model, colour = shader.Uniforms().mainDiffuseColour;

    Matrix4 start = Matrix4::Identity();
    glUniformMatrix4fv(model, 1, GL_FALSE, start.m);
    glUniform4f(colour, 0.25f, 0.25f, 0.25f, 0.25f);

    Matrix4 m = Matrix4::Identity();
    m.m[9] = GetParam().bad;
    SetUniformMat4Checked(model, m);
    SetUniformVec4Checked(colour, Vector4{1.0f, GetParam().bad, 1.0f, 1.0f});

    float readM[16], readV[4];
    glGetUniformfv(shader.Program(), model, readM);
    glGetUniformfv(shader.Program(), colour, readV);
    if (GetParam().uploaded) {
        EXPECT_EQ(readM[9], GetParam().bad);
        EXPECT_EQ(readV[1], GetParam().bad);
    } else {
        EXPECT_EQ(readM[9], 0.0f);
        EXPECT_EQ(readV[0], 0.25f);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Values, GuardedSetters,
                         ::testing::Values(UploadCase{"zero", 0.0f, true}, UploadCase{"normal", -3.5f, true},
                                           UploadCase{"nan", std::numeric_limits<float>::quiet_NaN(), false},
                                           UploadCase{"inf", std::numeric_limits<float>::infinity(), false},
                                           UploadCase{"subnormal", std::numeric_limits<float>::denorm_min(), false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(GuardedSetters, ZeroMatrixIsUploaded) {
    REQUIRE_GL();
    Shader shader = Make(kVertex, kFragment);
    shader.Compile();
    ASSERT_TRUE(shader.Use());
    const Matrix4 identity = Matrix4::Identity();
    glUniformMatrix4fv(shader.Uniforms().model, 1, GL_FALSE, identity.m);
    SetUniformMat4Checked(shader.Uniforms().model, Matrix4{});
    float read[16];
    glGetUniformfv(shader.Program(), shader.Uniforms().model, read);
    for (float f : read) EXPECT_EQ(f, 0.0f);
    // Location -1 is ignored.
    SetUniformMat4Checked(-1, identity);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
