// Texture decoding through the handler against bare stb_image, model import, and the main-thread
// uploads of both. The upload benchmarks need a display (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "../../tests/support/GlContext.h"
#include "assets/ModelIOHandler.h"
#include "assets/TextureIOHandler.h"

namespace {

namespace fs = std::filesystem;

// UploadTexture decodes this image too. Its decoded size is 2268 * 1512 * 3 = 10287648 bytes.
const char* const kPng = "/usr/share/libjxl-testdata/jxl/flower/flower.png";          // 2268 x 1512 RGB
const char* const kJpeg = "/usr/share/libjxl-testdata/jxl/flower/flower.png.im_q85_444.jpg";
// The benchmark argument of ImportModel is an index into this array, so a new entry is only
// measured once the DenseRange there grows with it. Entry 0 is also the model UploadModel uses.
const char* const kModels[] = {"/usr/share/assimp/models/OBJ/spider.obj", "/usr/share/assimp/models/FBX/spider.fbx",
                               "/usr/share/assimp/models/Collada/duck.dae"};

// Opening and closing the file stays inside the loop because the handler is likewise given nothing
// but a path; opening it once outside would favour this side of the comparison.
void DecodeBare(benchmark::State& state, const char* path) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::FILE* file = std::fopen(path, "rb");
        int w = 0, h = 0, n = 0;
        // The final 0 asks for the file's own channel count, so n describes the returned buffer
        // and w * h * n is its size in bytes.
        stbi_uc* pixels = stbi_load_from_file(file, &w, &h, &n, 0);
        std::fclose(file);
        benchmark::DoNotOptimize(pixels);
        bytes += static_cast<std::size_t>(w) * h * n;
        stbi_image_free(pixels);
    }
    // The rate counts decoded bytes, not file bytes, so a PNG and a JPEG of the same dimensions
    // can be compared directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

// Counts bytes by the same formula as DecodeBare, so the two rates differ only by time. The
// Texture is destroyed at the end of each pass, within the measured time, just as DecodeBare frees
// its pixels there.
void DecodeHandler(benchmark::State& state, const char* path) {
    std::size_t bytes = 0;
    const fs::path full = path;
    const fs::path relative = full.filename();
    for (auto _ : state) {
        Texture texture = TextureIOHandler().Load(full, relative, Json::Value());
        benchmark::DoNotOptimize(texture.imageData->pixels);
        bytes += static_cast<std::size_t>(texture.width) * texture.height * texture.channels;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

BENCHMARK_CAPTURE(DecodeBare, png, kPng)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeHandler, png, kPng)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeBare, jpeg, kJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeHandler, jpeg, kJpeg)->Unit(benchmark::kMillisecond);

void ImportModel(benchmark::State& state) {
    const fs::path full = kModels[state.range(0)];
    state.SetLabel(full.filename().string());
    std::size_t triangles = 0;
    for (auto _ : state) {
        Model model = ModelIOHandler().Load(full, full.filename(), Json::Value());
        for (const Mesh& mesh : model.meshes) triangles += mesh.indices.size() / 3;
    }
    // kIsRate divides the total over all passes by the elapsed time, so the sum must not be reset
    // between passes.
    state.counters["triangles/s"] = benchmark::Counter(static_cast<double>(triangles), benchmark::Counter::kIsRate);
}
// Both ends of the range are included: 0, 1 and 2 are the three entries of kModels.
BENCHMARK(ImportModel)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void UploadTexture(benchmark::State& state) {
    if (!GlContext::Available()) {
        state.SkipWithError("no GL 3.3 context");
        return;
    }
    std::string reason;
    // Decoded once before the loop. Each pass then uploads a private copy of these pixels, made
    // while the timer is paused, so neither decoding nor copying counts.
    const std::unique_ptr<ImageData> source = ImageData::Decode(kPng, reason);
    const std::size_t size = static_cast<std::size_t>(source->width) * source->height * source->channels;
    for (auto _ : state) {
        state.PauseTiming();
        Texture texture;
        texture.imageData = std::make_unique<ImageData>();
        texture.imageData->width = source->width;
        texture.imageData->height = source->height;
        texture.imageData->channels = source->channels;
        texture.imageData->pixels = static_cast<unsigned char*>(std::malloc(size));  // freed as stb frees
        std::memcpy(texture.imageData->pixels, source->pixels, size);
        state.ResumeTiming();
        texture.Upload();
        // GL may queue commands and return early. Waiting here puts the transfer itself into the
        // measured time, not just the call that requests it.
        glFinish();
        state.PauseTiming();
        // Replacing the texture while paused keeps the destruction of the uploaded one out of the
        // result; only an empty Texture is left to destroy when the pass ends.
        texture = Texture();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(size * state.iterations()));
}
BENCHMARK(UploadTexture)->Unit(benchmark::kMillisecond);

void UploadModel(benchmark::State& state) {
    if (!GlContext::Available()) {
        state.SkipWithError("no GL 3.3 context");
        return;
    }
    Model source;
    std::string message;
    source.Import(kModels[0], message);
    std::size_t bytes = 0;
    for (auto _ : state) {
        for (Mesh& mesh : source.meshes) {
            mesh.Upload();
            // Each index takes 4 bytes. The index array must still be filled after Upload, both
            // for this count and for the copies below.
            bytes += mesh.vertexBytes + mesh.indices.size() * 4;
        }
        glFinish();
        state.PauseTiming();
        // Rebuilds each mesh from its arrays alone, so the next pass uploads a mesh that has never
        // been uploaded. An array missing from this list would be empty from the second pass on,
        // and the later uploads would be smaller than the first.
        for (Mesh& mesh : source.meshes) {
            Mesh kept;
            kept.positions = mesh.positions;
            kept.uv0 = mesh.uv0;
            kept.normals = mesh.normals;
            kept.tangents = mesh.tangents;
            kept.bitangents = mesh.bitangents;
            kept.uv1 = mesh.uv1;
            kept.colours = mesh.colours;
            kept.indices = mesh.indices;
            mesh = std::move(kept);  // deletes the uploaded buffers
        }
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(UploadModel)->Unit(benchmark::kMillisecond);

} // namespace
