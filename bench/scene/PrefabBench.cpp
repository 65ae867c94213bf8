// Prefabs of 4000 entities: parsing a ".pfb" through the handler, and instantiating it (flat: one
// root with 3999 children; deep: 10 chains of 400 levels; nested: 400 instances of a 10-node
// prefab); and switching between two 4000-entity maps.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "assets/AssetStore.h"
#include "assets/Sidecar.h"
#include "ecs/ECS.h"
#include "engine/Engine.h"
#include "scene/Maps.h"
#include "scene/PrefabIOHandler.h"
#include "scene/PrefabInstantiation.h"

namespace {

// The index varies the numbers between nodes: 400 gives a position x of 12 (400 % 97) and a
// rotation y of 40 (400 % 360).
std::string Transform(int i) {
    return R"({"type-name":" Component_Transform","isActive":true,"position":{"x":)" + std::to_string(i % 97) +
           R"(,"y":1,"z":2},"rotation":{"x":0,"y":)" + std::to_string(i % 360) + R"(,"z":0},"scale":{"x":1,"y":1,"z":1}})";
}

// Children and instances arrive as comma-separated JSON objects without their brackets, and an
// empty string leaves its key out altogether. The name goes in unescaped, so it must hold no
// quotes or backslashes.
std::string Node(const std::string& name, int i, const std::string& children, const std::string& instances = "") {
    std::string s = "{\"Name\":\"" + name + "\",\"allComponent\":[" + Transform(i) + "]";
    if (!children.empty()) s += ",\"allchild\":[" + children + "]";
    if (!instances.empty()) s += ",\"instanceData\":[" + instances + "]";
    return s + "}";
}

// The count includes the root: Flat(10) is the root plus n1 to n9.
std::string Flat(int count) {
    std::string children;
    for (int i = 1; i < count; ++i) children += (i > 1 ? "," : "") + Node("n" + std::to_string(i), i, "");
    return Node("root", 0, children);
}

std::string Chain(int depth, int base) {
    std::string node;
    // Builds from the deepest node outwards, each turn wrapping the text so far as the only child.
    // Chain(3, 400) makes d402, puts it in d401, then that in d400, which is returned as the top.
    for (int i = depth - 1; i >= 0; --i) node = Node("d" + std::to_string(base + i), base + i, node);
    return node;
}

std::string Deep() {  // 10 chains of 400 below a root: 4001 entities
    std::string chains;
    // A base of c * 400 keeps the names apart across chains, running from d0 to d3999.
    for (int c = 0; c < 10; ++c) chains += (c ? "," : "") + Chain(400, c * 400);
    return Node("root", 0, chains);
}

std::string Nested(std::uint64_t target) {  // 400 instances of a 10-node prefab: 4001 entities
    std::string instances;
    for (int i = 0; i < 400; ++i)
        instances += std::string(i ? "," : "") + R"({"target":)" + std::to_string(target) + R"(,"selfName":"i)" +
                     std::to_string(i) + R"(","translate":{"x":1,"y":2,"z":3},"scale":{"x":1,"y":1,"z":1}})";
    return Node("root", 0, "", instances);
}

class Fixture {
public:
    Fixture() {
        // mkdtemp overwrites the X characters in place and returns the same buffer, so the pattern
        // must be a writable string; root takes its own copy of the path.
        std::string pattern = (std::filesystem::temp_directory_path() / "prefab-bench-XXXXXX").string();
        root = mkdtemp(pattern.data());
        std::filesystem::create_directories(root / "Game Assets");
        InitECS();
        // The ids tie the file together: nested.pfb refers to ten.pfb by 7000,
        // BM_InstantiatePrefab counts up from 7001 in the order of Files, and BM_SwitchMaps uses
        // 7001 and 7004.
        Add("ten.pfb", Flat(10), 7000);
        Add("flat.pfb", Flat(4000), 7001);
        Add("deep.pfb", Deep(), 7002);
        Add("nested.pfb", Nested(7000), 7003);
        Add("flat2.pfb", Flat(4000), 7004);
    }
    ~Fixture() {
        ResetMaps();
        store.Clear();
        ShutdownECS();
        // Passing an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void Add(const std::string& rel, const std::string& text, Corvath::AssetUUID id) {
        const std::filesystem::path path = root / "Game Assets" / rel;
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the load. The sidecar also has to come first, as it carries the id given to the
        // prefab.
        std::ofstream(path, std::ios::binary) << text;
        Corvath::WriteSidecar(path, id, Json::Value());
        store.LoadNow(root / "Game Assets", rel);
    }
    std::filesystem::path root;
    AssetStore<Prefab, PrefabIOHandler> store;
};

Fixture& Shared() {
    // Built on the first call and kept until the program exits, so the benchmarks share one set of
    // loaded prefabs. They call this ahead of their loops to keep the building out of the timing.
    static Fixture fixture;
    return fixture;
}

// The order must match ids 7001 to 7003 in Fixture, because a benchmark argument picks both the
// file name and the id.
const char* const Files[] = {"flat.pfb", "deep.pfb", "nested.pfb"};

void BM_ParsePrefab(benchmark::State& state) {
    Fixture& f = Shared();
    const std::filesystem::path rel = Files[state.range(0)];
    PrefabIOHandler handler;
    for (auto _ : state) {
        // Calls the handler directly, past the store, so each iteration makes a new Prefab;
        // freeing it at the end of the loop body is timed too.
        Prefab prefab = handler.Load(f.root / "Game Assets" / rel, rel, Json::Value());
        benchmark::DoNotOptimize(prefab.root.get());
    }
    state.SetLabel(rel.string());
}
BENCHMARK(BM_ParsePrefab)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_InstantiatePrefab(benchmark::State& state) {
    Shared();
    const Corvath::AssetPointer<Prefab> prefab(static_cast<Corvath::AssetUUID>(7001 + state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(Instantiate(prefab, false));
        // Clearing the entities between iterations stops them piling up, and the pause leaves that
        // work out of the result.
        state.PauseTiming();
        DestroyAllEntities();
        state.ResumeTiming();
    }
    state.SetLabel(Files[state.range(0)]);
}
BENCHMARK(BM_InstantiatePrefab)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Each iteration loads the other map: every entity of one destroyed, the other's 4000 created.
void BM_SwitchMaps(benchmark::State& state) {
    Shared();
    MapSettingsFromJson([] {
        Json::Value doc;
        doc["allMaps"][0]["prefab"] = 7001;
        doc["allMaps"][1]["prefab"] = 7004;
        return doc;
    }());
    // Alternates 0, 1, 0 and so on, so each request names the map that is not current. Both maps
    // come from Flat(4000), which makes the two directions equal work.
    int next = 0;
    for (auto _ : state) {
        RequestMap(AllMaps[static_cast<std::size_t>(next)].Name());
        ApplyMapChangeRequest();
        next ^= 1;
    }
    // The last map's entities would otherwise stay in the ECS that the fixture shares with the
    // other benchmarks.
    DestroyAllEntities();
}
BENCHMARK(BM_SwitchMaps)->Unit(benchmark::kMillisecond);

} // namespace
