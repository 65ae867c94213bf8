// The engine's paths on three maps of the MovingAI grid benchmark have the scenarios' optimal
// lengths (8-connected, costs 1 and sqrt 2, no corner cutting).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gameplay/GridGraph.h"
#include "support/GridMaps.h"

namespace {

using namespace GridMaps;

// Scenarios of each map checked here: one in this many, spread over all lengths (the benchmark
// runs every one).
constexpr std::size_t ScenarioStride = 10;

class MovingAiPaths : public testing::TestWithParam<const char*> {};

TEST_P(MovingAiPaths, HaveTheOptimalLengths) {
    if (!std::filesystem::exists(MovingAiDir)) GTEST_SKIP() << "no MovingAI maps at " << MovingAiDir;
    const GridMap map = LoadMovingAi(GetParam());
    const std::vector<Scenario> scenarios = LoadMovingAiScenarios(GetParam());
    ASSERT_FALSE(scenarios.empty());
    const GridGraph graph = GraphOf(map, LargestRegionCell(map).first);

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

INSTANTIATE_TEST_SUITE_P(Maps, MovingAiPaths, testing::ValuesIn(MovingAiMapNames),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
