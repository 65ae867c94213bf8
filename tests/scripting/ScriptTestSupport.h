#pragma once
// The one Mono runtime of the scripting tests (started by TestMain.cpp) and helpers around it.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "scripting/ScriptRuntime.h"

// The folder whose "MonoGame" holds the test assembly (as MonoGame.dll) and the engine's MonoEngine.dll.
inline const char* TestAssemblyDir() { return ENGINE_CS_TEST_DIR; }

// Loads the test assemblies into a fresh script domain (from TestAssemblyDir()) with every native
// registered, as the engine's loading does.
void LoadTestScripts();

// The class of that name; fails the test when it is missing.
std::shared_ptr<Kestrune::MonoClass> RequireClass(const std::string& name);

// Calls a static method without arguments and returns its boxed result (null for void).
MonoObject* CallStatic(const std::string& className, const std::string& method);
bool CallStaticBool(const std::string& className, const std::string& method);
int CallStaticInt(const std::string& className, const std::string& method);
std::string CallStaticString(const std::string& className, const std::string& method);
