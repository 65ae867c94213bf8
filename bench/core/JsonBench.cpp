#include <benchmark/benchmark.h>

#include <sstream>

#include "core/Json.h"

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

} // namespace
