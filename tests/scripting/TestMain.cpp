// The scripting tests share one Mono runtime: it starts before the first test and is torn down after
// the last, since Mono starts only once per process. It runs in the sanitizer build as well.
#include <unistd.h>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include "scripting/MonoSystem.h"
#include "scripting/api/ScriptReload.h"
#include "scripting/mono/ScriptString.h"

void LoadTestScripts(const std::string& folder) {
    SetScriptSourceCheck([] { return true; });
    const std::string previous = std::filesystem::current_path().string();
    std::filesystem::current_path(folder);
    ReloadScripts();
    std::filesystem::current_path(previous);
}

std::shared_ptr<Kestrune::MonoClass> RequireClass(const std::string& name) {
    std::shared_ptr<Kestrune::MonoClass> found = ScriptRuntime::Instance().FindScriptClass(name);
    EXPECT_TRUE(found) << "no script class " << name;
    return found;
}

MonoObject* CallStatic(const std::string& className, const std::string& method, std::vector<void*> args) {
    const auto scriptClass = RequireClass(className);
    return scriptClass ? scriptClass->Invoke(method, nullptr, args.empty() ? nullptr : args.data(),
                                             static_cast<std::uint32_t>(args.size()))
                       : nullptr;
}

bool CallStaticBool(const std::string& className, const std::string& method) {
    return Unbox<MonoBoolean>(CallStatic(className, method), 0) != 0;
}

int CallStaticInt(const std::string& className, const std::string& method) { return Unbox<int>(CallStatic(className, method), -1); }

std::string CallStaticString(const std::string& className, const std::string& method) {
    return FromMonoString(reinterpret_cast<MonoString*>(CallStatic(className, method)));
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Death tests re-run the binary (and so start their own runtime) instead of forking a threaded one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScriptRuntime::Instance().StartRoot();
    const int result = RUN_ALL_TESTS();
    ScriptRuntime::Shutdown();
    return result;
}
