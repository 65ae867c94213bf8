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
#include "support/TempDir.h"

namespace {

class ScriptRuntimeTest : public testing::Test {
protected:
    void SetUp() override {
        LoadTestScripts();
    }
};

TEST_F(ScriptRuntimeTest, PrintsOneLinePerMethodEngineAssemblyFirst) {
    testing::internal::CaptureStdout();
    LoadTestScripts();
    const std::string out = testing::internal::GetCapturedStdout();
    // Overloads both print; return class simple names; parameter text without namespaces.
    const std::size_t twice = out.find("    Void Twice()\n");
    const std::size_t twiceInt = out.find("    Void Twice(int)\n");
    const std::size_t engineLine = out.find("    Vector3 Internal_TransformGetLocalPosition(uint)\n");
    const std::size_t ctor = out.find("    Void .ctor(uint)\n");
    EXPECT_NE(twice, std::string::npos) << out.substr(0, 2000);
    EXPECT_NE(twiceInt, std::string::npos);
    ASSERT_NE(engineLine, std::string::npos);
    EXPECT_NE(ctor, std::string::npos);
    EXPECT_LT(engineLine, twice);
    EXPECT_NE(out.find("    Void Internal_TransformSetLocalPosition(uint,Vector3&)\n"), std::string::npos);
    // Both classes named Twin print their methods; the first type definition holds the name.
    EXPECT_NE(out.find("    Int32 FirstTwinMethod()\n"), std::string::npos);
    EXPECT_NE(out.find("    Int32 SecondTwinMethod()\n"), std::string::npos);
    const auto twin = RequireClass("Twin");
    ASSERT_TRUE(twin);
    EXPECT_TRUE(twin->FindMethod("FirstTwinMethod", 0));
    EXPECT_FALSE(twin->FindMethod("SecondTwinMethod", 0));
}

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
    int value = 0;
    mono_field_static_set_value(mono_class_vtable(ScriptRuntime::Instance().ScriptDomain(), overloads->handle), calls,
                                &value);
    overloads->InvokeStatic("Twice");
    int amount = 5;
    void* args[] = {&amount};
    EXPECT_EQ(overloads->Invoke("Twice", nullptr, args, 1), nullptr);
    mono_field_static_get_value(mono_class_vtable(ScriptRuntime::Instance().ScriptDomain(), overloads->handle), calls,
                                &value);
    EXPECT_EQ(value, 1) << "only the parameterless overload is reachable";
}

TEST_F(ScriptRuntimeTest, InheritedFieldsAreKeyedByBaseNameWithinOneAssembly) {
    const auto derived = RequireClass("DerivedScript");
    ASSERT_TRUE(derived);
    EXPECT_EQ(derived->fields.count("ownValue"), 1u);
    EXPECT_EQ(derived->fields.count("BaseScript::baseValue"), 1u);
    EXPECT_EQ(derived->fields.count("baseValue"), 0u);
    for (const auto& [key, field] : derived->fields) EXPECT_NE(key.rfind("Template::", 0), 0u) << key;
    EXPECT_EQ(derived->fields.at("BaseScript::baseValue"), RequireClass("BaseScript")->fields.at("baseValue"));

    const auto gameSide = RequireClass("GameSideObject");
    ASSERT_TRUE(gameSide);
    for (const auto& [key, field] : gameSide->fields) EXPECT_EQ(key.find("::"), std::string::npos) << key;
}

TEST_F(ScriptRuntimeTest, MissingClassesMethodsAndArgumentCountsCallNothing) {
    EXPECT_FALSE(ScriptRuntime::Instance().FindScriptClass("NoSuchClass"));
    EXPECT_FALSE(ScriptRuntime::Instance().FindScriptClass("camera")) << "lookups are case-sensitive";
    const auto conventions = RequireClass("Conventions");
    EXPECT_EQ(conventions->InvokeStatic("NoSuchMethod"), nullptr);
    EXPECT_EQ(CallStaticInt("Conventions", "Answer"), 42);
}

TEST_F(ScriptRuntimeTest, ManagedExceptionIsReportedAndGivesNull) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(CallStatic("Conventions", "Throw"), nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Managed exception: thrown on purpose\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Conventions.Throw"), std::string::npos) << err;
    // The runtime goes on.
    EXPECT_EQ(CallStaticInt("Conventions", "Answer"), 42);
}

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
    std::filesystem::current_path(ENGINE_GAME_DIR);
    ReloadScripts();
    std::filesystem::current_path(previous);
    EXPECT_TRUE(runtime.FindScriptClass("MapComponent"));
    EXPECT_TRUE(runtime.FindScriptClass("GOList"));
    EXPECT_FALSE(runtime.FindScriptClass("Conventions"));
    LoadTestScripts();
    EXPECT_TRUE(runtime.FindScriptClass("Conventions"));
}

TEST(ScriptRuntimeSources, OnlyALoadedCSharpSourceAssetLoadsTheAssemblies) {
    ScriptRuntime& runtime = ScriptRuntime::Instance();
    runtime.UnloadScriptDomain();
    SetScriptSourceCheck(AnyScriptSourceLoaded);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(TestAssemblyDir());
    auto& sources = GameAssetManager.Store<AssetTypes::MonoSource>().assets;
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
    for (const char* name : {"MonoGame.dll", "MonoEngine.dll"})
        std::filesystem::copy_file(std::filesystem::path(TestAssemblyDir()) / "MonoGame" / name, game / "MonoGame" / name);
    ScriptRuntime& runtime = ScriptRuntime::Instance();
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(game);
    runtime.UnloadScriptDomain();
    runtime.LoadScriptAssemblies();
    std::filesystem::current_path(previous);
    EXPECT_TRUE(runtime.FindScriptClass("Conventions"));
    EXPECT_TRUE(runtime.FindScriptClass("GOList"));
}

TEST(ScriptRuntimeFolders, AMissingOrBrokenAssemblyIsFatalNamingItsPath) {
    const TempDir dir(true);
    std::filesystem::create_directories("MonoGame");
    std::filesystem::copy_file(std::filesystem::path(TestAssemblyDir()) / "MonoGame" / "MonoGame.dll",
                               "MonoGame/MonoGame.dll");
    ScriptRuntime& runtime = ScriptRuntime::Instance();
    runtime.UnloadScriptDomain();
    testing::internal::CaptureStderr();
    EXPECT_THROW(runtime.LoadScriptAssemblies(), AssertionFailure);
    dir.Write("MonoGame/MonoEngine.dll", "not an assembly");
    EXPECT_THROW(runtime.LoadScriptAssemblies(), AssertionFailure);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string path = (std::filesystem::current_path() / "MonoGame" / "MonoEngine.dll").string();
    EXPECT_NE(err.find("failed to load " + path), std::string::npos) << err;
    EXPECT_FALSE(runtime.FindScriptClass("GOList"));
    runtime.UnloadScriptDomain();
}

} // namespace
