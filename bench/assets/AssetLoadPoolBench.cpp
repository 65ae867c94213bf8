// Loading a large game tree: 400 generated 1024x1024 RGBA PNGs and 100 models of about 50k
// triangles, decoded by stb_image and imported by Assimp, through the jobs and the worker pool with
// the full pool, with one worker, and synchronously on the main thread. The main thread runs 60 Hz
// frames that each call FinishBatch. The files are generated once into a cache folder.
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

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "assets/AssetManager.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int textureCount = 400;
constexpr int textureSize = 1024;
constexpr int modelCount = 100;
constexpr int modelGrid = 159;  // 2 * 158 * 158 = 49928 triangles

std::atomic<std::uint64_t> decodedBytes{0};

struct BenchTexture {
    std::vector<unsigned char> pixels;
    int width = 0, height = 0;
};

class BenchTextureIOHandler : public Corvath::AssetIO<BenchTexture, Corvath::DefaultCTime> {
public:
    BenchTexture Load(const fs::path& fullPath, const fs::path&, const Json::Value&) override {
        BenchTexture texture;
        int channels = 0;
        unsigned char* data = stbi_load(fullPath.c_str(), &texture.width, &texture.height, &channels, 0);
        if (data == nullptr) throw std::runtime_error("cannot decode");
        const std::size_t bytes = static_cast<std::size_t>(texture.width) * texture.height * channels;
        texture.pixels.assign(data, data + bytes);
        stbi_image_free(data);
        decodedBytes += bytes;
        return texture;
    }
    // Stands for the upload: the pixels are released.
    void Finalize(const fs::path&, const fs::path&, BenchTexture& texture) override {
        std::vector<unsigned char>().swap(texture.pixels);
    }
};

struct BenchModel {
    std::vector<float> vertices;
    std::vector<unsigned> indices;
};

class BenchModelIOHandler : public Corvath::AssetIO<BenchModel, Corvath::DefaultCTime> {
public:
    BenchModel Load(const fs::path& fullPath, const fs::path&, const Json::Value&) override {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(fullPath.string(), aiProcess_CalcTangentSpace | aiProcess_Triangulate |
                                                                        aiProcess_GenSmoothNormals | aiProcess_FlipUVs);
        if (scene == nullptr) throw std::runtime_error(importer.GetErrorString());
        BenchModel model;
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
            const aiMesh* mesh = scene->mMeshes[m];
            for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
                const aiVector3D& p = mesh->mVertices[v];
                const aiVector3D& n = mesh->mNormals[v];
                model.vertices.insert(model.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
            }
            for (unsigned f = 0; f < mesh->mNumFaces; ++f)
                for (unsigned i = 0; i < mesh->mFaces[f].mNumIndices; ++i) model.indices.push_back(mesh->mFaces[f].mIndices[i]);
        }
        decodedBytes += model.vertices.size() * sizeof(float) + model.indices.size() * sizeof(unsigned);
        return model;
    }
    void Finalize(const fs::path&, const fs::path&, BenchModel& model) override {
        std::vector<float>().swap(model.vertices);
        std::vector<unsigned>().swap(model.indices);
    }
};

using BenchManager = AssetManager<AssetStore<BenchTexture, BenchTextureIOHandler>, AssetStore<BenchModel, BenchModelIOHandler>>;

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

void Prepare(BenchManager& manager) {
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

double PeakMemoryMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Loads the tree through the pool with `workers` workers (0: synchronously), in 60 Hz frames.
void LoadTree(benchmark::State& state, unsigned workers) {
    BenchRoot();
    for (auto _ : state) {
        BenchManager manager;
        Prepare(manager);
        decodedBytes = 0;
        const double cpuStart = ProcessCpuSeconds();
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
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["assets"] = static_cast<double>(manager.AssetCount());
        state.counters["decoded_MB_per_s"] = static_cast<double>(decodedBytes.load()) / 1e6 / seconds;
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["longest_frame_ms"] = longestFrame;
        state.counters["peak_rss_MB"] = PeakMemoryMB();
        state.counters["workers"] = workers;
        // Busy share of the threads that could run: well below 1 means the machine was shared.
        state.counters["cpu_per_wall"] = (ProcessCpuSeconds() - cpuStart) / seconds;
        manager.loadPool.reset();
        manager.ReleaseStores();
    }
}

void BM_LoadTreeFullPool(benchmark::State& state) { LoadTree(state, AssetLoadPool::WorkerCount()); }
void BM_LoadTreeOneWorker(benchmark::State& state) { LoadTree(state, 1); }
void BM_LoadTreeSynchronous(benchmark::State& state) { LoadTree(state, 0); }

BENCHMARK(BM_LoadTreeFullPool)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTreeOneWorker)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTreeSynchronous)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
