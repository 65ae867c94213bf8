#include <benchmark/benchmark.h>

#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "core/Json.h"
#include "core/JsonSyntax.h"
#include "core/Limits.h"

namespace {

// About 1 MB of prefab-like JSON: nested entity nodes with transform and a few components.
std::string PrefabLikeDocument() {
    Json::Value root;
    Json::Value& nodes = root["nodes"];
    int i = 0;
    std::string text;
    do {
        Json::Value node;
        node["name"] = "Entity_" + std::to_string(i);
        Json::Value transform;
        transform["type-name"] = " Component_Transform";
        transform["isActive"] = true;
        transform["position"] = WriteVector3({i * 0.1f, 1.5f, -2.25f});
        transform["rotation"] = WriteVector3({0, 45.0f, 0});
        transform["scale"] = WriteVector3({1, 1, 1});
        node["components"].append(transform);
        Json::Value light;
        light["type-name"] = "Component_Light";
        light["Colour"] = WriteVector4({0.9f, 0.8f, 0.7f, 1});
        light["Intensity"] = 2.5;
        light["material"] = Json::UInt64(1234567890123456789ULL + static_cast<unsigned>(i));
        node["components"].append(light);
        nodes.append(node);
        ++i;
        if (i % 256 == 0) {
            std::ostringstream out;
            WriteJsonStream(root, out);
            text = out.str();
        }
    } while (text.size() < (1u << 20));
    return text;
}

void BM_JsonParsePrefabLike(benchmark::State& state) {
    const std::string text = PrefabLikeDocument();
    for (auto _ : state) {
        std::istringstream in(text);
        Json::Value v = ParseJsonStream(in);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonParsePrefabLike)->Unit(benchmark::kMillisecond);

// The same document through jsoncpp alone, with the reader's settings: the reference the engine's
// reader (a syntax check, then jsoncpp) is compared with.
void BM_JsoncppParsePrefabLike(benchmark::State& state) {
    const std::string text = PrefabLikeDocument();
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    builder["stackLimit"] = Limits::JsonMaxDepth + 1;
    builder["failIfExtra"] = true;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    for (auto _ : state) {
        Json::Value v;
        std::string errors;
        reader->parse(text.data(), text.data() + text.size(), &v, &errors);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsoncppParsePrefabLike)->Unit(benchmark::kMillisecond);

// A 10 MB array of zeros (5 million values): read through the engine's reader, which refuses it
// for its value count; and its floor, one plain pass over the same bytes.
std::string Zeros() {
    std::string text = "[0";
    while (text.size() < (10u << 20)) text += ",0";
    return text + "]";
}

void BM_JsonReadTenMegabytesOfZeros(benchmark::State& state) {
    const std::string text = Zeros();
    for (auto _ : state) {
        std::istringstream in(text);
        Json::Value v = ParseJsonStream(in);
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonReadTenMegabytesOfZeros)->Unit(benchmark::kMillisecond);

void BM_ByteScanTenMegabytesOfZeros(benchmark::State& state) {
    const std::string text = Zeros();
    for (auto _ : state) {
        std::istringstream in(text);
        std::string copy((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::size_t commas = 0;
        for (const char c : copy) commas += c == ',';
        benchmark::DoNotOptimize(commas);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ByteScanTenMegabytesOfZeros)->Unit(benchmark::kMillisecond);

// The syntax check alone over the whole 10 MB (no value limit), against the same floor.
void BM_JsonSyntaxTenMegabytesOfZeros(benchmark::State& state) {
    const std::string text = Zeros();
    for (auto _ : state) {
        JsonSyntaxCheck check = CheckJsonSyntax(text, 1000, text.size());
        benchmark::DoNotOptimize(check);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_JsonSyntaxTenMegabytesOfZeros)->Unit(benchmark::kMillisecond);

} // namespace
