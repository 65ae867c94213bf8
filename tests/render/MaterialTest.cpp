/*
 * Checks materials as JSON on their own, and then against a live shader program. Parse and Read
 * turn literals into materials, and reading one that names a loaded shader also matches its
 * uniforms to the program's active ones. The GL fixture therefore creates its shader and textures
 * before a test reads anything, and the JSON names them by decimal id: 20481 is 0x5001, 28673 is
 * 0x7001 and 28674 is 0x7002. Uploads go to the program in use, so those tests call Use before
 * Bind and then read the values back from GL.
 */
#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

#include "core/Json.h"
#include "RenderAssets.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

Json::Value Parse(const std::string& text) {
    std::istringstream in(text);
    return ParseJsonStream(in);
}

// Exceptions from the reader pass straight through, which the test for wrong JSON kinds relies on.
Material Read(const std::string& text) {
    Material m;
    m.FromJson(Parse(text));
    return m;
}

// A program with two samplers whose names sort "Zeta" < "alpha", a float, a vec3, an int and a bool.
const char* kMaterialVertex = R"(#version 330 core
layout(location = 0) in vec2 p;
void main() { gl_Position = vec4(p, 0.0, 1.0); }
)";
// Every uniform contributes to the output colour, because a compiler may drop an unused one from
// the active list and the tests compare with that list.
const char* kMaterialFragment = R"(#version 330 core
uniform sampler2D Zeta;
uniform sampler2D alpha;
uniform sampler2D theTexture;
uniform float gloss;
uniform vec3 tint;
uniform int count;
uniform bool flag;
uniform float effect_x;
uniform float effect_y;
uniform float tiling_x;
uniform float tiling_y;
out vec4 c;
void main() {
    c = texture(Zeta, vec2(0.5)) + texture(alpha, vec2(0.5)) + texture(theTexture, vec2(0.5))
      + vec4(tint * gloss, float(count)) + vec4(flag ? 1.0 : 0.0) + vec4(effect_x, effect_y, tiling_x, tiling_y);
}
)";

TEST(MaterialJson, AbsentKeysReadAsZero) {
    const Material m = Read("{}");
    EXPECT_TRUE(m.loaded);
    EXPECT_EQ(m.specularIntensity, 0.0f);
    EXPECT_EQ(m.shininess, 0.0f);
    EXPECT_EQ(m.slotSize, 0u);
    EXPECT_TRUE(m.uniforms.empty());
    EXPECT_EQ(m.shader.GetUUID(), 0u);
    // A material that was never read keeps its defaults of 0.5, while reading a document without
    // the keys overwrites them with zero.
    const Material fresh;
    EXPECT_EQ(fresh.specularIntensity, 0.5f);
    EXPECT_EQ(fresh.shininess, 0.5f);
    EXPECT_FALSE(fresh.loaded);
}

TEST(MaterialJson, SlotSizeDecidesHowManySlotsAreRead) {
    // The type numbers are GL's own constants in decimal: 5126 is GL_FLOAT, 5124 is GL_INT and
    // 35670 is GL_BOOL.
    const std::string slots = R"("slots": [
        {"type": 5126, "name": "a", "float": 1.5},
        {"type": 5124, "name": "b", "int": 3},
        {"type": 35670, "name": "c", "bool": true}])";
    // The count is below the number of elements, so reading stops after "a" and "b".
    const Material two = Read("{\"slotSize\": 2, " + slots + "}");
    EXPECT_EQ(two.uniforms.size(), 2u);
    EXPECT_EQ(two.uniforms.count("c"), 0u);

    const Material five = Read("{\"slotSize\": 5, " + slots + "}");
    // Elements 3 and 4 do not exist and both read as a slot with an empty name. The map keeps one
    // entry per name, so 3 real slots and 1 empty one make 4.
    ASSERT_EQ(five.uniforms.size(), 4u);  // one entry named "" for the missing elements
    EXPECT_EQ(five.uniforms.at("").type, 0);
    EXPECT_FALSE(five.uniforms.at("").HasValue());
    EXPECT_EQ(std::get<float>(five.uniforms.at("a").value), 1.5f);
    EXPECT_EQ(std::get<std::int32_t>(five.uniforms.at("b").value), 3);
    EXPECT_TRUE(std::get<bool>(five.uniforms.at("c").value));

    // A huge count reads the same, and ends.
    const Material huge = Read("{\"slotSize\": 4294967295, " + slots + "}");
    EXPECT_EQ(huge.uniforms.size(), 4u);
    // Without a shader to match, the count stays as it was read, even though the map holds only 4
    // entries.
    EXPECT_EQ(huge.slotSize, 4294967295u);
    // With no slots at all, the missing elements still come down to the single entry with the
    // empty name.
    EXPECT_EQ(Read("{\"slotSize\": 4000000000}").uniforms.size(), 1u);
}

TEST(MaterialJson, FirstOfTwoSameNamesStays) {
    const Material m = Read(R"({"slotSize": 2, "slots": [
        {"type": 5126, "name": "x", "float": 1.0}, {"type": 5126, "name": "x", "float": 2.0}]})");
    ASSERT_EQ(m.uniforms.size(), 1u);
    EXPECT_EQ(std::get<float>(m.uniforms.at("x").value), 1.0f);
}

TEST(MaterialJson, SlotsWithoutTheirValueKeyAreEmpty) {
    const Material m = Read(R"({"slotSize": 4, "slots": [
        {"type": 5126, "name": "f"}, {"type": 35664, "name": "v2", "vec2": {"x": 1}},
        {"type": 35678, "name": "s"}, {"type": 35676, "name": "m4", "float": 3}]})");
    // A missing value key leaves the uniform without a value, whereas a vector that is present but
    // incomplete gets zero for its missing parts, as y does below.
    EXPECT_FALSE(m.uniforms.at("f").HasValue());
    EXPECT_EQ(std::get<Vector2>(m.uniforms.at("v2").value), (Vector2{1.0f, 0.0f}));
    EXPECT_EQ(std::get<TextureHandle>(m.uniforms.at("s").value).GetUUID(), 0u);  // a sampler always has a handle
    EXPECT_FALSE(m.uniforms.at("m4").HasValue());                                  // other types: never a value
}

TEST(MaterialJson, WrongJsonKindIsATypeError) {
    // An absent key is tolerated, but a key holding text where a number belongs throws, for slot
    // values and for the material's own fields alike.
    EXPECT_THROW(Read(R"({"slotSize": 1, "slots": [{"type": 5126, "name": "f", "float": "soft"}]})"),
                 Json::LogicError);
    EXPECT_THROW(Read(R"({"specularIntensity": "high"})"), Json::LogicError);
}

TEST(MaterialJson, RoundTripThroughTheFile) {
    TempDir dir;
    // Numbers in the writer's own form (reals where it writes reals) and slots in name order, so the
    // documents compare equal.
    const std::string text = R"({
        "StringTextureDiffuse": 0, "shader": 0, "shader_doublesided": true, "shader_transparency": false,
        "specularIntensity": 0.25, "shininess": 8.0, "tiling_x_detail": 2.0, "tiling_y_detail": 3.0,
        "diffuseColour": {"x": 0.5, "y": 0.25, "z": 1.0},
        "slotSize": 7, "slots": [
            {"type": 35670, "name": "b", "bool": true},
            {"type": 5126, "name": "f", "float": 0.75},
            {"type": 5124, "name": "i", "int": -4},
            {"type": 35678, "name": "s", "textureData": 0},
            {"type": 35664, "name": "v2", "vec2": {"x": 1.0, "y": 2.0}},
            {"type": 35665, "name": "v3", "vec3": {"x": 1.0, "y": 2.0, "z": 3.0}},
            {"type": 35666, "name": "v4", "vec4": {"x": 1.0, "y": 2.0, "z": 3.0, "w": 4.0}}]})";
    const std::filesystem::path file = dir.Write("a.matj", text);
    MaterialIOHandler io;
    const Material m = io.Load(file, "a.matj", Json::Value());
    EXPECT_TRUE(m.doublesided);
    EXPECT_EQ(m.shininess, 8.0f);
    EXPECT_EQ(m.diffuseColour, (Vector3{0.5f, 0.25f, 1.0f}));

    // Dereferencing the temporary pointer gives a modifiable value to pass as the last argument.
    // It lives until the call ends, and whatever is put into it is dropped.
    io.Save(dir / "b.matj", "b.matj", m, *std::make_unique<Json::Value>());
    const Json::Value written = ParseJsonFile((dir / "b.matj").string());
    const Json::Value original = Parse(text);
    // The comparison goes key by key, so a failure names the key and prints what was written.
    for (const char* key : {"shader_doublesided", "shader_transparency", "specularIntensity", "shininess",
                            "tiling_x_detail", "tiling_y_detail", "diffuseColour", "slotSize", "slots",
                            "StringTextureDiffuse", "shader"})
        EXPECT_EQ(written[key], original[key]) << key << "\n" << written[key].toStyledString();

    // The written file reads back to the same material.
    const Material again = io.Load(dir / "b.matj", "b.matj", Json::Value());
    // Both materials are compared through their JSON form, which covers the uniforms and the plain
    // fields in one step.
    Json::Value a, b;
    m.ToJson(a);
    again.ToJson(b);
    EXPECT_EQ(a, b);
}

TEST(MaterialJson, EmptyMaterialWritesZerosAndNoSlots) {
    Material m;
    m.uniforms.emplace("f", Uniform{GL_FLOAT, {}});
    m.uniforms.emplace("b", Uniform{GL_BOOL, {}});
    m.uniforms.emplace("v", Uniform{GL_FLOAT_VEC3, {}});
    m.uniforms.emplace("m", Uniform{GL_FLOAT_MAT4, {}});
    // The stored float does not fit the declared vec4 type, so it is written like an empty value,
    // with zeros.
    m.uniforms.emplace("wrong", Uniform{GL_FLOAT_VEC4, Uniform::Value{3.0f}});  // a script stored a float
    Json::Value o;
    m.ToJson(o);
    EXPECT_EQ(o["slotSize"].asUInt(), 5u);
    const Json::Value& slots = o["slots"];
    ASSERT_EQ(slots.size(), 5u);
    // Name order: b, f, m, v, wrong.
    EXPECT_TRUE(slots[0]["bool"].isInt());
    // An empty bool comes out as the integer 0 and not as false.
    EXPECT_EQ(slots[0]["bool"].asInt(), 0);
    EXPECT_EQ(slots[1]["float"].asDouble(), 0.0);
    // A matrix slot keeps its name but gets no value key, as there is no form for writing one.
    EXPECT_FALSE(slots[2].isMember("float"));
    EXPECT_EQ(slots[2]["name"].asString(), "m");
    EXPECT_EQ(slots[3]["vec3"]["z"].asDouble(), 0.0);
    EXPECT_EQ(slots[4]["vec4"]["w"].asDouble(), 0.0);

    Material none;
    Json::Value n;
    none.ToJson(n);
    EXPECT_EQ(n["slotSize"].asUInt(), 0u);
    EXPECT_FALSE(n.isMember("slots"));
    // The default of 0.5 is written out, so a new material that is saved and read again keeps it.
    EXPECT_EQ(n["specularIntensity"].asDouble(), 0.5);
}

class MaterialGl : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GlContext::Available()) GTEST_SKIP() << "no GL 3.3 context";
        shader_ = MakeShader(0x5001, Shader(std::string(kMaterialVertex), std::string(kMaterialFragment)), "Shaders/test.vert");
        // Without a linked program the uniform checks would mean nothing, so the setup stops here.
        ASSERT_NE(shader_->GetAsset()->Program(), 0u);
        red_ = MakeTexture(0x7001, "Textures/red.png", 0xff0000ffu, 0xff0000ffu);
        green_ = MakeTexture(0x7002, "Textures/green.png", 0x00ff00ffu, 0x00ff00ffu);
    }
    // Reads from the program object, which need not be in use. The value starts at -1 because GL
    // leaves it alone when the name has no location, and a failed query then cannot pass for 0.
    GLint Uniform1i(const char* name) const {
        GLint v = -1;
        const GLuint p = shader_->GetAsset()->Program();
        glGetUniformiv(p, glGetUniformLocation(p, name), &v);
        return v;
    }
    float Uniform1f(const char* name) const {
        float v = -1;
        const GLuint p = shader_->GetAsset()->Program();
        glGetUniformfv(p, glGetUniformLocation(p, name), &v);
        return v;
    }
    // Leaves the asked unit active, so GL calls that follow act on that unit until another one is
    // selected.
    static GLuint BoundOn(int unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        GLint t = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &t);
        return static_cast<GLuint>(t);
    }

    std::shared_ptr<ShaderWrapper> shader_;
    std::shared_ptr<TextureWrapper> red_, green_;
};

// A material naming only its shader gets the shader's active uniforms.
TEST_F(MaterialGl, ShaderOnlyMaterialTakesTheActiveUniforms) {
    const Material m = Read(R"({"shader": 20481})");
    EXPECT_EQ(m.shader.GetUUID(), 0x5001u);
    const auto& active = shader_->GetAsset()->ActiveUniforms();
    ASSERT_EQ(m.uniforms.size(), active.size());
    // The slot count follows the uniforms taken from the shader, although the JSON gives none.
    EXPECT_EQ(m.slotSize, active.size());
    // A float taken from the shader starts with the value 0 and a sampler with an empty handle,
    // but a vec3 has only its type until something sets it.
    EXPECT_EQ(std::get<float>(m.uniforms.at("gloss").value), 0.0f);
    EXPECT_EQ(std::get<TextureHandle>(m.uniforms.at("alpha").value).GetUUID(), 0u);
    EXPECT_FALSE(m.uniforms.at("tint").HasValue());
    EXPECT_EQ(m.uniforms.at("tint").type, GL_FLOAT_VEC3);
    EXPECT_EQ(m.specularIntensity, 0.0f);
}

TEST_F(MaterialGl, SyncRemovesOnlyWhenThereAreMore) {
    // More material uniforms than active ones: the ones the shader lacks go.
    std::string slots;
    // The shader has 11 active uniforms, so 12 extras are just enough to make the material the
    // larger side.
    for (int i = 0; i < 12; ++i)
        slots += std::string(i ? "," : "") + R"({"type": 5126, "name": "extra)" + std::to_string(i) + R"(", "float": 1})";
    const Material more = Read(R"({"shader": 20481, "slotSize": 12, "slots": [)" + slots + "]}");
    // Only the removal happens in this case: the extras go, but the shader's own uniforms are not
    // added in their place.
    EXPECT_TRUE(more.uniforms.empty());
    EXPECT_EQ(more.slotSize, 0u);
    // A GL_FLOAT slot without a value stays without one when the sync adds the others.
    const Material fewer = Read(R"({"shader": 20481, "slotSize": 1, "slots": [{"type": 5126, "name": "gloss"}]})");
    // Adding the missing uniforms does not touch an existing slot, so gloss keeps its empty value
    // where a newly added float would have 0.
    EXPECT_FALSE(fewer.uniforms.at("gloss").HasValue());
    EXPECT_EQ(fewer.uniforms.size(), shader_->GetAsset()->ActiveUniforms().size());
}

// Samplers take units 1, 2, 3 in byte-wise name order ("Zeta" before "alpha"); unit 0 is never used.
TEST_F(MaterialGl, SamplersBindOnUnitsFromOneInNameOrder) {
    Material m = Read(R"({"shader": 20481, "slotSize": 3, "slots": [
        {"type": 35678, "name": "alpha", "textureData": 28673},
        {"type": 35678, "name": "Zeta", "textureData": 28674},
        {"type": 5126, "name": "gloss", "float": 0.5}]})");
    // Unit 0 is emptied first, so that a texture left bound by the setup cannot upset the check on
    // it below.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    ASSERT_TRUE(shader_->GetAsset()->Use());
    m.Bind();
    // The JSON lists alpha first, yet Zeta gets unit 1, so the units follow the names and not the
    // order of the slots.
    EXPECT_EQ(Uniform1i("Zeta"), 1);
    EXPECT_EQ(Uniform1i("alpha"), 2);
    EXPECT_EQ(Uniform1i("theTexture"), 3);  // added by the sync, bound to no texture
    // Zeta names 28674, the green texture, and alpha names 28673, the red one, so the textures
    // must follow their samplers.
    EXPECT_EQ(BoundOn(1), green_->GetAsset()->textureId);
    EXPECT_EQ(BoundOn(2), red_->GetAsset()->textureId);
    EXPECT_EQ(BoundOn(3), 0u);
    EXPECT_EQ(BoundOn(0), 0u);
    EXPECT_EQ(Uniform1f("gloss"), 0.5f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MaterialGl, DiffuseFollowsTheTexture) {
    Material m = Read(R"({"shader": 20481, "StringTextureDiffuse": 28674, "slotSize": 1,
        "slots": [{"type": 35678, "name": "theTexture", "textureData": 28673}]})");
    EXPECT_EQ(m.Diffuse().GetUUID(), 0x7002u);
    ASSERT_TRUE(shader_->GetAsset()->Use());
    m.Bind();
    // Bind replaces the diffuse handle read from the JSON with the texture held by the sampler
    // "theTexture".
    EXPECT_EQ(m.Diffuse().GetUUID(), 0x7001u);
}

TEST_F(MaterialGl, NonUploadableAndMismatchedValuesAreSkipped) {
    Material m = Read(R"({"shader": 20481})");
    // Bind does not get a program passed to it, and GL uploads uniforms to the current one.
    ASSERT_TRUE(shader_->GetAsset()->Use());
    m.SetUniform("gloss", 0.25f);
    m.SetUniform("tint", Vector3{1, 2, 3});
    m.SetUniform("count", std::int32_t{7});
    m.SetUniform("flag", true);
    m.Bind();
    EXPECT_EQ(Uniform1f("gloss"), 0.25f);
    EXPECT_EQ(Uniform1i("count"), 7);
    EXPECT_EQ(Uniform1i("flag"), 1);

    // The program keeps its uniform values between binds, so a skipped upload shows as the value
    // from the first Bind: 0.25 for gloss and 7 for count.
    m.SetUniform("gloss", std::numeric_limits<float>::quiet_NaN());
    m.SetUniform("count", 3.5f);         // a float where an int belongs
    m.SetUniform("alpha", Vector4{});    // a vector where a texture belongs
    m.SetUniform("nothing", 1.0f);       // unknown names are ignored
    m.SetUniform("tint", Uniform::Value{});  // an empty value changes nothing
    m.Bind();
    EXPECT_EQ(Uniform1f("gloss"), 0.25f);
    EXPECT_EQ(Uniform1i("count"), 7);
    EXPECT_EQ(m.uniforms.count("nothing"), 0u);
    // The empty value was ignored, so tint still holds the vector set earlier.
    EXPECT_TRUE(std::holds_alternative<Vector3>(m.uniforms.at("tint").value));
    Json::Value o;
    m.ToJson(o);  // mismatched values are written as empty ones
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MaterialGl, ResetShaderDefaultsWritesTheSpriteUniforms) {
    Material m = Read(R"({"shader": 20481})");
    ASSERT_TRUE(shader_->GetAsset()->Use());
    // Uniforms start at zero after linking, so a value of 5 is put in first to show that the reset
    // really writes.
    glUniform1f(glGetUniformLocation(shader_->GetAsset()->Program(), "tiling_x"), 5.0f);
    glUniform1f(glGetUniformLocation(shader_->GetAsset()->Program(), "effect_y"), 5.0f);
    m.ResetShaderDefaults();
    EXPECT_EQ(Uniform1f("effect_x"), 0.0f);
    EXPECT_EQ(Uniform1f("effect_y"), 0.0f);
    EXPECT_EQ(Uniform1f("tiling_x"), 1.0f);
    EXPECT_EQ(Uniform1f("tiling_y"), 1.0f);
}

TEST_F(MaterialGl, UnloadedAssetsAreWrittenAsZero) {
    // No texture has the id 999, so zero is written in its place, while the loaded shader keeps
    // its id.
    Material m = Read(R"({"shader": 20481, "StringTextureDiffuse": 999})");
    Json::Value o;
    m.ToJson(o);
    EXPECT_EQ(o["StringTextureDiffuse"].asUInt64(), 0u);
    EXPECT_EQ(o["shader"].asUInt64(), 0x5001u);
}

TEST_F(MaterialGl, CopiesAreIndependent) {
    Material a = Read(R"({"shader": 20481, "StringTextureDiffuse": 28673})");
    // The copy has its own uniform map and its own handles: changing gloss in b must leave the 0
    // in a.
    Material b(a);
    b.SetUniform("gloss", 2.0f);
    EXPECT_EQ(std::get<float>(a.uniforms.at("gloss").value), 0.0f);
    EXPECT_TRUE(b.shader.IsBound());
    EXPECT_TRUE(b.Diffuse().IsBound());
    // The handles do not keep the texture alive, and each copy's handle has to notice the loss for
    // itself.
    red_.reset();  // the texture goes: both copies' handles empty
    EXPECT_FALSE(a.Diffuse().IsBound());
    EXPECT_FALSE(b.Diffuse().IsBound());
}

// A material whose shader did not compile has no shader to draw with and keeps its uniforms.
TEST(MaterialBrokenShader, KeepsItsUniformsAndBindsNothing) {
    // This test does not use the GL fixture, so it checks for a context itself.
    REQUIRE_GL();
    LogCapture capture;
    // The vertex half is valid and only the fragment half fails, which is enough to leave no
    // usable program.
    auto broken = MakeShader(0x5002, Shader(std::string(kMaterialVertex), std::string("broken")), "Shaders/broken.vert");
    Material m = Read(R"({"shader": 20482, "slotSize": 1, "slots": [{"type": 5126, "name": "gloss", "float": 1}]})");
    // With no active uniforms to compare against, the sync must not treat gloss as surplus and
    // remove it.
    EXPECT_EQ(m.uniforms.size(), 1u);
    // Both calls have to do nothing here, and the check of the GL error state shows that they made
    // no invalid call.
    m.Bind();
    m.ResetShaderDefaults();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
