// The natives of the C# class Pathfinding, called through the C# API: the grid graph over the
// colliders, whether points lie on it, and paths as managed arrays of Vector2.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <mono/metadata/object.h>

#include "scripting/ScriptEcsFixture.h"
#include "gameplay/GridGraph.h"
#include "support/GridMapColliders.h"
#include "support/LogCapture.h"
#include "support/NonFinite.h"

namespace {

constexpr float Nan = std::numeric_limits<float>::quiet_NaN();

class PathfindingCallsTest : public ScriptEcsTest {
protected:
    void SetUp() override {
        ScriptEcsTest::SetUp();
        PathfindingGraph.reset();
    }
    void TearDown() override {
        PathfindingGraph.reset();
        ScriptEcsTest::TearDown();
    }

    static void MakeGridGraph(Vector2 seed, Vector2 min, Vector2 max, float cellSize) {
        CallStatic("Pathfinding", "MakeGridGraph", {&seed, &min, &max, &cellSize});
    }
    static bool IsOnGrid(Vector2 p) { return Unbox<MonoBoolean>(CallStatic("Pathfinding", "IsOnGrid", {&p})) != 0; }
    // The points of the managed array; the array must exist and hold the script class Vector2.
    static std::vector<Vector2> GetPath(Vector2 from, Vector2 to) {
        MonoObject* result = CallStatic("Pathfinding", "GetPath", {&from, &to});
        EXPECT_NE(result, nullptr);
        if (!result) return {};
        EXPECT_EQ(mono_class_get_element_class(mono_object_get_class(result)), RequireClass("Vector2")->handle);
        MonoArray* array = reinterpret_cast<MonoArray*>(result);
        std::vector<Vector2> points;
        for (uintptr_t i = 0; i < mono_array_length(array); ++i) points.push_back(mono_array_get(array, Vector2, i));
        return points;
    }
};

TEST_F(PathfindingCallsTest, BeforeTheFirstGraphNothingIsOnTheGrid) {
    EXPECT_FALSE(IsOnGrid({0.0f, 0.0f}));
    EXPECT_TRUE(GetPath({0.0f, 0.0f}, {1.0f, 1.0f}).empty());
}

TEST_F(PathfindingCallsTest, PathsGoAroundTheCollidersFromCentreToCentre) {
    // A wall over the cells (2, 0) .. (2, 2) of a 5 x 4 grid of cells of size 2 from (0, 0): the way
    // from one side to the other leads over the top, through the cell centred at (5, 7).
    GridMaps::AddBoxCollider({5.0f, 3.0f}, {0.5f, 2.5f});
    MakeGridGraph({1.0f, 1.0f}, {0.0f, 0.0f}, {10.0f, 8.0f}, 2.0f);
    const float root2 = std::sqrt(2.0f);
    struct Case {
        Vector2 from, to;
        std::size_t points;  // 0: no path
        Vector2 first, last;
        float length;
    };
    const Case cases[] = {
        {{0.2f, 0.2f}, {9.9f, 0.1f}, 9, {1, 1}, {9, 1}, 4.0f * (2.0f + root2) + 4.0f},
        {{0.5f, 0.5f}, {1.9f, 1.9f}, 1, {1, 1}, {1, 1}, 0.0f},  // both in one cell: its centre alone
        // Into the wall: to the node the wall cell maps to, the nearest one on the far side.
        {{1.0f, 1.0f}, {5.0f, 3.0f}, 8, {1, 1}, {7, 3}, 12.0f + 2.0f * root2},
        {{1.0f, 1.0f}, {10.5f, 3.0f}, 0, {}, {}, 0.0f},  // off the grid
        {{-0.1f, 1.0f}, {3.0f, 3.0f}, 0, {}, {}, 0.0f},
        {{Nan, 1.0f}, {3.0f, 3.0f}, 0, {}, {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y);
        const std::vector<Vector2> path = GetPath(c.from, c.to);
        ASSERT_EQ(path.size(), c.points);
        if (path.empty()) continue;
        EXPECT_EQ(path.front(), c.first);
        EXPECT_EQ(path.back(), c.last);
        float length = 0.0f;
        for (std::size_t i = 0; i + 1 < path.size(); ++i)
            length += std::hypot(path[i + 1].x - path[i].x, path[i + 1].y - path[i].y);
        EXPECT_NEAR(length, c.length, 1e-4f);
        if (c.points > 2) {
            EXPECT_NE(std::find(path.begin(), path.end(), Vector2{5.0f, 7.0f}), path.end());
        }
    }
}

TEST_F(PathfindingCallsTest, PointsWithinTheBoundsAreOnTheGridEvenOnABlockedCell) {
    GridMaps::AddBoxCollider({5.0f, 3.0f}, {0.5f, 2.5f});
    MakeGridGraph({1.0f, 1.0f}, {0.0f, 0.0f}, {10.0f, 8.0f}, 2.0f);
    struct Case { Vector2 p; bool on; };
    const Case cases[] = {
        {{5.0f, 3.0f}, true}, {{0.0f, 0.0f}, true}, {{10.0f, 8.0f}, true}, {{10.01f, 8.0f}, false},
        {{-0.01f, 4.0f}, false}, {{4.0f, kInf}, false}, {{Nan, 4.0f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsOnGrid(c.p), c.on) << c.p.x << "," << c.p.y;

    // A seed on the wall: a graph without nodes, on which no point lies.
    MakeGridGraph({5.0f, 3.0f}, {0.0f, 0.0f}, {10.0f, 8.0f}, 2.0f);
    EXPECT_FALSE(IsOnGrid({1.0f, 1.0f}));
    EXPECT_TRUE(GetPath({1.0f, 1.0f}, {9.0f, 1.0f}).empty());
}

TEST_F(PathfindingCallsTest, ANewGraphAnswersForItsOwnAreaOnly) {
    MakeGridGraph({1.0f, 1.0f}, {0.0f, 0.0f}, {4.0f, 4.0f}, 1.0f);
    EXPECT_TRUE(IsOnGrid({1.0f, 1.0f}));
    MakeGridGraph({51.0f, 51.0f}, {50.0f, 50.0f}, {54.0f, 54.0f}, 1.0f);
    EXPECT_FALSE(IsOnGrid({1.0f, 1.0f}));
    EXPECT_TRUE(IsOnGrid({51.0f, 51.0f}));
}

TEST_F(PathfindingCallsTest, RefusedSizesLeaveAGraphOnWhichNothingLies) {
    struct Case { Vector2 seed, min, max; float cellSize; };
    const Case cases[] = {
        {{1, 1}, {0, 0}, {4, 4}, 0.0f},   {{1, 1}, {0, 0}, {4, 4}, -2.0f}, {{1, 1}, {0, 0}, {4, 4}, Nan},
        {{1, 1}, {0, 0}, {4, 4}, kInf},    {{1, 1}, {4, 0}, {0, 4}, 1.0f},  {{Nan, 1}, {0, 0}, {4, 4}, 1.0f},
        {{1, 1}, {0, Nan}, {4, 4}, 1.0f}, {{1, 1}, {0, 0}, {1e6f, 1e6f}, 0.01f},
    };
    for (const Case& c : cases) {
        MakeGridGraph({1.0f, 1.0f}, {0.0f, 0.0f}, {4.0f, 4.0f}, 1.0f);
        ASSERT_TRUE(IsOnGrid({1.0f, 1.0f}));
        LogCapture log;
        MakeGridGraph(c.seed, c.min, c.max, c.cellSize);
        EXPECT_TRUE(log.Contains("Grid graph not built")) << c.cellSize;
        EXPECT_FALSE(IsOnGrid({1.0f, 1.0f}));
        EXPECT_TRUE(GetPath({1.0f, 1.0f}, {2.0f, 2.0f}).empty());
    }
}

} // namespace
