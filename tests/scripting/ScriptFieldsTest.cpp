/*
 * Checks how public fields of C# scripts travel between managed objects and JSON. Type names are
 * first sorted into kinds; the kind then decides how a value is read from the object, written
 * back, or left out. The fixture holds one entity with a FieldKinds script at its default values,
 * and the tests compare what ScriptFieldsToJson returns after creation, after restoring good or
 * badly typed members, and after prefab overrides. Several integer kinds are saved in 32 bits, so
 * some saved numbers differ from the managed ones, and one test therefore reads the managed fields
 * directly.
 */
#include <gtest/gtest.h>

#include "ScriptEcsFixture.h"
#include "engine/AssetTypes.h"
#include "assets/TextureIOHandler.h"
#include "assets/AssetWrapper.h"
#include "core/Json.h"
#include "scripting/ScriptFields.h"

namespace {

TEST(FieldKind, ClassifiesTypeNamesExactly) {
    // The names are those of the runtime types, so "Int32" is known while the C# keyword "int" is
    // not. Integers of different widths share the kind Int, but UInt16 is not among them.
    const std::pair<const char*, ScriptFieldKind> cases[] = {
        {"Int32", ScriptFieldKind::Int},         {"Int16", ScriptFieldKind::Int},
        {"Int64", ScriptFieldKind::Int},         {"UInt32", ScriptFieldKind::Int},
        {"Vector3", ScriptFieldKind::Vector3},   {"Single", ScriptFieldKind::Float},
        {"Double", ScriptFieldKind::Double},     {"Boolean", ScriptFieldKind::Bool},
        {"String", ScriptFieldKind::String},     {"Char[]", ScriptFieldKind::CharArray},
        {"TextureAsset", ScriptFieldKind::TextureAsset}, {"PrefabAsset", ScriptFieldKind::PrefabAsset},
        {"Vector2", ScriptFieldKind::Vector2},   {"Vector4", ScriptFieldKind::Vector4},
        {"UInt16", ScriptFieldKind::Unsupported}, {"int", ScriptFieldKind::Unsupported},
        {"List`1", ScriptFieldKind::Unsupported}, {"", ScriptFieldKind::Unsupported},
    };
    for (const auto& [name, kind] : cases) EXPECT_EQ(FieldKindFromTypeName(name), kind) << name;
}

class ScriptFieldsTest : public ScriptEcsTest {
protected:
    void SetUp() override {
        ScriptEcsTest::SetUp();
        entity_ = MakeEntity();
        // No members are given, so entity_ keeps the defaults of the C# class, and the tests can
        // tell a restored value from an untouched one.
        AddScripts(entity_, ScriptJson({"FieldKinds"}));
    }

    // A texture registered under id 77 (the default of FieldKinds.textureValue) and one under 555.
    using TextureWrapper = Corvath::AssetWrapper<AssetTypes::Texture, AssetTypes::TextureHandler>;
    // As fixture members the two wrappers are built before SetUp runs and live until the test is
    // over, so both ids are known whenever a field is restored or saved.
    TextureWrapper texture_{"root", "Textures/a.png", AssetTypes::Texture{}, 77};
    TextureWrapper other_{"root", "Textures/b.png", AssetTypes::Texture{}, 555};

    // The saved values of the entity's FieldKinds script.
    Json::Value Saved() {
        const auto saved = GetComponent<Component_Mono>(entity_).ScriptFieldsToJson();
        // With no script saved, a null JSON value is returned instead of indexing an empty list,
        // and the caller's comparisons then fail in the normal way.
        return saved->empty() ? Json::Value() : (*saved)[0].values;
    }

    Entity entity_ = NoEntity;
};

TEST_F(ScriptFieldsTest, SavesEveryPublicInstanceFieldOfAKnownKind) {
    const Json::Value v = Saved();
    EXPECT_EQ(v["int32Value"].asInt(), 5);
    // 65535 is 0xFFFF, the 16 bits of -1 without sign extension.
    EXPECT_EQ(v["int16Value"].asInt(), 65535) << "Int16 reads zero-extended";
    EXPECT_EQ(v["int64Value"].asInt(), 0x34567890) << "Int64 gives its low half";
    // The 32 bits are kept and read as signed: 3000000000 - 4294967296 = -1294967296.
    EXPECT_EQ(v["uint32Value"].asInt(), static_cast<std::int32_t>(3000000000u));
    EXPECT_EQ(v["vector3Value"]["z"].asFloat(), 3.0f);
    EXPECT_EQ(v["singleValue"].asDouble(), static_cast<double>(0.1f)) << "the float's own value, not 0.1";
    EXPECT_NE(v["singleValue"].asDouble(), 0.1);
    EXPECT_EQ(v["doubleValue"].asDouble(), 0.25);
    EXPECT_EQ(v["boolValue"].asBool(), true);
    EXPECT_EQ(v["stringValue"].asString(), "text \xC3\xBC");
    EXPECT_EQ(v["nullString"].asString(), "");
    // A char array is a known kind, so its name is saved, but with null in place of its content.
    // That differs from the fields below, whose names do not appear at all.
    EXPECT_TRUE(v.isMember("charsValue"));
    EXPECT_TRUE(v["charsValue"].isNull());
    EXPECT_EQ(v["textureValue"].asUInt64(), 77u);
    EXPECT_EQ(v["prefabValue"].asUInt64(), 0u);
    EXPECT_EQ(v["vector2Value"]["y"].asFloat(), 5.0f);
    EXPECT_EQ(v["vector4Value"]["w"].asFloat(), 9.0f);
    for (const char* absent : {"listValue", "staticValue", "constValue", "privateValue", "internalValue", "entity"})
        EXPECT_FALSE(v.isMember(absent)) << absent;
}

TEST_F(ScriptFieldsTest, EveryKindRoundTripsThroughAllClass) {
    Json::Value members;
    members["int32Value"] = -8;
    members["int16Value"] = 65535;
    // -2 would also be saved correctly if the upper half were wrong, since the low 32 bits are the
    // same. The direct read of i64 further down tells them apart: zero extension would give
    // 4294967294.
    members["int64Value"] = -2;
    members["uint32Value"] = static_cast<std::int32_t>(3000000000u);
    members["vector3Value"] = WriteVector3({7.0f, 8.0f, 9.0f});
    members["singleValue"] = 1.5;
    members["doubleValue"] = -2.5;
    members["boolValue"] = false;
    members["stringValue"] = "\xE4\xB8\x96";
    members["charsValue"] = "ignored";
    members["textureValue"] = Json::UInt64(77);
    // 555 is the id of the second texture, so it exists but belongs to the wrong kind of asset for
    // this field.
    members["prefabValue"] = Json::UInt64(555);
    members["vector2Value"] = WriteVector2({-1.0f, -2.0f});
    members["vector4Value"] = WriteVector4({1.0f, 2.0f, 3.0f, 4.0f});
    const Entity e = MakeEntity();
    AddScripts(e, ScriptJson({"FieldKinds"}, members));
    const auto saved = GetComponent<Component_Mono>(e).ScriptFieldsToJson();
    const Json::Value& v = (*saved)[0].values;
    EXPECT_EQ(v["int32Value"].asInt(), -8);
    EXPECT_EQ(v["int16Value"].asInt(), 65535);
    EXPECT_EQ(v["int64Value"].asInt(), -2);
    EXPECT_EQ(v["uint32Value"].asInt(), static_cast<std::int32_t>(3000000000u));
    EXPECT_EQ(v["vector3Value"], WriteVector3({7.0f, 8.0f, 9.0f}));
    EXPECT_EQ(v["singleValue"].asDouble(), 1.5);
    EXPECT_EQ(v["doubleValue"].asDouble(), -2.5);
    EXPECT_EQ(v["boolValue"].asBool(), false);
    EXPECT_EQ(v["stringValue"].asString(), "\xE4\xB8\x96");
    EXPECT_TRUE(v["charsValue"].isNull());
    EXPECT_EQ(v["textureValue"].asUInt64(), 77u);
    EXPECT_EQ(v["prefabValue"].asUInt64(), 0u) << "an id that names a texture, not a prefab, is saved as 0";
    EXPECT_EQ(v["vector2Value"], WriteVector2({-1.0f, -2.0f}));
    EXPECT_EQ(v["vector4Value"], WriteVector4({1.0f, 2.0f, 3.0f, 4.0f}));

    // The managed values themselves: Int16 -1, Int64 sign-extended -2, UInt32 3000000000.
    MonoObject* object = (*GetComponent<Component_Mono>(e).instances)[0].object.Object();
    const auto& fields = RequireClass("FieldKinds")->fields;
    std::int16_t i16 = 0;
    std::int64_t i64 = 0;
    std::uint32_t u32 = 0;
    std::uint64_t prefab = 0;
    mono_field_get_value(object, fields.at("int16Value")->handle, &i16);
    mono_field_get_value(object, fields.at("int64Value")->handle, &i64);
    mono_field_get_value(object, fields.at("uint32Value")->handle, &u32);
    mono_field_get_value(object, fields.at("prefabValue")->handle, &prefab);
    EXPECT_EQ(i16, -1);
    EXPECT_EQ(i64, -2);
    EXPECT_EQ(u32, 3000000000u);
    // The check on the asset's kind belongs to saving, not restoring: the object holds 555 while
    // the JSON above shows 0.
    EXPECT_EQ(prefab, 555u) << "a stored id is written unchanged";
}

TEST_F(ScriptFieldsTest, BadlyTypedValuesLeaveFieldsAlone) {
    Json::Value members;
    members["boolValue"] = "yes";
    members["int32Value"] = Json::Value(Json::objectValue);
    members["vector3Value"] = 4;
    members["vector2Value"]["x"] = 1;  // {"x": 1} restores as (1, 0)
    members["stringValue"] = Json::Value(Json::arrayValue);
    members["textureValue"] = -5;
    members["prefabValue"] = "12";
    const Entity e = MakeEntity();
    AddScripts(e, ScriptJson({"FieldKinds"}, members));
    const auto saved = GetComponent<Component_Mono>(e).ScriptFieldsToJson();
    const Json::Value& v = (*saved)[0].values;
    EXPECT_EQ(v["boolValue"].asBool(), true);
    EXPECT_EQ(v["int32Value"].asInt(), 5);
    EXPECT_EQ(v["vector3Value"], WriteVector3({1.0f, 2.0f, 3.0f}));
    // The default y is 5, so the 0 here shows that a missing component is set to zero and does not
    // keep its old value.
    EXPECT_EQ(v["vector2Value"], WriteVector2({1.0f, 0.0f}));
    EXPECT_EQ(v["stringValue"].asString(), "text \xC3\xBC");
    // Unlike the mistyped values above, a negative number does change the field: the default 77 is
    // replaced by 0.
    EXPECT_EQ(v["textureValue"].asUInt64(), 0u) << "a negative id reads as no asset";
}

TEST_F(ScriptFieldsTest, PrefabOverridesCarryExactlyTheSerialisedNames) {
    EXPECT_TRUE(GetScriptFieldValues(MakeEntity()).empty()) << "no script component";
    // The script exists and has values, but it was created from a class name alone. Overrides are
    // built from the names that were serialised, not from all fields of the class.
    EXPECT_TRUE(GetScriptFieldValues(entity_).empty()) << "no serialised names yet";

    std::map<std::string, Json::Value> overrides;
    overrides["FieldKinds"]["int32Value"] = 99;
    overrides["FieldKinds"]["notAField"] = 1;
    overrides["FieldKinds"]["int16Value"] = -1;
    // The entity has no script of this class, so the entry leaves no trace in the result, which
    // holds FieldKinds alone.
    overrides["OtherClass"]["x"] = 1;
    ApplyScriptFieldValues(entity_, overrides);
    const std::map<std::string, Json::Value> values = GetScriptFieldValues(entity_);
    ASSERT_EQ(values.size(), 1u);
    const Json::Value& v = values.at("FieldKinds");
    // Three names were applied and two come back, the two that match real fields.
    EXPECT_EQ(v.size(), 2u) << v.toStyledString();
    EXPECT_EQ(v["int32Value"].asInt(), 99);
    EXPECT_EQ(v["int16Value"].asInt(), 65535);
    EXPECT_FALSE(v.isMember("notAField")) << "names no field: joins the set, is not read back";

    // The names travel with a copy.
    const Entity copy = MakeEntity();
    AddComponent<Component_Mono>(copy).CopyFrom(GetComponent<Component_Mono>(entity_));
    // The default is 5, so 99 shows that the copy received the value along with the name.
    EXPECT_EQ(GetScriptFieldValues(copy).at("FieldKinds")["int32Value"].asInt(), 99);
}

} // namespace
