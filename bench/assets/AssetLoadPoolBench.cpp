// Loading a large game tree: 400 generated 1024x1024 RGBA PNGs and 100 models of about 50k
// triangles, through the engine's texture and model IO handlers (stb_image decoding and Assimp
// import on the workers, the GL uploads in Finalize on the main thread), with the full pool, with
// one worker, and synchronously on the main thread. The main thread runs 60 Hz frames that each
// call FinishBatch. The "DecodeOnly" runs use the same Load code but release the data in Finalize
// instead of uploading it, so decoding dominates (the software GL of a headless machine makes the
// uploads a serial cost of their own). The files are generated once into a cache folder. Needs a
// display (run under xvfb-run); skips itself without one.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <stb_image_write.h>

#include "../../tests/support/GlContext.h"
#include "assets/AssetManager.h"
#include "assets/ModelIOHandler.h"
#include "assets/TextureIOHandler.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int textureCount = 400;
constexpr int textureSize = 1024;
constexpr int modelCount = 100;
constexpr int modelGrid = 159;  // 2 * 158 * 158 = 49928 triangles

// Model bytes released by DecodeOnlyModelHandler (main thread).
double releasedModelBytes = 0;

class DecodeOnlyTextureHandler : public TextureIOHandler {
public:
    void Finalize(const fs::path&, const fs::path&, Texture& texture) override { texture.imageData.reset(); }
};

class DecodeOnlyModelHandler : public ModelIOHandler {
public:
    void Finalize(const fs::path&, const fs::path&, Model& model) override {
        for (const Mesh& mesh : model.meshes)
            releasedModelBytes += static_cast<double>(
                mesh.positions.size() * sizeof(Vector3) + mesh.uv0.size() * sizeof(Vector2) +
                mesh.normals.size() * sizeof(Vector3) + mesh.tangents.size() * sizeof(Vector3) +
                mesh.bitangents.size() * sizeof(Vector3) + mesh.uv1.size() * sizeof(Vector2) +
                mesh.colours.size() * sizeof(Vector3) + mesh.indices.size() * sizeof(std::uint32_t));
        model.meshes.clear();
    }
};

using UploadingManager = AssetManager<AssetStore<Texture, TextureIOHandler>, AssetStore<Model, ModelIOHandler>>;
using DecodeOnlyManager =
    AssetManager<AssetStore<Texture, DecodeOnlyTextureHandler>, AssetStore<Model, DecodeOnlyModelHandler>>;

void WriteTexture(const fs::path& path, int seed) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(textureSize) * textureSize * 4);
    std::uint32_t noise = 2463534242u + static_cast<std::uint32_t>(seed);
    for (int y = 0; y < textureSize; ++y)
        for (int x = 0; x < textureSize; ++x) {
            noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
            unsigned char* p = &pixels[(static_cast<std::size_t>(y) * textureSize + x) * 4];
            p[0] = static_cast<unsigned char>(x + seed);
            p[1] = static_cast<unsigned char>(y * 3);
            p[2] = static_cast<unsigned char>((x ^ y) + (noise & 15));
            p[3] = 255;
        }
    stbi_write_png(path.c_str(), textureSize, textureSize, 4, pixels.data(), textureSize * 4);
}

void WriteModel(const fs::path& path, int seed) {
    std::ofstream out(path);
    char line[96];
    for (int y = 0; y < modelGrid; ++y)
        for (int x = 0; x < modelGrid; ++x) {
            const float h = 0.1f * static_cast<float>((x * 7 + y * 13 + seed) % 17);
            std::snprintf(line, sizeof line, "v %d %.3f %d\nvt %.4f %.4f\n", x, h, y, x / 158.0, y / 158.0);
            out << line;
        }
    for (int y = 0; y + 1 < modelGrid; ++y)
        for (int x = 0; x + 1 < modelGrid; ++x) {
            const int a = y * modelGrid + x + 1, b = a + 1, c = a + modelGrid, d = c + 1;
            std::snprintf(line, sizeof line, "f %d/%d %d/%d %d/%d\nf %d/%d %d/%d %d/%d\n", a, a, c, c, b, b, b, b, c, c,
                          d, d);
            out << line;
        }
}

// The generated tree, made once (in parallel) and kept between runs.
const fs::path& BenchRoot() {
    static const fs::path root = [] {
        const fs::path folder = fs::temp_directory_path() / "engine-bench-asset-load";
        if (fs::exists(folder / "complete")) return folder;
        fs::create_directories(folder / "Textures");
        fs::create_directories(folder / "Models");
        std::atomic<int> next{0};
        std::vector<std::thread> threads;
        for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t)
            threads.emplace_back([&] {
                for (int i; (i = next++) < textureCount + modelCount;) {
                    if (i < textureCount)
                        WriteTexture(folder / "Textures" / ("t" + std::to_string(i) + ".png"), i);
                    else
                        WriteModel(folder / "Models" / ("m" + std::to_string(i) + ".obj"), i);
                }
            });
        for (std::thread& t : threads) t.join();
        std::ofstream(folder / "complete") << "ok";
        return folder;
    }();
    return root;
}

template <class Manager>
void Prepare(Manager& manager) {
    manager.SetRoot(BenchRoot());
    const std::set<std::string> extensions[] = {{".png"}, {".obj"}};
    manager.SetExtensions(extensions);
}

// Processor time of the whole process so far (all threads), in seconds.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Bytes the handlers decoded: pixels of every texture, vertex and index buffers of every model.
template <class Manager>
double DecodedBytes(const Manager& manager) {
    double bytes = releasedModelBytes;
    for (const auto& wrapper : manager.template Store<Texture>().assets) {
        const Texture& texture = wrapper->GetAssetConstRef();
        bytes += static_cast<double>(texture.width) * texture.height * texture.channels;
    }
    for (const auto& wrapper : manager.template Store<Model>().assets)
        for (const Mesh& mesh : wrapper->GetAssetConstRef().meshes)
            bytes += static_cast<double>(mesh.vertexBytes) + static_cast<double>(mesh.indexCount) * sizeof(std::uint32_t);
    return bytes;
}

// Minor page faults of the whole process so far: first touches of memory fresh from the system.
double PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_minflt);
}

double PeakMemoryMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Loads the tree through the pool with `workers` workers (0: synchronously), in 60 Hz frames.
template <class Manager>
void LoadTree(benchmark::State& state, unsigned workers) {
    if (!GlContext::Available()) return state.SkipWithError("no GL 3.3 context");
    BenchRoot();
    for (auto _ : state) {
        Manager manager;
        Prepare(manager);
        releasedModelBytes = 0;
        const double cpuStart = ProcessCpuSeconds();
        const double faultsStart = PageFaults();
        const auto start = Clock::now();
        double longestFrame = 0;
        std::size_t frames = 0;
        if (workers == 0) {
            manager.LoadAllNow();
        } else {
            manager.StartLoad(workers);
            constexpr auto framePeriod = std::chrono::microseconds(16667);
            while (manager.loadPool->remaining > 0) {
                const auto frameStart = Clock::now();
                manager.loadPool->FinishBatch();
                const auto frameEnd = Clock::now();
                longestFrame = std::max(longestFrame, std::chrono::duration<double, std::milli>(frameEnd - frameStart).count());
                ++frames;
                if (manager.loadPool->remaining > 0) std::this_thread::sleep_until(frameStart + framePeriod);
            }
            manager.loadPool->Join();
        }
        glFinish();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["assets"] = static_cast<double>(manager.AssetCount());
        state.counters["decoded_MB_per_s"] = DecodedBytes(manager) / 1e6 / seconds;
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["longest_frame_ms"] = longestFrame;
        state.counters["peak_rss_MB"] = PeakMemoryMB();
        state.counters["workers"] = workers;
        // Busy share of the threads that could run: well below 1 means the machine was shared.
        const double cpu = ProcessCpuSeconds() - cpuStart;
        state.counters["cpu_per_wall"] = cpu / seconds;
        // Processor time per job over all threads: grows when parallel workers slow each other.
        state.counters["cpu_ms_per_job"] = 1e3 * cpu / static_cast<double>(manager.AssetCount());
        state.counters["page_faults_per_job"] = (PageFaults() - faultsStart) / static_cast<double>(manager.AssetCount());
        manager.loadPool.reset();
        manager.ReleaseStores();
    }
}

template <class Manager>
void FullPool(benchmark::State& state) {
    LoadTree<Manager>(state, AssetLoadPool::WorkerCount());
}
template <class Manager>
void OneWorker(benchmark::State& state) {
    LoadTree<Manager>(state, 1);
}
template <class Manager>
void Synchronous(benchmark::State& state) {
    LoadTree<Manager>(state, 0);
}

#define LOAD_TREE_BENCHMARK(function, manager, name) \
    BENCHMARK(function<manager>)->Name(name)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)
LOAD_TREE_BENCHMARK(FullPool, UploadingManager, "BM_LoadTreeFullPool");
LOAD_TREE_BENCHMARK(OneWorker, UploadingManager, "BM_LoadTreeOneWorker");
LOAD_TREE_BENCHMARK(Synchronous, UploadingManager, "BM_LoadTreeSynchronous");
LOAD_TREE_BENCHMARK(FullPool, DecodeOnlyManager, "BM_LoadTreeDecodeOnlyFullPool");
LOAD_TREE_BENCHMARK(OneWorker, DecodeOnlyManager, "BM_LoadTreeDecodeOnlyOneWorker");
LOAD_TREE_BENCHMARK(Synchronous, DecodeOnlyManager, "BM_LoadTreeDecodeOnlySynchronous");

} // namespace
