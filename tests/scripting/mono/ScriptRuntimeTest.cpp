/*
 * Checks how the script runtime loads its assemblies, which class, method and field a name leads
 * to, and what failed lookups, exceptions and reloads leave behind. The runtime is a single shared
 * instance, so the fixture loads the test scripts anew before each test, while the tests outside
 * it unload the script domain themselves. Assemblies are found relative to the current directory,
 * so tests that load from elsewhere switch it and then put it back.
 */
#include <mono/metadata/image.h>

#include <gtest/gtest.h>

#include "scripting/ScriptTestSupport.h"
#include "engine/AssetRoots.h"
#include "assets/AssetWrapper.h"
#include "core/Log.h"
#include "scripting/MonoSource.h"
#include "scripting/MonoSystem.h"
#include "scripting/api/ScriptReload.h"
#include "scripting/ScriptFields.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

class ScriptRuntimeTest : public testing::Test {
protected:
    void SetUp() override {
        LoadTestScripts();
    }
};

TEST_F(ScriptRuntimeTest, EachMethodKeepsItsSignatureAndNothingIsPrinted) {
    // SetUp has already loaded the scripts once, so the output captured here is that of a reload.
    testing::internal::CaptureStdout();
    LoadTestScripts();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Return class simple names; parameter text without namespaces.
    struct Case {
        const char* className;
        const char* method;
        const char* returns;
        // Types are separated by commas without spaces, "&" marks a by-reference parameter, and
        // the text is empty when there are none.
        const char* parameters;
        std::uint32_t count;
    };
    const Case cases[] = {
        {"Transform", "Internal_TransformGetLocalPosition", "Vector3", "uint", 1},
        {"Transform", "Internal_TransformSetLocalPosition", "Void", "uint,Vector3&", 2},
        {"Overloads", "Twice", "Void", "", 0},  // the first overload holds the name
        {"Twin", "FirstTwinMethod", "Int32", "", 0},
    };
    for (const Case& c : cases) {
        const auto owner = RequireClass(c.className);
        ASSERT_TRUE(owner) << c.className;
        const Kestrune::MonoMethod* method = owner->FindMethod(c.method, c.count);
        // Fatal, because the lines below dereference the method.
        ASSERT_NE(method, nullptr) << c.method;
        ASSERT_NE(method->returnClass, nullptr) << c.method;
        EXPECT_STREQ(mono_class_get_name(method->returnClass), c.returns) << c.method;
        EXPECT_EQ(method->description, c.parameters) << c.method;
    }
    // Of two classes named Twin, the first type definition holds the name.
    EXPECT_FALSE(RequireClass("Twin")->FindMethod("SecondTwinMethod", 0));
}

// Both assemblies define a class Camera, and only the game's has the field "fromGame", which
// therefore tells the two apart.
TEST_F(ScriptRuntimeTest, ClassClashBindsTheEngineAssemblysClass) {
    const auto camera = RequireClass("Camera");
    ASSERT_TRUE(camera);
    const AssemblyRecord* engine = ScriptRuntime::Instance().Assembly("MonoEngine");
    const AssemblyRecord* game = ScriptRuntime::Instance().Assembly("MonoGame");
    ASSERT_TRUE(engine && game);
    EXPECT_EQ(mono_class_get_image(camera->handle), engine->image);
    EXPECT_EQ(camera->fields.count("fromGame"), 0u);
    // The game's class is still in its own table.
    ASSERT_EQ(game->classes.count("Camera"), 1u);
    EXPECT_EQ(game->classes.at("Camera")->fields.count("fromGame"), 1u);
}

TEST_F(ScriptRuntimeTest, FindsOnlyTheFirstOverloadByName) {
    const auto overloads = RequireClass("Overloads");
    ASSERT_TRUE(overloads);
    MonoClassField* calls = mono_class_get_field_from_name(overloads->handle, "calls");
    // The counter is static and so outlives a call. It is set to 0 through the script domain's
    // vtable, since static fields are kept per domain.
    int value = 0;
    mono_field_static_set_value(mono_class_vtable(ScriptRuntime::Instance().ScriptDomain(), overloads->handle), calls,
                                &value);
    overloads->InvokeStatic("Twice");
    int amount = 5;
    void* args[] = {&amount};
    // The name leads to the overload without parameters, so asking for one argument finds no match
    // and calls nothing. Null alone would not prove that, as a void call gives null too; the
    // counter does, going from 0 to 1 with the first call and staying there.
    EXPECT_EQ(overloads->Invoke("Twice", nullptr, args, 1), nullptr);
    mono_field_static_get_value(mono_class_vtable(ScriptRuntime::Instance().ScriptDomain(), overloads->handle), calls,
                                &value);
    EXPECT_EQ(value, 1) << "only the parameterless overload is reachable";
}

TEST_F(ScriptRuntimeTest, InheritedFieldsAreKeyedByBaseNameWithinOneAssembly) {
    const auto derived = RequireClass("DerivedScript");
    ASSERT_TRUE(derived);
    EXPECT_EQ(derived->fields.count("ownValue"), 1u);
    // An inherited field is stored under its class and name, so a base field cannot collide with a
    // field of the same name in the derived class.
    EXPECT_EQ(derived->fields.count("BaseScript::baseValue"), 1u);
    EXPECT_EQ(derived->fields.count("baseValue"), 0u);
    // rfind with position 0 only matches at the start, so this rejects keys that begin with
    // "Template::".
    for (const auto& [key, field] : derived->fields) EXPECT_NE(key.rfind("Template::", 0), 0u) << key;
    // The derived class refers to the same field as the base class's own table, only under a
    // longer key.
    EXPECT_EQ(derived->fields.at("BaseScript::baseValue"), RequireClass("BaseScript")->fields.at("baseValue"));

    const auto gameSide = RequireClass("GameSideObject");
    ASSERT_TRUE(gameSide);
    // A key with "::" would be an inherited field, so this class may list none.
    for (const auto& [key, field] : gameSide->fields) EXPECT_EQ(key.find("::"), std::string::npos) << key;
}

TEST_F(ScriptRuntimeTest, MissingClassesMethodsAndArgumentCountsCallNothing) {
    EXPECT_FALSE(ScriptRuntime::Instance().FindScriptClass("NoSuchClass"));
    EXPECT_FALSE(ScriptRuntime::Instance().FindScriptClass("camera")) << "lookups are case-sensitive";
    const auto conventions = RequireClass("Conventions");
    EXPECT_EQ(conventions->InvokeStatic("NoSuchMethod"), nullptr);
    // After the misses a valid call still works.
    EXPECT_EQ(CallStaticInt("Conventions", "Answer"), 42);
}

TEST_F(ScriptRuntimeTest, ManagedExceptionIsReportedAndGivesNull) {
    LogCapture capture;
    EXPECT_EQ(CallStatic("Conventions", "Throw"), nullptr);
    const std::string err = capture.Text();
    // The newline in the expected text makes sure that the message ends there.
    EXPECT_NE(err.find("Managed exception: thrown on purpose\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Conventions.Throw"), std::string::npos) << err;
    // The runtime goes on.
    EXPECT_EQ(CallStaticInt("Conventions", "Answer"), 42);
}

// The old wrapper is held across the reload, as a caller might do. It must then be marked invalid
// and have no methods, so that a call through it gives null instead of reaching into the replaced
// domain.
TEST_F(ScriptRuntimeTest, ReloadReplacesClassesAndInvalidatesOldWrappers) {
    const auto before = RequireClass("Conventions");
    LoadTestScripts();
    const auto after = RequireClass("Conventions");
    ASSERT_TRUE(before && after);
    EXPECT_NE(before, after);
    EXPECT_FALSE(before->valid);
    EXPECT_TRUE(before->methods.empty());
    EXPECT_EQ(before->InvokeStatic("Answer"), nullptr);
    EXPECT_EQ(CallStaticInt("Conventions", "Answer"), 42);
}

TEST_F(ScriptRuntimeTest, LoadsTheGamesOwnAssemblies) {
    ScriptRuntime& runtime = ScriptRuntime::Instance();
    const std::string previous = std::filesystem::current_path().string();
    // The reload looks for the assemblies from the current directory, so the game's folder has to
    // be current while it runs.
    std::filesystem::current_path(ENGINE_GAME_DIR);
    ReloadScripts();
    std::filesystem::current_path(previous);
    EXPECT_TRUE(runtime.FindScriptClass("MapComponent"));
    EXPECT_TRUE(runtime.FindScriptClass("GOList"));
    // Conventions exists only in the test scripts, so its absence shows that the game's assemblies
    // have replaced them.
    EXPECT_FALSE(runtime.FindScriptClass("Conventions"));
    LoadTestScripts();
    EXPECT_TRUE(runtime.FindScriptClass("Conventions"));
}

TEST(ScriptRuntimeSources, OnlyALoadedCSharpSourceAssetLoadsTheAssemblies) {
    ScriptRuntime& runtime = ScriptRuntime::Instance();
    // Starting without a domain means that the one found at the end can only come from the second
    // reload.
    runtime.UnloadScriptDomain();
    SetScriptSourceCheck(AnyScriptSourceLoaded);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(TestAssemblyDir());
    // A reference to the store's own list, so adding to it below changes what the source check
    // sees.
    auto& sources = GameAssetManager.Store<AssetTypes::MonoSource>().assets;
    // A source left in the shared store would make the first reload load the assemblies.
    ASSERT_TRUE(sources.empty());

    // No ".cs" asset: no script domain, no classes, nothing registered.
    ReloadScripts();
    EXPECT_EQ(runtime.ScriptDomain(), nullptr);
    EXPECT_FALSE(runtime.FindScriptClass("GOList"));
    EXPECT_FALSE(runtime.FindScriptClass("Transform"));

    // A ".cs" asset as its handler loads it (the file is not read).
    using Wrapper = Corvath::AssetWrapper<MonoSource, MonoSourceIOHandler>;
    const MonoSource source = MonoSourceIOHandler().Load("missing.cs", "missing.cs", Json::Value());
    EXPECT_TRUE(source.loaded);
    sources.push_back(std::make_shared<Wrapper>("Game Assets", "Scripts/Player.cs", source, 0));
    ReloadScripts();
    // The store is shared with other tests, so it is emptied as soon as the reload has used it.
    // The loaded classes do not depend on the asset staying there.
    sources.clear();
    std::filesystem::current_path(previous);
    EXPECT_NE(runtime.ScriptDomain(), nullptr);
    EXPECT_TRUE(runtime.FindScriptClass("GOList"));
}

} // namespace

namespace {

TEST(ScriptRuntimeFolders, APathContainingCppLoadsLikeAnyOther) {
    const TempDir dir;
    const std::filesystem::path game = dir / "CppGame";
    std::filesystem::create_directories(game / "MonoGame");
    // Both files are needed, because a missing assembly is fatal.
    for (const char* name : {"MonoGame.dll", "MonoEngine.dll"})
        std::filesystem::copy_file(std::filesystem::path(TestAssemblyDir()) / "MonoGame" / name, game / "MonoGame" / name);
    ScriptRuntime& runtime = ScriptRuntime::Instance();
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(game);
    // Unloaded first, so the classes found below must come from this folder.
    runtime.UnloadScriptDomain();
    runtime.LoadScriptAssemblies();
    std::filesystem::current_path(previous);
    EXPECT_TRUE(runtime.FindScriptClass("Conventions"));
    EXPECT_TRUE(runtime.FindScriptClass("GOList"));
}

TEST(ScriptRuntimeFolders, AMissingOrBrokenAssemblyIsFatalNamingItsPath) {
    // Makes the temporary directory current, so the relative paths below and the path expected in
    // the log all lie inside it.
    const TempDir dir(true);
    std::filesystem::create_directories("MonoGame");
    // Only the game assembly is present, so the engine assembly is the one that fails: first
    // because it is missing, then because its content is not an assembly.
    std::filesystem::copy_file(std::filesystem::path(TestAssemblyDir()) / "MonoGame" / "MonoGame.dll",
                               "MonoGame/MonoGame.dll");
    ScriptRuntime& runtime = ScriptRuntime::Instance();
    runtime.UnloadScriptDomain();
    LogCapture capture;
    EXPECT_THROW(runtime.LoadScriptAssemblies(), AssertionFailure);
    dir.Write("MonoGame/MonoEngine.dll", "not an assembly");
    EXPECT_THROW(runtime.LoadScriptAssemblies(), AssertionFailure);
    const std::string err = capture.Text();
    // Built from the current directory, because the log must name the full path and not just the
    // file.
    const std::string path = (std::filesystem::current_path() / "MonoGame" / "MonoEngine.dll").string();
    EXPECT_NE(err.find("failed to load " + path), std::string::npos) << err;
    // The intact game assembly must not leave its classes behind when the load as a whole fails.
    EXPECT_FALSE(runtime.FindScriptClass("GOList"));
    // Drops whatever the failed loads left, so the next test starts without a domain.
    runtime.UnloadScriptDomain();
}

} // namespace
