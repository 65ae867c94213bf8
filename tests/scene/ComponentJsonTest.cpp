// The JSON forms of the component types: exact key sets, round trips, absent keys and asset ids.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/Json.h"
#include "ecs/Component.h"
#include "scene/ComponentFactory.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_Animator.h"
#include "scene/Component_AudioSource.h"
#include "scene/Component_Camera.h"
#include "scene/Component_CircleCollider.h"
#include "scene/Component_Light.h"
#include "scene/Component_Material.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/Component_Quorvel.h"
#include "scene/Component_Rigidbody.h"
#include "scene/Component_UI.h"
#include "scene/ComponentTypes.h"
#include "support/JsonText.h"

namespace {

// A set makes the comparison independent of key order, and a failure prints both sets in full,
// which shows the missing and the surplus keys at once.
std::set<std::string> Keys(const Json::Value& object) {
    const std::vector<std::string> names = object.getMemberNames();
    return {names.begin(), names.end()};
}

// Deep equality with every real compared as a 32-bit float (components store floats).
void ExpectSameJson(const Json::Value& expected, const Json::Value& actual, const std::string& where) {
    // Walks both values together, and `where` grows into the path of the current value, such as
    // "Component_Light.Colour.x". A failed ASSERT returns from this level of the recursion only,
    // so the siblings of a mismatching member are still compared.
    if (expected.isObject()) {
        ASSERT_TRUE(actual.isObject()) << where;
        EXPECT_EQ(Keys(expected), Keys(actual)) << where;
        // A key missing from `actual` was already reported by the comparison of the key sets.
        // Skipping it avoids a second failure against the null that jsoncpp returns for an absent
        // member.
        for (const std::string& key : expected.getMemberNames())
            if (actual.isMember(key)) ExpectSameJson(expected[key], actual[key], where + "." + key);
    } else if (expected.isArray()) {
        ASSERT_TRUE(actual.isArray()) << where;
        // The loop below indexes both arrays by the expected size, so unequal lengths have to stop
        // here.
        ASSERT_EQ(expected.size(), actual.size()) << where;
        for (Json::ArrayIndex i = 0; i < expected.size(); ++i)
            ExpectSameJson(expected[i], actual[i], where + "[" + std::to_string(i) + "]");
    } else if (expected.isNumeric() && !expected.isBool()) {
        ASSERT_TRUE(actual.isNumeric() && !actual.isBool()) << where;
        // Looks at the stored type on purpose: jsoncpp's isIntegral also accepts a real such as
        // 2.0. A form's 3 against a written 3.0 is therefore no integer pair and is compared as
        // float.
        const auto integer = [](const Json::Value& v) { return v.type() == Json::intValue || v.type() == Json::uintValue; };
        // Integer pairs are compared in 64 bits, since a float could not tell 12345678901234 from
        // its neighbours. Going through asUInt64 also lets a parsed signed 3 equal a written
        // unsigned 3, which jsoncpp's own == would call different because the types differ.
        // Negative numbers, such as a ringBufferMode of -2, take the asInt64 branch.
        if (integer(expected) && integer(actual) && expected.isUInt64() && actual.isUInt64())
            EXPECT_EQ(expected.asUInt64(), actual.asUInt64()) << where;
        else if (integer(expected) && integer(actual))
            EXPECT_EQ(expected.asInt64(), actual.asInt64()) << where;
        else
            EXPECT_EQ(expected.asFloat(), actual.asFloat()) << where;
    } else {
        // Strings, booleans and null must match in type as well as value. An empty list written as
        // [] would thus fail against a form that says null, as the forms with "names": null or
        // "allText": null do.
        EXPECT_EQ(expected, actual) << where;
    }
}

// One JSON form per type, with non-default values: reading it and writing it back gives the same
// key set and values. Asset references are 0 (unbound handles write 0); the material list writes the
// ids it holds. A form need not list every key: CompleteForm gives each key the type writes and the
// form lacks a value of its own, so a new field is tested without an entry here. A key whose value
// cannot be derived so (an asset id, a value under a rule of its own) is written here by hand.
const char* const RoundTrips[] = {
    R"({"type-name": " Component_Transform", "isActive": true, "position": {"x": 1.5, "y": -2, "z": 3.25},
        "rotation": {"x": 10, "y": 20, "z": 30}, "scale": {"x": 2, "y": 2, "z": 0.5}})",
    R"({"type-name": "Component_ModelRenderer", "isActive": true, "spriteAnimation": true, "spriteIndex": 7,
        "textureName": 0, "flipHorizontal": true, "planar": false, "modelName": 0, "animation": 0.3,
        "shadowCaster": false, "directionalShadowCaster": true})",
    R"({"type-name": "Component_ModelRenderer", "isActive": false, "spriteAnimation": false, "planar": true,
        "modelName": 0, "animation": 1.1, "shadowCaster": true, "directionalShadowCaster": false})",
    R"({"type-name": "Component_Material", "isActive": true, "size": 3, "names": [12, 0, 18446744073709551615]})",
    R"({"type-name": "Component_Material", "isActive": true, "size": 0, "names": null})",
    R"({"type-name": "Component_Light", "isActive": true, "lightType": 2, "dynamic": true, "distance": 12.5,
        "Intensity": 3.1, "Constant": 1, "Linear": 0.09, "Exponent": 0.032, "Edge": 0.9, "ProcEdge": 0.8,
        "GIIntensity": 0.7, "Colour": {"x": 1, "y": 0.5, "z": 0.25}, "VolumetricIntensity": 0.1,
        "VolumetricShadowIntensity": 0.2, "VolumetricConeAngle": 0.3, "VolumetricPhi": 0.4,
        "VolumetricTau": 0.5, "VolumetricNoiseIntensity": 0.6, "VolumetricSample": 64,
        "VolumetricCutOff": 0.8, "VolumetricOuterCutOff": 0.9})",
    R"({"type-name": "Component_Rigidbody", "isActive": true, "invMass": 0.5, "elasticity": 0.8,
        "invDragFactor": 0.95})",
    R"({"type-name": "Component_AABBCollider", "isActive": true, "colliderOffset": {"x": 0.5, "y": -1},
        "isTrigger": true, "layer": 3, "halfWidth": 1.5, "halfHeight": 0.25})",
    R"({"type-name": "Component_CircleCollider", "isActive": false, "colliderOffset": {"x": 0, "y": 2},
        "isTrigger": false, "layer": 7, "radius": 0.75})",
    R"({"type-name": " Component_Animator", "isActive": true, "diagram": 0, "animSet": 0})",
    R"({"type-name": "Component_Camera", "isActive": true, "orthoSize": 9.5})",
    R"({"type-name": "Component_UI", "isActive": true, "textCount": 2, "allTextSize": 2, "allText": [
          {"textString": "Start", "pos": {"x": 0.5, "y": 0.25}, "scale": {"x": 1, "y": 2}, "blank": false,
           "normal": true, "blurmask": false, "materialName": 0, "modelName": 0, "cutoff": 0.5,
           "color": {"x": 1, "y": 0.5, "z": 0.25, "w": 0.75}, "min": {"x": 0, "y": 0.1},
           "max": {"x": 0.9, "y": 1}, "pingPong": 1, "type": 0},
          {"textString": "", "pos": {"x": 0, "y": 0}, "scale": {"x": 0, "y": 0}, "blank": true,
           "normal": false, "blurmask": true, "materialName": 0, "modelName": 0, "cutoff": 1,
           "color": {"x": 0, "y": 0, "z": 0, "w": 1}, "min": {"x": 0, "y": 0}, "max": {"x": 1, "y": 1},
           "pingPong": 0, "type": 1}],
        "collision": {"x": 120, "y": 40}, "alignment": 2, "font": 1, "alpha": 0.5})",
    R"({"type-name": "Component_UI", "isActive": true, "textCount": 0, "allTextSize": 0, "allText": null,
        "collision": {"x": 0, "y": 0}, "alignment": 0, "font": 0, "alpha": 0})",
    R"({"type-name": "Component_Emitter", "isActive": true, "material": 0, "model": 0, "BaseModule": {"duration": 2.5, "isLooping": true, "preWarm": false, "maxStartDelay": 0.5, "minStartDelay": 0.25, "randomStartDelay": true, "maxStartLifeTime": 3, "minStartLifeTime": 1, "randomStartLifeTime": true, "maxStartSpeed": 4, "minStartSpeed": 2, "randomStartSpeed": true, "maxStartSize": 1.5, "minStartSize": 0.5, "is3DStartSize": false, "max3DStartSize": {"x": 1, "y": 2, "z": 3}, "min3DStartSize": {"x": 0.5, "y": 0.5, "z": 0.5}, "randomStartSize": true, "maxStartRot": 90, "minStartRot": -90, "is3DStartRot": false, "max3DStartRot": {"x": 0, "y": 0, "z": 45}, "min3DStartRot": {"x": 0, "y": 0, "z": -45}, "randomStartRot": true, "maxStartColor": {"x": 1, "y": 0.5, "z": 0.25, "w": 1}, "minStartColor": {"x": 0, "y": 0, "z": 0, "w": 0.5}, "randomStartColor": true, "gravityModifier": -9.5, "simulationSpace": false, "simulationSpeed": 1.5, "useScaledDeltatime": false, "maxParticles": 18446744073709551615, "randomSeed": false, "seedValue": 12345678901234, "stopAction": 1, "ringBufferMode": -2}, "EmissionModule": {"isActive": true, "rateOverTime": 12.5, "burstList": [{"burstTime": 0.5, "burstCount": 10, "burstCycle": 3, "infiniteCycle": false, "burstInterval": 1, "probability": 1}, {"burstTime": 0, "burstCount": 4294967295, "burstCycle": 0, "infiniteCycle": true, "burstInterval": 0.25, "probability": 0.5}]}, "ShapeModule": {"isActive": true, "radius": 2, "radiusThickness": 0.5, "arc": 90, "localPosition": {"x": 1, "y": -1, "z": 0}, "localRotation": 30, "localSize": {"x": 2, "y": 1, "z": 1}, "right": {"x": 0, "y": 1, "z": 0}}, "ScaleOverTimeModule": {"isActive": true, "scaleIncrease": {"x": 0.5, "y": 0.25, "z": 0}}, "RotationOverTimeModule": {"isActive": true, "rotIncrease": 45}, "IncreaseEmissionOverTimeModule": {"isActive": false, "rateOverTime": 0.75}})",
    R"({"type-name": "Component_Instant_Emitter", "isActive": true, "material": 0, "model": 0, "BaseModule": {"duration": 2.5, "isLooping": true, "preWarm": false, "maxStartDelay": 0.5, "minStartDelay": 0.25, "randomStartDelay": true, "maxStartLifeTime": 3, "minStartLifeTime": 1, "randomStartLifeTime": true, "maxStartSpeed": 4, "minStartSpeed": 2, "randomStartSpeed": true, "maxStartSize": 1.5, "minStartSize": 0.5, "is3DStartSize": false, "max3DStartSize": {"x": 1, "y": 2, "z": 3}, "min3DStartSize": {"x": 0.5, "y": 0.5, "z": 0.5}, "randomStartSize": true, "maxStartRot": 90, "minStartRot": -90, "is3DStartRot": false, "max3DStartRot": {"x": 0, "y": 0, "z": 45}, "min3DStartRot": {"x": 0, "y": 0, "z": -45}, "randomStartRot": true, "maxStartColor": {"x": 1, "y": 0.5, "z": 0.25, "w": 1}, "minStartColor": {"x": 0, "y": 0, "z": 0, "w": 0.5}, "randomStartColor": true, "gravityModifier": -9.5, "simulationSpace": false, "simulationSpeed": 1.5, "useScaledDeltatime": false, "maxParticles": 18446744073709551615, "randomSeed": false, "seedValue": 12345678901234, "stopAction": 1, "ringBufferMode": -2}, "EmissionModule": {"isActive": false, "rateOverTime": 0, "burstList": null}, "ShapeModule": {"isActive": true, "radius": 2, "radiusThickness": 0.5, "arc": 90, "localPosition": {"x": 1, "y": -1, "z": 0}, "localRotation": 30, "localSize": {"x": 2, "y": 1, "z": 1}, "right": {"x": 0, "y": 1, "z": 0}}, "ScaleOverTimeModule": {"isActive": true, "scaleIncrease": {"x": 0.5, "y": 0.25, "z": 0}}, "RotationOverTimeModule": {"isActive": true, "rotIncrease": 45}, "IncreaseEmissionOverTimeModule": {"isActive": false, "rateOverTime": 0.75}})",
    R"({"type-name": " Component_Quorvel", "isActive": false, "diagram": 0})",
    R"({"type-name": "Component_AudioListener", "isActive": true})",
    R"({"type-name": "Component_AudioSource", "isActive": true, "groupVol": 0.6, "channelGroup": "Music",
        "sfxGroups": [{"key": "Footsteps"}, {"key": "Hits"}]})",
    R"({"type-name": "Component_AudioSource", "isActive": true, "groupVol": 1, "channelGroup": "Default",
        "sfxGroups": null})",
    R"({"type-name": "Component_ReflectionProbe", "isActive": true})",
    R"({"type-name": " Component_Mono", "isActive": true, "allClass": null})",
};

// A value of the kind of `v` unlike it: a number moved away from it, a flipped boolean, a longer
// string, an object or array with every member so changed; null stays null.
Json::Value Unlike(const Json::Value& v) {
    // Each result keeps the kind of its input, so the type that wrote the value can read it again.
    // A 0 becomes 3 as an integer and 2.5 as a real, which a float holds exactly. Unsigned
    // addition wraps: 18446744073709551615 becomes 2, which is still a different value.
    switch (v.type()) {
    case Json::booleanValue: return Json::Value(!v.asBool());
    case Json::intValue: return Json::Value(v.asInt64() + 3);
    case Json::uintValue: return Json::Value(v.asUInt64() + 3);
    case Json::realValue: return Json::Value(v.asDouble() + 2.5);
    case Json::stringValue: return Json::Value(v.asString() + "x");
    case Json::arrayValue:
    case Json::objectValue: {
        // Working on a copy keeps the keys and the length, and only the leaves change: {"x": 0,
        // "y": 0} as reals becomes {"x": 2.5, "y": 2.5}. An empty array or object has no member to
        // change and comes back equal.
        Json::Value changed = v;
        for (Json::Value& member : changed) member = Unlike(member);
        return changed;
    }
    // A list that is written as null when absent is therefore completed with null, which says
    // nothing about its elements. A form with a filled list has to be written by hand in
    // RoundTrips.
    default: return v;
    }
}

// Adds to `form` every key that `written` has and it lacks, at any depth (array elements matched by
// index), with a value unlike the written one; `derived` collects their ways.
void Complete(Json::Value& form, const Json::Value& written, const std::string& where, std::vector<std::string>& derived) {
    // Descends only where both sides are objects or both are arrays. In every other case the
    // form's own value stands, even if the type wrote something else, so that the later comparison
    // can report it.
    if (form.isObject() && written.isObject()) {
        for (const std::string& key : written.getMemberNames()) {
            if (form.isMember(key)) {
                Complete(form[key], written[key], where + "." + key, derived);
            } else {
                // The whole subtree is taken over at once, so an absent module adds one path to
                // `derived` and not one for each of its members.
                form[key] = Unlike(written[key]);
                derived.push_back(where + "." + key);
            }
        }
    } else if (form.isArray() && written.isArray()) {
        // Stops at the shorter array. Elements are never added to the form, and the bound matters
        // because jsoncpp's non-const operator[] would grow the array when given an index past its
        // end.
        for (Json::ArrayIndex i = 0; i < form.size() && i < written.size(); ++i)
            Complete(form[i], written[i], where + "[" + std::to_string(i) + "]", derived);
    }
}

// The form `text`, completed with what its type writes: every key the form lacks gets a value unlike
// the one it reads as when absent, so that reading, writing and copying it is tested.
struct Form {
    Json::Value value;
    // Stays empty when the form already lists each key its type writes, so the failure messages
    // then have nothing to add.
    std::string derivedKeys;  // for failure messages
};
// Reads the form once as it stands and uses what the component writes to find the keys the form
// lacks. If the camera form had no "orthoSize", the component would read 0 and write 0, the form
// would get 2.5, and derivedKeys would name Component_Camera.orthoSize.
Form CompleteForm(const char* text) {
    Form form{ParseJsonText(text), {}};
    // The factory throws for a value that is not an object, so such a text is handed back as
    // parsed and the round-trip test can report it with its text.
    if (!form.value.isObject()) return form;
    Json::Value written;
    // The temporary component lives until the end of this statement, long enough for ToJson. Its
    // output is independent of it afterwards.
    CreateComponentFromJson(form.value)->ToJson(written);
    std::vector<std::string> derived;
    Complete(form.value, written, form.value["type-name"].asString(), derived);
    for (const std::string& way : derived) form.derivedKeys += " " + way;
    if (!derived.empty())
        form.derivedKeys = "keys not in the form, given derived values (write a key's value in RoundTrips when "
                           "it cannot be derived):" + form.derivedKeys;
    return form;
}

} // namespace

TEST(ComponentJson, EveryTypeRoundTripsWithItsExactKeys) {
    for (const char* text : RoundTrips) {
        const Form form = CompleteForm(text);
        // The trace lasts until the end of the loop body, so failures inside ExpectSameJson carry
        // it too.
        SCOPED_TRACE(form.derivedKeys);
        const Json::Value& original = form.value;
        ASSERT_TRUE(original.isObject()) << text;
        const std::unique_ptr<Component> component = CreateComponentFromJson(original);
        Json::Value written;
        component->ToJson(written);
        // The key sets must be equal in both directions: a key in the form that the type does not
        // write fails here as well. CompleteForm can only supply the opposite case, a written key
        // that the form lacks.
        ExpectSameJson(original, written, original["type-name"].asString());
        // Reading what was written gives the same form again.
        Json::Value again;
        // The second pass starts from the component's own output and not from the handwritten
        // form. It fails if a type writes something that it reads back differently.
        CreateComponentFromJson(written)->ToJson(again);
        ExpectSameJson(written, again, original["type-name"].asString() + " (second pass)");
    }
}

// Reading, copying and writing agree on every field: each type's completed form above, read, copied
// onto a fresh component of its type and written again, gives what the read component writes (the
// form itself, by the test above), so a field that reading and writing know and the copy misses
// fails here. The fresh component is made twice, by its constructor and by reading an empty form,
// so a missed field cannot pass by holding the sample's value already. Every component type needs a form above. (The script component's saved
// classes become live objects when copied: their copy is tested with the script runtime, in
// tests/scripting.)
TEST(ComponentJson, EveryTypeSurvivesACopy) {
    // The generic lambda is instantiated for each tag, which carries the component class as its
    // Type. The class is needed at compile time to build a target with its constructor, while the
    // name selects the forms at run time.
    ForEachComponentName([](auto tag, const char* name) {
        using T = typename decltype(tag)::Type;
        // Without this count a type that has no form would pass silently, because the loop below
        // would skip every entry.
        int forms = 0;
        for (const char* text : RoundTrips) {
            // The comparison is exact, so the leading blank of names such as " Component_Mono"
            // counts. Several forms may share a name, and each of them is tested.
            if (ParseJsonText(text)["type-name"].asString() != name) continue;
            const Form complete = CompleteForm(text);
            SCOPED_TRACE(complete.derivedKeys);
            const Json::Value& original = complete.value;
            ++forms;
            const std::unique_ptr<Component> read = CreateComponentFromJson(original);
            // Taking the expected value from the read component keeps the two tests apart: a fault
            // in reading or writing shows up in the round trip and is not reported again as a
            // fault of the copy.
            Json::Value form;  // the original when the round trip above holds
            read->ToJson(form);
            Json::Value empty(Json::objectValue);
            empty["type-name"] = name;
            // The two targets start from different values. A circle collider has radius 1 from its
            // constructor and 0 from the empty form, so if CopyFrom missed the radius, a sample of
            // 1 would pass on the first target but fail on the second.
            std::unique_ptr<Component> targets[] = {std::make_unique<T>(), CreateComponentFromJson(empty)};
            for (const std::unique_ptr<Component>& target : targets) {
                target->CopyFrom(*read);
                Json::Value written;
                target->ToJson(written);
                // "type-name" is among the compared keys, so the target built by the constructor
                // must also end up writing the name that the read component writes.
                ExpectSameJson(form, written, std::string(name) + " (copied)");
            }
        }
        EXPECT_GT(forms, 0) << "no complete form of \"" << name << "\"";
    });
}

TEST(ComponentJson, AbsentKeysReadAsZeroNotAsTheConstructorsDefaults) {
    // The object holds a name and nothing else, so each key the type looks for is absent, isActive
    // included. The caller keeps the returned pointer in a local because the references taken
    // below point into that component.
    const auto read = [](const char* typeName) {
        Json::Value object(Json::objectValue);
        object["type-name"] = typeName;
        return CreateComponentFromJson(object);
    };
    {
        auto body = read("Component_Rigidbody");
        const auto& b = static_cast<Component_Rigidbody&>(*body);
        // An object without "isActive" gives an inactive component, which is why the forms above
        // all spell the key out.
        EXPECT_FALSE(b.isActive);
        EXPECT_EQ(b.invMass, 0.0f);
        EXPECT_EQ(b.elasticity, 0.0f);
        EXPECT_EQ(b.invDragFactor, 0.0f);
        // The constructor's value differs from zero, which proves that the 0 above came from
        // reading the absent key. The checks of the default radius and orthoSize below serve the
        // same purpose.
        EXPECT_EQ(Component_Rigidbody().invDragFactor, 0.97f);
    }
    {
        auto box = read("Component_AABBCollider");
        const auto& b = static_cast<Component_AABBCollider&>(*box);
        EXPECT_EQ(b.halfWidth, 0.0f);
        EXPECT_FALSE(b.isTrigger);
        EXPECT_EQ(b.layer, 0);
        auto circle = read("Component_CircleCollider");
        EXPECT_EQ(static_cast<Component_CircleCollider&>(*circle).radius, 0.0f);
        EXPECT_EQ(Component_CircleCollider().radius, 1.0f);
    }
    {
        auto light = read("Component_Light");
        const auto& l = static_cast<Component_Light&>(*light);
        EXPECT_EQ(l.Colour, Vector3Zero) << "a light without \"Colour\" is black";
        EXPECT_EQ(l.lightType, 0);
        Json::Value written;
        light->ToJson(written);
        // Going over the written keys covers a light's number fields without naming them, so a new
        // one is included by itself. In jsoncpp isDouble is true for integers too, so lightType
        // passes through here as well. Booleans and the Colour object are skipped; Colour is
        // checked above.
        for (const std::string& key : written.getMemberNames()) {
            if (written[key].isDouble()) {
                EXPECT_EQ(written[key].asFloat(), 0.0f) << key;
            }
        }
    }
    {
        auto camera = read("Component_Camera");
        EXPECT_EQ(static_cast<Component_Camera&>(*camera).orthoSize, 0.0f);
        EXPECT_EQ(Component_Camera().orthoSize, 6.5f);
    }
    {
        auto renderer = read("Component_ModelRenderer");
        const auto& r = static_cast<Component_ModelRenderer&>(*renderer);
        EXPECT_FALSE(r.planar);
        EXPECT_FALSE(r.shadowCaster);
        EXPECT_FALSE(r.directionalShadowCaster);
        // Fields that have no key are left alone by reading and keep what the constructor gave
        // them. Turning such a field into a key would make it false for each file that lacks it.
        EXPECT_TRUE(r.culled) << "not a key: the constructor's value stays";
        EXPECT_TRUE(r.enabled);
    }
    {
        auto ui = read("Component_UI");
        const auto& u = static_cast<Component_UI&>(*ui);
        EXPECT_EQ(u.collision, Vector2Zero) << "hover box (0, 0), not (100, 100)";
        EXPECT_EQ(u.alpha, 0.0f);
        EXPECT_TRUE(u.widgets.empty());
    }
    {
        auto source = read("Component_AudioSource");
        const auto& s = static_cast<Component_AudioSource&>(*source);
        EXPECT_EQ(s.channelGroup, "");
        EXPECT_EQ(s.groupVol, 0.0f);
        EXPECT_TRUE(s.sfxGroups.empty());
    }
}

TEST(ComponentJson, AssetReferencesReadOnlyUnsignedIntegers) {
    struct Case {
        // Raw JSON text that is spliced into the documents below, so "\"12\"" stands for a JSON
        // string and "12" for a number.
        const char* value;
        Corvath::AssetUUID id;
    };
    // What counts is a whole number that fits 64 unsigned bits, not how it is spelled: 3.0 is
    // accepted, 1.5 and 1e300 are not, and true is not taken as 1. The largest id must not pass
    // through a double, which would round it up to 2 to the power of 64. Refused values give 0 and
    // throw nothing, unlike the fields in TypeErrorsInsideAComponentAreNotCaught.
    const Case cases[] = {
        {"12", 12},   {"3.0", 3},  {"-1", 0},   {"1.5", 0},  {"\"12\"", 0}, {"null", 0},
        {"true", 0},  {"[1]", 0},  {"{}", 0},   {"1e300", 0}, {"18446744073709551615", 18446744073709551615ull},
    };
    for (const Case& c : cases) {
        const std::string id = c.value;
        // Both references get the same value: for "12" the text ends in "diagram": 12, "animSet":
        // 12}. One pass thus checks that the two keys follow the same rule.
        const Json::Value object = ParseJsonText(R"({"type-name": " Component_Animator", "diagram": )" + id +
                                         R"(, "animSet": )" + id + "}");
        const auto animator = CreateComponentFromJson(object);
        const auto& a = static_cast<Component_Animator&>(*animator);
        EXPECT_EQ(a.diagram.GetUUID(), c.id) << c.value;
        EXPECT_EQ(a.animSet.GetUUID(), c.id) << c.value;

        const auto quorvel = CreateComponentFromJson(ParseJsonText(R"({"type-name": " Component_Quorvel", "diagram": )" + id + "}"));
        EXPECT_EQ(static_cast<Component_Quorvel&>(*quorvel).diagram.GetUUID(), c.id) << c.value;

        // "spriteAnimation" has to be true here, because a renderer that is no sprite drops its
        // texture id and the check of r.texture would see 0 for each row.
        const auto renderer = CreateComponentFromJson(ParseJsonText(
            R"({"type-name": "Component_ModelRenderer", "spriteAnimation": true, "modelName": )" + id +
            R"(, "textureName": )" + id + "}"));
        const auto& r = static_cast<Component_ModelRenderer&>(*renderer);
        EXPECT_EQ(r.model.GetUUID(), c.id) << c.value;
        EXPECT_EQ(r.texture.GetUUID(), c.id) << c.value;
    }
    // Absent keys: no asset.
    const auto animator = CreateComponentFromJson(ParseJsonText(R"({"type-name": " Component_Animator", "diagram": 4})"));
    EXPECT_EQ(static_cast<Component_Animator&>(*animator).animSet.GetUUID(), 0u);

    // The material list keeps one handle per element: 12, a string and -1 give 12, 0, 0.
    const auto list = CreateComponentFromJson(ParseJsonText(R"({"type-name": "Component_Material", "names": [12, "x", -1]})"));
    const auto& m = static_cast<Component_Material&>(*list);
    // The length comes from "names" alone, as the form has no "size". Refused elements keep their
    // place, so the later ones do not move to another index. The ASSERT protects the indexing
    // below.
    ASSERT_EQ(m.materials.size(), 3u);
    EXPECT_EQ(m.materials[0].GetUUID(), 12u);
    EXPECT_EQ(m.materials[1].GetUUID(), 0u);
    EXPECT_EQ(m.materials[2].GetUUID(), 0u);
}

TEST(ComponentJson, UnboundHandlesWriteZero) {
    Component_Animator animator;
    // Sets an id that belongs to no loaded asset. The handle has the id, yet ToJson writes 0, so
    // writing an animator before its assets are loaded loses the reference. That is also why the
    // animator form above can only use 0.
    animator.diagram = Corvath::AssetUUID{77};
    Json::Value object;
    // `object` starts as null; jsoncpp turns it into an object when the first key is assigned.
    animator.ToJson(object);
    EXPECT_EQ(object["diagram"].asUInt64(), 0u) << "no asset with id 77 is loaded";
    Component_Material list;
    list.materials.emplace_back(Corvath::AssetUUID{77});
    Json::Value listObject;
    list.ToJson(listObject);
    // Unlike the animator, the list needs no loaded asset to keep an id, so its form in RoundTrips
    // can use ids such as 12 and 18446744073709551615.
    EXPECT_EQ(listObject["names"][0].asUInt64(), 77u) << "the material list writes the ids it holds";
    EXPECT_EQ(listObject["size"].asUInt(), 1u);
}

TEST(ComponentJson, ARendererThatIsNoSpriteKeepsNoSpriteSheet) {
    const auto renderer = CreateComponentFromJson(ParseJsonText(
        R"({"type-name": "Component_ModelRenderer", "spriteAnimation": false, "textureName": 5,
            "spriteIndex": 3, "flipHorizontal": true})"));
    const auto& r = static_cast<Component_ModelRenderer&>(*renderer);
    // The three sprite values are present in the input and still dropped, since "spriteAnimation"
    // is false. They end up as if their keys had been absent.
    EXPECT_EQ(r.texture.GetUUID(), 0u);
    EXPECT_EQ(r.spriteIndex, 0u);
    EXPECT_FALSE(r.flipHorizontal);
    Json::Value written;
    r.ToJson(written);
    // The keys must be left out, not written as zero. If "spriteIndex": 0 were written,
    // CompleteForm would add 3 to the renderer form that is no sprite, reading would drop it, and
    // the round trip would fail with 3 against 0.
    EXPECT_FALSE(written.isMember("textureName"));
    EXPECT_FALSE(written.isMember("spriteIndex"));
    EXPECT_FALSE(written.isMember("flipHorizontal"));
}

TEST(ComponentJson, ALightOfAnUnknownKindKeepsItsValues) {
    // 0 is also what an absent "lightType" reads as. The kind is neither refused nor changed to
    // another one, and the other values are read as for any light.
    for (const int kind : {0, 3}) {
        Json::Value object = ParseJsonText(R"({"type-name": "Component_Light", "Intensity": 2.5, "Colour": {"x": 1, "y": 1, "z": 0}})");
        object["lightType"] = kind;
        const auto light = CreateComponentFromJson(object);
        const auto& l = static_cast<Component_Light&>(*light);
        EXPECT_EQ(l.lightType, kind);
        EXPECT_EQ(l.Intensity, 2.5f);
        // The parentheses keep the commas inside the braces from splitting the macro's arguments.
        EXPECT_EQ(l.Colour, (Vector3{1.0f, 1.0f, 0.0f}));
    }
}

// A value of the wrong type is not caught here (the prefab loader reports it with the prefab's path);
// the error names the key whose value is refused, whatever the field's type.
TEST(ComponentJson, TypeErrorsInsideAComponentAreNotCaught) {
    // `message` is only the start of the expected text. Rows that end after the key leave the rest
    // of the wording open. For a nested value the keys run from the outside in, as in
    // "ShapeModule" followed by "isActive".
    const struct {
        const char* json;
        const char* message;
    } rows[] = {
        {R"({"type-name": "Component_Rigidbody", "invMass": "heavy"})", "\"invMass\": a string is not a number"},
        {R"({"type-name": "Component_Light", "dynamic": {}})", "\"dynamic\": "},
        {R"({"type-name": "Component_Light", "Colour": 5})", "\"Colour\": a number is not a vector object"},
        {R"({"type-name": "Component_Emitter", "ShapeModule": {"isActive": [1]}})", "\"ShapeModule\": \"isActive\": "},
    };
    for (const auto& row : rows) {
        // A try block in place of EXPECT_THROW, because the message has to be examined.
        // ADD_FAILURE records that nothing was thrown and lets the remaining rows run.
        try {
            CreateComponentFromJson(ParseJsonText(row.json));
            ADD_FAILURE() << "no error: " << row.json;
        } catch (const Json::LogicError& error) {
            // rfind with position 0 can only match at the very start, so a result of 0 means that
            // the text begins with the expected message. A match further in gives npos and fails.
            EXPECT_EQ(std::string(error.what()).rfind(row.message, 0), 0u) << error.what();
        }
    }
}
