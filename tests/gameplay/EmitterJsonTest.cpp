// The emitter's JSON form: absent keys, asset ids, bursts and round trips.
#include <gtest/gtest.h>

#include "scene/ComponentFactory.h"
#include "scene/Component_Emitter.h"
#include "support/JsonText.h"

namespace {

// FromJson runs on a freshly constructed emitter, so its members hold the constructor's values
// first. A zero found afterwards was therefore written by FromJson, not left over: duration goes
// from 5 to 0 when its key is absent.
Component_Emitter ReadEmitter(const std::string& text) {
    Component_Emitter emitter;
    emitter.FromJson(ParseJsonText(text));
    return emitter;
}

TEST(EmitterJson, AbsentKeysReadAsZeroNotAsTheDefaults) {
    const Component_Emitter e = ReadEmitter(R"({"type-name": "Component_Emitter"})");
    EXPECT_EQ(e.baseModule.duration, 0.0f);
    EXPECT_EQ(e.baseModule.simulationSpeed, 0.0f);
    EXPECT_EQ(e.baseModule.maxParticles, 0u);
    EXPECT_FALSE(e.baseModule.useScaledDeltatime);
    EXPECT_FALSE(e.baseModule.randomSeed);
    EXPECT_EQ(e.baseModule.maxStartColor, Vector4Zero);
    EXPECT_FALSE(e.emissionModule.isActive);
    EXPECT_EQ(e.emissionModule.rateOverTime, 0.0f);
    EXPECT_TRUE(e.emissionModule.burstList.empty());
    EXPECT_EQ(e.shapeModule.right, Vector3Zero);
    EXPECT_EQ(e.shapeModule.arc, 0.0f);
    EXPECT_EQ(e.shapeModule.localSize, Vector3Zero);
    // A module object with some keys: only those are set.
    const Component_Emitter partial = ReadEmitter(R"({"BaseModule": {"duration": 2, "isLooping": true}})");
    EXPECT_EQ(partial.baseModule.duration, 2.0f);
    EXPECT_TRUE(partial.baseModule.isLooping);
    // A key missing from a module that is present reads as zero too, just as when the whole module
    // is missing.
    EXPECT_EQ(partial.baseModule.maxStartLifeTime, 0.0f);
    // The constructor's defaults, for comparison.
    const Component_Emitter built;
    EXPECT_EQ(built.baseModule.duration, 5.0f);
    EXPECT_EQ(built.baseModule.maxParticles, 1000u);
    EXPECT_EQ(built.shapeModule.right, AxisX);
}

// Each value is pasted into the text as a raw JSON token, so the row "\"12\"" is a JSON string,
// not a number. Unsuitable ids read as 0 without throwing, unlike the numeric fields in
// IncompatibleTypesThrow. 12.0 counts as an integer because it has no fraction.
TEST(EmitterJson, AssetIdsAreUnsigned64BitIntegersOrZero) {
    const struct {
        const char* value;
        Corvath::AssetUUID id;
    } rows[] = {{"12", 12}, {"12.0", 12}, {"-1", 0}, {"\"12\"", 0}, {"true", 0}, {"12.5", 0}, {"null", 0},
                {"18446744073709551615", 18446744073709551615ull}};
    for (const auto& row : rows) {
        const Component_Emitter e =
            ReadEmitter(std::string(R"({"material": )") + row.value + R"(, "model": )" + row.value + "}");
        EXPECT_EQ(e.material.GetUUID(), row.id) << row.value;
        EXPECT_EQ(e.model.GetUUID(), row.id) << row.value;
    }
    // Ids that name no loaded asset are written as 0.
    Json::Value written;
    // The ids 12 and 13 are held in memory, as the rows above show for 12, but writing replaces
    // them. Reading and then writing loses an id whose asset isn't loaded.
    ReadEmitter(R"({"material": 12, "model": 13})").ToJson(written);
    EXPECT_EQ(written["material"].asUInt64(), 0u);
    EXPECT_EQ(written["model"].asUInt64(), 0u);
}

TEST(EmitterJson, BurstsReadBackWithoutTheirRunningValuesAndAppend) {
    Component_Emitter e;
    Json::Value empty;
    e.ToJson(empty);
    // The non-const operator[] of Json::Value inserts a null for a missing key, so this holds
    // whether the list was written as null or left out.
    EXPECT_TRUE(empty["EmissionModule"]["burstList"].isNull());

    // The last two values are the running ones, started and fired. They are set to true and 2 so
    // that the false and 0 checked after reading can't come from this burst.
    e.emissionModule.burstList.push_back({0.5f, 10, 3, false, 1.0f, 1.0f, true, 2});
    Json::Value written;
    e.ToJson(written);
    ASSERT_EQ(written["EmissionModule"]["burstList"].size(), 1u);
    EXPECT_FALSE(written["EmissionModule"]["burstList"][0].isMember("fired"));
    EXPECT_FALSE(written["EmissionModule"]["burstList"][0].isMember("started"));

    Component_Emitter read;
    read.FromJson(written);
    ASSERT_EQ(read.emissionModule.burstList.size(), 1u);
    const EmissionBurst& b = read.emissionModule.burstList[0];
    EXPECT_EQ(b.burstTime, 0.5f);
    EXPECT_EQ(b.burstCount, 10u);
    EXPECT_EQ(b.burstCycle, 3u);
    EXPECT_EQ(b.burstInterval, 1.0f);
    EXPECT_EQ(b.probability, 1.0f);
    EXPECT_FALSE(b.started);
    EXPECT_EQ(b.fired, 0u);

    // Reading again appends; an object list is taken in key order; null elements read as zero bursts.
    read.FromJson(ParseJsonText(R"({"EmissionModule": {"burstList": {"b": {"burstCount": 2}, "a": {"burstCount": 1}}}})"));
    // One burst from the first read plus two here. Index 0 is still the old burst; "a" comes
    // before "b" although the text lists "b" first.
    ASSERT_EQ(read.emissionModule.burstList.size(), 3u);
    EXPECT_EQ(read.emissionModule.burstList[1].burstCount, 1u);
    EXPECT_EQ(read.emissionModule.burstList[2].burstCount, 2u);
    read.FromJson(ParseJsonText(R"({"EmissionModule": {"burstList": [null]}})"));
    EXPECT_EQ(read.emissionModule.burstList.size(), 4u);
}

TEST(EmitterJson, WritingAndReadingGivesEqualSettings) {
    Component_Emitter e;
    e.baseModule.duration = 2.5f;
    // The largest 64-bit value: a detour through a double would round it to 2^64, and a signed
    // integer couldn't hold it.
    e.baseModule.seedValue = 0xFFFFFFFFFFFFFFFFull;
    e.baseModule.stopAction = -3;
    e.baseModule.min3DStartRot = {1.0f, 2.0f, 3.0f};
    e.shapeModule.right = {0.0f, -1.0f, 0.5f};
    e.scaleOverTimeModule = {true, {0.5f, 0.0f, 2.0f}};
    e.rotationOverTimeModule = {true, 45.0f};
    e.increaseEmissionOverTimeModule = {true, 0.75f};
    e.emissionModule.burstList.push_back({1.0f, 4, 2, true, 0.25f, 0.5f, false, 0});
    Json::Value written;
    e.ToJson(written);
    Component_Emitter read;
    read.FromJson(written);
    Json::Value again;
    read.ToJson(again);
    // Comparing the two JSON texts covers the fields ToJson writes, but one it left out would be
    // missing from both sides. The checks below therefore look at some members directly.
    EXPECT_EQ(written, again);
    EXPECT_EQ(read.baseModule.seedValue, 0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(read.baseModule.stopAction, -3);
    EXPECT_EQ(read.shapeModule.right, (Vector3{0.0f, -1.0f, 0.5f}));
    EXPECT_TRUE(read.rotationOverTimeModule.isActive);
    EXPECT_EQ(read.increaseEmissionOverTimeModule.rateOverTime, 0.75f);
}

// Values of an incompatible type throw the JSON library's error (the prefab loader reports it with
// the prefab's path).
TEST(EmitterJson, IncompatibleTypesThrow) {
    // The numeric rows fail on range as well as type: -1 is below an unsigned count, 1.5e20 is
    // above 2^64 (about 1.8e19), and 5000000000 is above 4294967295, the 32-bit unsigned maximum.
    // The last row gives a vector as an array.
    const char* rows[] = {
        R"({"BaseModule": {"duration": "long"}})",
        R"({"BaseModule": {"maxParticles": -1}})",
        R"({"BaseModule": {"seedValue": 1.5e20}})",
        R"({"BaseModule": 5})",
        R"({"EmissionModule": {"burstList": [5]}})",
        R"({"EmissionModule": {"burstList": [{"burstCount": 5000000000}]}})",
        R"({"ShapeModule": {"right": [1, 0, 0]}})",
    };
    for (const char* row : rows) {
        // A new emitter for each row, so nothing read before one throw can affect the next.
        Component_Emitter e;
        EXPECT_THROW(e.FromJson(ParseJsonText(row)), Json::LogicError) << row;
    }
}

TEST(EmitterJson, TheFactoryAliasBuildsAnEmitterThatKeepsItsName) {
    const auto component = CreateComponentFromJson(ParseJsonText(R"({"type-name": "Component_Instant_Emitter",
        "BaseModule": {"duration": 3}})"));
    // The pointer is only borrowed: component keeps ownership and must outlive it. The cast gives
    // null for any other class, so the assertion has to come before the first use.
    auto* emitter = dynamic_cast<Component_Emitter*>(component.get());
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->TypeName(), "Component_Instant_Emitter");
    EXPECT_EQ(emitter->baseModule.duration, 3.0f);
}

} // namespace
