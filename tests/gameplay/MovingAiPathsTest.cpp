// The engine's paths on three maps of the MovingAI grid benchmark have the scenarios' optimal
// lengths (8-connected, costs 1 and sqrt 2, no corner cutting), on graphs built from the map's cells
// directly and from colliders laid over its blocked cells.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "PhysicsFixture.h"
#include "gameplay/GridGraph.h"
#include "support/GridMapColliders.h"

namespace {

using namespace GridMaps;

// Scenarios of each map checked here: one in this many, spread over all lengths (the benchmark
// runs and checks every one).
constexpr std::size_t ScenarioStride = 16;

class MovingAiPaths : public PhysicsTest, public testing::WithParamInterface<std::tuple<const char*, bool>> {};

TEST_P(MovingAiPaths, HaveTheOptimalLengths) {
    if (!std::filesystem::exists(MovingAiDir)) GTEST_SKIP() << "no MovingAI maps at " << MovingAiDir;
    const auto [name, throughColliders] = GetParam();
    const GridMap map = LoadMovingAi(name);
    const std::vector<Scenario> scenarios = LoadMovingAiScenarios(name);
    ASSERT_FALSE(scenarios.empty());
    const std::size_t seed = LargestRegionCell(map).first;
    const auto build = [&] {
        if (!throughColliders) return GraphOf(map, seed);
        AddRunColliders(map, 0.2f);
        return GridGraph(CellCentre(static_cast<long>(seed % map.width), static_cast<long>(seed / map.width)), {0.0f, 0.0f},
                         {static_cast<float>(map.width), static_cast<float>(map.height)}, 1.0f);
    };
    const GridGraph graph = build();
    // Colliders inset from their cells block exactly the map's cells.
    if (throughColliders) {
        EXPECT_EQ(graph.FindBlockedCells(1.1f), map.blocked);
    }

    std::size_t checked = 0, considered = 0;
    for (std::size_t i = 0; i < scenarios.size(); i += ScenarioStride) {
        const Scenario& s = scenarios[i];
        ++considered;
        const Vector2 from = CellCentre(s.startX, s.startY), to = CellCentre(s.goalX, s.goalY);
        if (!IsNodeCell(graph, from) || !IsNodeCell(graph, to)) continue;
        ++checked;
        const std::vector<Vector2> path = graph.GetPath(from, to);
        ASSERT_FALSE(path.empty()) << "scenario " << i;
        EXPECT_EQ(path.front(), from);
        EXPECT_EQ(path.back(), to);
        EXPECT_NEAR(CheckedLength(map, path, 1.0f, {0.0f, 0.0f}), s.optimal, 1e-3 + s.printedHalfUnit) << "scenario " << i;
    }
    // The largest region holds nearly every scenario.
    EXPECT_GE(checked * 10, considered * 9) << checked << " of " << considered;
}

INSTANTIATE_TEST_SUITE_P(Maps, MovingAiPaths, testing::Combine(testing::ValuesIn(MovingAiMapNames), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<const char*, bool>>& info) {
                             return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "FromColliders" : "FromCells");
                         });

} // namespace
