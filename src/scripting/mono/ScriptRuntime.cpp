/*
 * Runs the embedded Mono runtime and the script domain that holds the two script assemblies.
 * StartRoot must come first; LoadScriptAssemblies then creates the domain if there is none, reads
 * both DLLs into AssemblyRecords and wraps their classes, which FindScriptClass serves by name.
 * UnloadScriptDomain drops the domain and the records, and a later load starts a new domain. A
 * generation number read by ScriptHandle tells handles of the live domain from those of an
 * unloaded one.
 */
#include "scripting/mono/ScriptRuntime.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <mono/jit/jit.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/tokentype.h>
#include <mono/metadata/metadata.h>

#include "core/Limits.h"
#include "core/Log.h"

namespace {

std::unique_ptr<ScriptRuntime>& RuntimeHolder() {
    static std::unique_ptr<ScriptRuntime> runtime;
    return runtime;
}

constexpr const char* BundledMonoLib = "../External Libs/Mono/lib";
constexpr const char* BundledMonoEtc = "../External Libs/Mono/etc";

// Generations of script domains: each new domain takes the next number; 0 means none is live.
std::uint64_t lastDomainGeneration = 0;
std::uint64_t liveDomainGeneration = 0;

} // namespace

// ---------------------------------------------------------------------------------------------------
// AssemblyRecord

AssemblyRecord::~AssemblyRecord() {
    // Wrappers are shared pointers that may outlive this record, so they lose their methods before
    // the image they were read from is closed.
    for (auto& [name, scriptClass] : classes) scriptClass->Invalidate();
    classes.clear();
    if (image) mono_image_close(image);
}

void AssemblyRecord::LoadFromFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return;
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return;
    MonoImageOpenStatus status = MONO_IMAGE_OK;
    // The true asks Mono to copy the bytes, so the local vector may go when this function returns;
    // the false opens the image for execution, not for reflection only.
    image = mono_image_open_from_data_with_name(bytes.data(), static_cast<std::uint32_t>(bytes.size()), true,
                                                &status, false, path.c_str());
    if (!image || status != MONO_IMAGE_OK) {
        image = nullptr;
        return;
    }
    assembly = mono_assembly_load_from_full(image, path.c_str(), &status, false);
    if (!assembly || status != MONO_IMAGE_OK) {
        assembly = nullptr;
        return;
    }
    loaded = true;
}

void AssemblyRecord::ScanClasses() {
    const int rows = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    // Row 1 of the TypeDef table is the module's pseudo-class, so real types start at row 2, whose
    // token is 0x02000000 | 2 = 0x02000002.
    for (int row = 2; row <= rows; ++row) {
        auto scriptClass = std::make_shared<Kestrune::MonoClass>();
        const std::string name = scriptClass->Init(image, MONO_TOKEN_TYPE_DEF | static_cast<std::uint32_t>(row));
        if (scriptClass->valid) classes.emplace(name, std::move(scriptClass));
    }
    // Inherited fields, within this assembly: a class gets each field entry of each of its bases
    // under "<base>::<key>". The scripts' common base "Template" lends none.
    for (auto& [derivedName, derived] : classes) {
        for (auto& [baseName, base] : classes) {
            if (base == derived || baseName == "Template") continue;
            if (!mono_class_is_subclass_of(derived->handle, base->handle, true)) continue;
            const std::string prefix = MakeScopePrefix(*base);
            // The entry shares the base's wrapper: a field hp of Enemy appears in its subclass
            // Boss as "Enemy::hp", beside any hp that Boss declares itself.
            for (const auto& [key, field] : base->fields) derived->fields.emplace(prefix + key, field);
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// ScriptRuntime

ScriptRuntime& ScriptRuntime::Instance() {
    std::unique_ptr<ScriptRuntime>& runtime = RuntimeHolder();
    if (!runtime) runtime.reset(new ScriptRuntime());
    return *runtime;
}

void ScriptRuntime::Shutdown() { RuntimeHolder().reset(); }

ScriptRuntime::~ScriptRuntime() {
    UnloadScriptDomain();
    if (rootDomain_) mono_jit_cleanup(rootDomain_);
}

void ScriptRuntime::StartRoot() {
    if (rootDomain_) return;
    // Domain unload aborts under Mono's default (cooperative) suspend mode.
    setenv("MONO_THREADS_SUSPEND", "preemptive", 1);
    // With an error_code a missing folder gives false instead of throwing; unless both folders
    // exist, Mono keeps its default directories. The choice has to be made before the runtime
    // starts below.
    std::error_code ec;
    if (std::filesystem::is_directory(BundledMonoLib, ec) && std::filesystem::is_directory(BundledMonoEtc, ec))
        mono_set_dirs(BundledMonoLib, BundledMonoEtc);
    mono_config_parse(nullptr);
    rootDomain_ = mono_jit_init_version("KestruneMono", "v4.0.30319");
    if (!rootDomain_) AssertFail("Something wrong happened");
}

void ScriptRuntime::LoadScriptAssemblies() {
    const std::filesystem::path folder = std::filesystem::current_path() / "MonoGame";
    if (!scriptDomain_) {
        std::string name = folder.string();
        scriptDomain_ = mono_domain_create_appdomain(name.data(), nullptr);
        if (!scriptDomain_) AssertFail("Cannot create script app domain.");
        mono_domain_set(scriptDomain_, true);
        // The first domain gets 1, an unload sets the live number to 0 and the next domain gets 2,
        // so a handle stamped 1 never matches again.
        liveDomainGeneration = ++lastDomainGeneration;
    }
    const std::string gamePath = (folder / "MonoGame.dll").string();
    const std::string enginePath = (folder / "MonoEngine.dll").string();
    auto game = std::make_unique<AssemblyRecord>();
    game->LoadFromFile(gamePath);
    auto engine = std::make_unique<AssemblyRecord>();
    engine->LoadFromFile(enginePath);
    if (!game->loaded) AssertFail("failed to load " + gamePath);
    if (!engine->loaded) AssertFail("failed to load " + enginePath);
    // FindScriptClass searches slot 0 first, so an engine class hides a game class of the same
    // name.
    assemblies_[0].record = std::move(engine);
    assemblies_[1].record = std::move(game);
    // ScanClasses reads the image without testing it, so it runs only after both load checks.
    for (AssemblySlot& slot : assemblies_) slot.record->ScanClasses();
}

void ScriptRuntime::UnloadScriptDomain() {
    if (scriptDomain_) {
        // Cleared before the finalizers and the unload, so that a ScriptHandle of this domain
        // released from here on is forgotten instead of freed.
        liveDomainGeneration = 0;
        // Mono cannot unload the domain that is current, so the thread moves to the root domain
        // first.
        mono_domain_set(mono_get_root_domain(), true);
        mono_domain_finalize(scriptDomain_, Limits::ScriptDomainFinalizeMs);
        MonoObject* exception = nullptr;
        mono_domain_try_unload(scriptDomain_, &exception);
        mono_gc_collect(mono_gc_max_generation());
        scriptDomain_ = nullptr;
    }
    for (AssemblySlot& slot : assemblies_) slot.record.reset();
}

std::shared_ptr<Kestrune::MonoClass> ScriptRuntime::FindScriptClass(const std::string& name) const {
    for (const AssemblySlot& slot : assemblies_) {
        if (!slot.record || !slot.record->loaded) continue;
        const auto found = slot.record->classes.find(name);
        if (found != slot.record->classes.end() && found->second) return found->second;
    }
    return nullptr;
}

// Needs no Instance(), so releasing a ScriptHandle after Shutdown does not create a new runtime.
std::uint64_t ScriptRuntime::LiveDomainGeneration() { return liveDomainGeneration; }

const AssemblyRecord* ScriptRuntime::Assembly(const std::string& stem) const {
    for (const AssemblySlot& slot : assemblies_)
        if (stem == slot.stem) return slot.record.get();
    return nullptr;
}
