#pragma once
// The embedded Mono runtime: the root domain, the script domain that holds the game's two assemblies
// ("MonoGame/MonoGame.dll" and "MonoGame/MonoEngine.dll" under the working directory), and the
// tables of their classes by simple name. Main thread only. What a reload of the scripts does around
// the assemblies (script state, native calls) belongs to MonoSystem.
#include <array>
#include <map>
#include <memory>
#include <string>

#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>

#include "scripting/mono/MonoClass.h"

// One loaded assembly and its classes by simple name (the first type definition of a name wins).
class AssemblyRecord {
public:
    AssemblyRecord() = default;
    AssemblyRecord(const AssemblyRecord&) = delete;
    AssemblyRecord& operator=(const AssemblyRecord&) = delete;
    ~AssemblyRecord();

    // Reads the whole file and hands it to Mono as an image and an assembly; `loaded` tells whether
    // both succeeded.
    void LoadFromFile(const std::string& path);
    // Resolves every type definition (the module pseudo-type aside), reads each one's methods, and
    // adds the inherited field entries within this assembly.
    void ScanClasses();

    bool loaded = false;
    MonoAssembly* assembly = nullptr;
    MonoImage* image = nullptr;
    std::map<std::string, std::shared_ptr<Kestrune::MonoClass>> classes;
};

class ScriptRuntime {
public:
    // The runtime, created empty (no domains, no assemblies) on first use.
    static ScriptRuntime& Instance();
    // Tears the runtime down (script domain unloaded, Mono cleaned up). Mono cannot start again in
    // the same process afterwards.
    static void Shutdown();

    ScriptRuntime(const ScriptRuntime&) = delete;
    ScriptRuntime& operator=(const ScriptRuntime&) = delete;
    ~ScriptRuntime();

    // Starts Mono's root domain (once per process). Fatal "Something wrong happened" when it fails.
    void StartRoot();

    // Creates the script domain when there is none, loads both assemblies and scans their classes.
    // Fatal "Cannot create script app domain." / "failed to load <path>".
    void LoadScriptAssemblies();
    // Unloads the script domain and forgets every assembly and class.
    void UnloadScriptDomain();

    // The class of that simple name in the first loaded assembly (MonoEngine, then MonoGame) that has
    // one; empty when none has.
    std::shared_ptr<Kestrune::MonoClass> FindScriptClass(const std::string& name) const;

    // Changes whenever the script domain is unloaded or the runtime torn down; 0 while no script
    // domain exists. GC handles are valid only within the generation that took them.
    static std::uint64_t LiveDomainGeneration();

    MonoDomain* RootDomain() const { return rootDomain_; }
    MonoDomain* ScriptDomain() const { return scriptDomain_; }
    // The record stored under an assembly's stem ("MonoEngine", "MonoGame"), or null.
    const AssemblyRecord* Assembly(const std::string& stem) const;

private:
    ScriptRuntime() = default;

    struct AssemblySlot {
        const char* stem;
        std::unique_ptr<AssemblyRecord> record;
    };

    MonoDomain* rootDomain_ = nullptr;
    MonoDomain* scriptDomain_ = nullptr;
    // Walked in this order everywhere: MonoEngine first, then MonoGame.
    std::array<AssemblySlot, 2> assemblies_{{{"MonoEngine", nullptr}, {"MonoGame", nullptr}}};
};
