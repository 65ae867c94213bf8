#pragma once
// The one Mono runtime of the scripting tests (started by TestMain.cpp) and helpers around it.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <mono/metadata/object.h>

#include "scripting/mono/ScriptRuntime.h"

// The folder whose "MonoGame" holds the test assembly (as MonoGame.dll) and the engine's MonoEngine.dll.
inline const char* TestAssemblyDir() { return ENGINE_CS_TEST_DIR; }

// Loads the assemblies under `folder` (its "MonoGame") into a fresh script domain with every native
// registered, as the engine's loading does; by default the test assemblies.
void LoadTestScripts(const std::string& folder = TestAssemblyDir());

// The class of that name; fails the test when it is missing.
std::shared_ptr<Kestrune::MonoClass> RequireClass(const std::string& name);

// Calls a static method with arguments (addresses of values, or managed objects for reference
// types) and returns its boxed result (null for void, or when the class or method is missing).
MonoObject* CallStatic(const std::string& className, const std::string& method, std::vector<void*> args = {});
// The boxed value, or `miss` for null.
template <class T>
T Unbox(MonoObject* boxed, T miss = T{}) {
    return boxed ? *static_cast<T*>(mono_object_unbox(boxed)) : miss;
}
bool CallStaticBool(const std::string& className, const std::string& method);
int CallStaticInt(const std::string& className, const std::string& method);
std::string CallStaticString(const std::string& className, const std::string& method);
