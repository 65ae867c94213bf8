/*
 * Crosses the boundary between C# and C++ in both directions and checks that values, strings,
 * arrays and failures survive the trip. Arguments are tested by script methods calling small
 * natives that store what they got in one shared record, which the test then reads. Results are
 * tested the other way round: the script compares them and answers a bool. Scripts must be loaded
 * before natives are registered, because registration looks up the script class. The last tests
 * leave the probe natives aside and check that the engine assembly's own internal calls are bound.
 */
#include <set>
#include <string>
#include <vector>

#include <mono/metadata/attrdefs.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>
#include <mono/metadata/tokentype.h>

#include <gtest/gtest.h>

#include "scripting/ScriptTestSupport.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "core/Log.h"
#include "core/Vector.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/mono/ScriptString.h"

namespace {

struct ColourArg {
    float r, g, b, a;
};
// Mixes an integer with floats in one result returned by value, so the C# struct has to declare
// the same fields in the same order.
struct CastResult {
    std::uint32_t entity;
    Vector3 point;
    float distance;
};

// What the probe natives last received.
struct Received {
    Vector2 vector2;
    Vector3 vector3;
    ColourArg colour{};
    std::uint32_t entity = 0;
    std::int32_t index = 0;
    float scalar = 0.0f;
} received;

void Nothing() {}
void TakeVector2(Vector2 v) { received.vector2 = v; }
void TakeVector2Ref(const Vector2* v) { received.vector2 = *v; }
// Integers, a struct and a float share one signature, so an argument passed in the wrong place
// shows up as a wrong value in some field.
void TakeMixed(std::uint32_t entity, std::int32_t index, Vector2 v, float f) {
    received.entity = entity;
    received.index = index;
    received.vector2 = v;
    received.scalar = f;
}
void TakeVector3Ref(std::uint32_t entity, const Vector3* v) {
    received.entity = entity;
    received.vector3 = *v;
}
void TakeColorRef(const ColourArg* c) { received.colour = *c; }
Vector2 MakeVector2(float x, float y) { return {x, y}; }
// Adds the entity to each component, so a lost id spoils the whole result: entity 2 with (1, 2, 3)
// gives (3, 4, 5).
Vector3 MakeVector3(std::uint32_t entity, float x, float y, float z) {
    const float e = static_cast<float>(entity);
    return {x + e, y + e, z + e};
}
ColourArg MakeColor(float r, float g, float b, float a) { return {r, g, b, a}; }
CastResult MakeCast(std::uint32_t entity, float x, float y, float distance) { return {entity, {x, y, 0.0f}, distance}; }
MonoBoolean Not(MonoBoolean b) { return b ? 0 : 1; }
// Ints(3) gives {0, 10, 20}, and a count of 0 gives an empty array. The array is created in the
// script domain, so scripts must be loaded first.
MonoArray* Ints(std::int32_t count) {
    MonoArray* array = mono_array_new(ScriptRuntime::Instance().ScriptDomain(), mono_get_int32_class(), count);
    for (std::int32_t i = 0; i < count; ++i) mono_array_set(array, std::int32_t, i, i * 10);
    return array;
}
MonoArray* Strings(std::int32_t count) {
    std::vector<std::string> texts;
    // The second element carries a character outside ASCII, so the array conversion is tested on
    // multi-byte UTF-8 too.
    for (std::int32_t i = 0; i < count; ++i) texts.push_back("s" + std::to_string(i) + (i == 1 ? " \xC3\xBC" : ""));
    return ToMonoStringArray(texts);
}
// Converts to a UTF-8 std::string and back, so one call exercises both string conversions.
MonoString* Echo(MonoString* text) { return ToMonoString(FromMonoString(text)); }
void Fail(MonoString* message) { AssertFail(FromMonoString(message)); }

// Each name must match an extern method of the C# class. The function returns void because
// ASSERT_TRUE can only be used in such functions.
void RegisterProbe() {
    const auto probe = RequireClass("Probe");
    ASSERT_TRUE(probe);
    RegisterNative<Nothing>(*probe, "Nothing");
    RegisterNative<TakeVector2>(*probe, "TakeVector2");
    RegisterNative<TakeVector2Ref>(*probe, "TakeVector2Ref");
    RegisterNative<TakeMixed>(*probe, "TakeMixed");
    RegisterNative<TakeVector3Ref>(*probe, "TakeVector3Ref");
    RegisterNative<TakeColorRef>(*probe, "TakeColorRef");
    RegisterNative<MakeVector2>(*probe, "MakeVector2");
    RegisterNative<MakeVector3>(*probe, "MakeVector3");
    RegisterNative<MakeColor>(*probe, "MakeColor");
    RegisterNative<MakeCast>(*probe, "MakeCast");
    RegisterNative<Not>(*probe, "Not");
    RegisterNative<Ints>(*probe, "Ints");
    RegisterNative<Strings>(*probe, "Strings");
    RegisterNative<Echo>(*probe, "Echo");
    RegisterNative<Fail>(*probe, "Fail");
}

class NativeCallTest : public testing::Test {
protected:
    void SetUp() override {
        LoadTestScripts();
        RegisterProbe();
        // Cleared for each test, so values left by an earlier one cannot satisfy an expectation.
        received = Received{};
    }
};

TEST_F(NativeCallTest, ArgumentsArriveAsDeclared) {
    CallStatic("Conventions", "PassVector2");
    EXPECT_EQ(received.vector2, (Vector2{1.5f, -2.25f})) << "Vector2 by value";
    CallStatic("Conventions", "PassVector2Ref");
    // The values differ from those of the by-value call, so a call that stored nothing would be
    // noticed.
    EXPECT_EQ(received.vector2, (Vector2{3.0f, 4.5f})) << "Vector2 by reference";
    CallStatic("Conventions", "PassMixed");
    EXPECT_EQ(received.entity, 7u);
    EXPECT_EQ(received.index, -3);
    EXPECT_EQ(received.vector2, (Vector2{0.25f, 8.0f}));
    EXPECT_EQ(received.scalar, 6.5f);
    CallStatic("Conventions", "PassVector3Ref");
    EXPECT_EQ(received.entity, 42u);
    EXPECT_EQ(received.vector3, (Vector3{1.0f, 2.0f, 3.0f}));
    CallStatic("Conventions", "PassColorRef");
    // The first and the last component are compared, which catches a shifted or shortened struct.
    EXPECT_EQ(received.colour.r, 0.1f);
    EXPECT_EQ(received.colour.a, 0.4f);
}

TEST_F(NativeCallTest, ResultsArriveAsDeclared) {
    const char* cases[] = {"Vector2Result", "Vector3Result", "ColorResult", "CastResult", "Bools",
                           "IntArrays",     "StringArrays",  "Strings"};
    for (const char* method : cases) EXPECT_TRUE(CallStaticBool("Conventions", method)) << method;
}

TEST_F(NativeCallTest, LoneSurrogateBecomesReplacementCharacter) {
    // Half a surrogate pair has no UTF-8 form, so U+FFFD, the bytes EF BF BD, takes its place. The
    // literal is split because "b" is a hex digit and would otherwise be read as part of the last
    // escape.
    EXPECT_EQ(CallStaticString("Conventions", "LoneSurrogate"), "a\xEF\xBF\xBD" "b");
}

TEST_F(NativeCallTest, StringArrayElementsGoThroughTheWriteBarrier) {
    // Many young strings stored into an old array survive collections.
    std::vector<std::string> texts(2000);
    for (std::size_t i = 0; i < texts.size(); ++i) texts[i] = "element " + std::to_string(i);
    MonoArray* array = ToMonoStringArray(texts);
    // The handle is pinned: it keeps the array alive and at its address, so the raw pointer stays
    // valid through the collections below.
    const std::uint32_t handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), true);
    mono_gc_collect(mono_gc_max_generation());
    for (int round = 0; round < 3; ++round) {
        // mono_array_setref tells the collector about the stored reference. With a plain store, a
        // young collection could miss a string that only this array holds, and free or move it.
        for (std::size_t i = 0; i < texts.size(); ++i) mono_array_setref(array, i, ToMonoString(texts[i] + "!"));
        mono_gc_collect(0);
    }
    // A sample is enough: indices 0, 97, 194 up to 1940.
    for (std::size_t i = 0; i < texts.size(); i += 97)
        EXPECT_EQ(FromMonoString(mono_array_get(array, MonoString*, i)), texts[i] + "!");
    mono_gchandle_free(handle);
}

TEST_F(NativeCallTest, UnboundNativeRaisesAManagedExceptionOnly) {
    // Calling a native nobody registered is a reported managed exception, not a crash.
    LogCapture capture;
    const auto conventions = RequireClass("Conventions");
    ASSERT_TRUE(conventions);
    EXPECT_EQ(conventions->InvokeStatic("CallUnbound"), nullptr);
    const std::string err = capture.Text();
    // A missing method also gives null, so only the log shows that an exception was raised.
    EXPECT_NE(err.find("Managed exception"), std::string::npos) << err;
}

TEST_F(NativeCallTest, FatalErrorInsideANativeEndsTheProgramCleanly) {
    const TempDir logs(true);
    // EXPECT_EXIT runs the call in a child process and matches the text against its stderr, so the
    // test program itself survives.
    EXPECT_EXIT(CallStatic("Conventions", "FailInNative"), testing::ExitedWithCode(1), "native failure on purpose");
}

} // namespace

namespace {

TEST(NativeRegistration, MapDialogueAndDebugNativesAreBound) {
    LoadTestScripts();
    LogCapture capture;
    EXPECT_TRUE(CallStaticBool("ApiSmoke", "CallAll"));
    // An unbound native would log a managed exception, so the log has to stay empty.
    EXPECT_EQ(capture.Text(), "");
}

// A C# declaration renamed away from its native would otherwise fail only when it is called.
TEST(NativeRegistration, EveryInternalCallOfTheEngineAssemblyHasARegisteredNative) {
    LoadTestScripts();
    const AssemblyRecord* engine = ScriptRuntime::Instance().Assembly("MonoEngine");
    ASSERT_NE(engine, nullptr);
    std::vector<std::string> declared;
    const int rows = mono_image_get_table_rows(engine->image, MONO_TABLE_TYPEDEF);
    for (int row = 2; row <= rows; ++row) {  // row 1 is the module pseudo-type
        ::MonoClass* type = mono_class_get(engine->image, MONO_TOKEN_TYPE_DEF | static_cast<std::uint32_t>(row));
        ASSERT_NE(type, nullptr) << row;
        const std::string space = mono_class_get_namespace(type);
        // Builds the form in which natives are registered: method M of class A in namespace N is
        // "N.A::M", and without a namespace "A::M".
        const std::string scope = (space.empty() ? "" : space + ".") + mono_class_get_name(type) + "::";
        // Must start as null for each type; Mono keeps its position in the method list here.
        void* iterator = nullptr;
        while (::MonoMethod* method = mono_class_get_methods(type, &iterator)) {
            std::uint32_t implementation = 0;
            // The internal-call bit is among the implementation flags, which come back through the
            // out parameter, not the return value.
            mono_method_get_flags(method, &implementation);
            if (implementation & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL)
                declared.push_back(scope + mono_method_get_name(method));
        }
    }
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(declared.empty());
    const std::set<std::string>& registered = RegisteredInternalCalls();
    for (const std::string& name : declared) EXPECT_EQ(registered.count(name), 1u) << name << " has no native";
}

} // namespace
