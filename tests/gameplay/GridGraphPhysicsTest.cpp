// Grid graphs built from the colliders of the physics world: the blocked cells are those whose
// centre probe overlaps a collider.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "gameplay/GridGraph.h"
#include "support/GridMapColliders.h"
#include "PhysicsFixture.h"
#include "engine/Engine.h"

namespace {

using namespace GridMaps;

class GridGraphPhysicsTest : public PhysicsTest {
protected:
    void TearDown() override {
        PathfindingGraph.reset();
        PhysicsTest::TearDown();
    }
};

// The probe at every cell centre, asked one by one.
GridGraph::CellFlags ProbedOneByOne(const GridGraph& graph, float probeSize) {
    GridGraph::CellFlags blocked(graph.W * graph.H, 0);
    for (std::size_t x = 0; x < graph.W; ++x)
        for (std::size_t y = 0; y < graph.H; ++y)
            blocked[x + graph.W * y] = GetSystem<PhysicsManager>()->BoxOverlapsAny(graph.CellCentre(x, y), probeSize, probeSize);
    return blocked;
}

TEST_F(GridGraphPhysicsTest, BlockedCellsAreThoseWhoseProbeTouchesACollider) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-12.0f, 12.0f), size(0.05f, 3.0f);
    std::bernoulli_distribution coin(0.5), rarely(0.15);
    std::vector<Entity> inactive;
    for (int i = 0; i < 60; ++i) {
        const Vector2 at{place(random), place(random)};
        const bool dynamic = rarely(random), trigger = rarely(random);
        const int layer = static_cast<int>(random() % 8);
        const Entity e = coin(random) ? Circle(at, size(random), dynamic, layer, trigger)
                                      : Box(at, {size(random), size(random)}, dynamic, layer, trigger);
        if (rarely(random)) inactive.push_back(e);
    }
    for (const Entity e : inactive) Physics().SetActive(e, false);
    Physics().PlaceStaticShapes();

    struct Case { Vector2 min, max; float cellSize; };
    const Case cases[] = {
        {{-10.0f, -10.0f}, {10.0f, 10.0f}, 1.0f},   // probes of 1.1
        {{-10.0f, -10.0f}, {10.0f, 10.0f}, 0.25f},  // probes of 1.1, several cells per collider
        {{-13.0f, -9.0f}, {11.5f, 14.0f}, 1.7f},    // probes of the cell size
        {{-3.3f, -20.0f}, {3.1f, 20.0f}, 0.6f},
    };
    for (const Case& c : cases) {
        const GridGraph graph(Vector2Zero, c.min, c.max, c.cellSize);
        const float probe = c.cellSize > 1.1f ? c.cellSize : 1.1f;
        const GridGraph::CellFlags blocked = graph.FindBlockedCells(probe);
        EXPECT_EQ(blocked, ProbedOneByOne(graph, probe)) << c.cellSize;
        std::size_t count = 0;
        for (const std::uint8_t cell : blocked) count += cell;
        EXPECT_GT(count, 0u);
        EXPECT_LT(count, blocked.size());
    }
}

TEST_F(GridGraphPhysicsTest, ProbesOfCellsUpToTheirSizeReachSlightlyBeyondTheCell) {
    // A box just inside cells 4..5 of a unit cell grid over 0..10 x 0..1.
    Box({5.0f, 0.5f}, {0.98f, 0.4f});
    // Cells of 1 are probed 1.1 wide: the probes of cells 3 and 6 reach 0.03 into the box.
    const GridGraph unit(Vector2Zero, {0.0f, 0.0f}, {10.0f, 1.0f}, 1.0f);
    EXPECT_EQ(unit.FindBlockedCells(1.1f), (GridGraph::CellFlags{0, 0, 0, 1, 1, 1, 1, 0, 0, 0}));
    // The graph itself: the seed's side ends at the blocked cells.
    EXPECT_EQ(GridGraph(Vector2{0.5f, 0.5f}, {0.0f, 0.0f}, {10.0f, 1.0f}, 1.0f).nodes.size(), 3u);
    // Cells of 2 are probed 2 wide: only the cells the box lies in.
    const GridGraph wide(Vector2Zero, {0.0f, 0.0f}, {10.0f, 2.0f}, 2.0f);
    EXPECT_EQ(wide.FindBlockedCells(2.0f), (GridGraph::CellFlags{0, 0, 1, 0, 0}));
}

TEST_F(GridGraphPhysicsTest, TriggersAndEveryLayerBlockButInactiveEntitiesDoNot) {
    Box({0.5f, 0.5f}, {0.3f, 0.3f}, false, 0, true);   // a trigger
    Circle({2.5f, 0.5f}, 0.3f, false, 7);              // layer 7
    Box({4.5f, 0.5f}, {0.3f, 0.3f}, true, 3);          // with a body
    const Entity off = Circle({6.5f, 0.5f}, 0.3f);
    Physics().SetActive(off, false);
    const GridGraph graph(Vector2Zero, {0.0f, 0.0f}, {8.0f, 2.0f}, 2.0f);
    EXPECT_EQ(graph.FindBlockedCells(2.0f), (GridGraph::CellFlags{1, 1, 1, 0}));
}

TEST_F(GridGraphPhysicsTest, StaticShapesArePlacedAgainWhileBodiesKeepTheLastStepsPlace) {
    const Entity wall = Box({0.5f, 0.5f}, {0.3f, 0.3f});
    const Entity mover = Box({4.5f, 0.5f}, {0.3f, 0.3f}, true);
    Physics().PlaceStaticShapes();
    GetComponent<Component_Transform>(wall).position = {2.5f, 0.5f, 0.0f};
    GetComponent<Component_Transform>(wall).dirty = true;
    GetComponent<Component_Transform>(mover).position = {6.5f, 0.5f, 0.0f};
    GetComponent<Component_Transform>(mover).dirty = true;
    const GridGraph graph(Vector2Zero, {0.0f, 0.0f}, {8.0f, 2.0f}, 2.0f);
    EXPECT_EQ(graph.FindBlockedCells(2.0f), (GridGraph::CellFlags{0, 1, 1, 0}));
}

TEST_F(GridGraphPhysicsTest, WithoutCollidersEveryCellIsANode) {
    const GridGraph graph(Vector2Zero, {-2.0f, -2.0f}, {2.0f, 2.0f}, 0.5f);
    EXPECT_EQ(graph.nodes.size(), 64u);
}

TEST_F(GridGraphPhysicsTest, ANewGraphReplacesTheCurrentOne) {
    EXPECT_EQ(PathfindingGraph, nullptr);
    RebuildPathfindingGraph({0.0f, 0.0f}, {0.0f, 0.0f}, {4.0f, 4.0f}, 1.0f);
    ASSERT_NE(PathfindingGraph, nullptr);
    EXPECT_NE(PathfindingGraph->GetNodeIndex({1.0f, 1.0f}), GridGraph::NoNode);
    RebuildPathfindingGraph({20.0f, 20.0f}, {20.0f, 20.0f}, {24.0f, 24.0f}, 1.0f);
    EXPECT_EQ(PathfindingGraph->GetNodeIndex({1.0f, 1.0f}), GridGraph::NoNode);
    EXPECT_NE(PathfindingGraph->GetNodeIndex({21.0f, 21.0f}), GridGraph::NoNode);
}

} // namespace
