/*
 * Checks that the box computed for a point or spot light encloses the space it lights, and that
 * lights which light nothing or have no range are classed as such. The first test samples lit
 * points around a light and looks them up in the box through Inside, then limits a narrow cone's
 * box from the other side, so that an oversized box fails too. The second compares the kind of
 * reach for several light settings and works out the margin.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "render/LightReach.h"
#include "render/SpotLight.h"

namespace {

// The faces count as inside, because a light's own position may lie on one: the narrow cone's box
// begins at its apex.
bool Inside(const LightReach& reach, const Vector3& p) {
    return p.x >= reach.lo.x && p.x <= reach.hi.x && p.y >= reach.lo.y && p.y <= reach.hi.y && p.z >= reach.lo.z &&
           p.z <= reach.hi.z;
}

// Every point a light lights (nearer than its range; for a spot light, at a direction whose cosine to
// its direction is above procEdge) lies in its reach's box; a narrow cone's box stays on its side.
TEST(LightReach, EveryPointALightLightsLiesInItsBox) {
    struct Row {
        const char* name;
        Vector3 rotation;
        float procEdge;
        bool spot;
    };
    const Row rows[] = {
        {"point light", {}, 0.0f, false},
        {"spot down and back", {90.0f, -60.0f, 0.0f}, 0.8f, true},
        {"spot along x, narrow", {0.0f, 0.0f, 0.0f}, 0.99f, true},
        {"spot, half space", {30.0f, 20.0f, 0.0f}, 0.0f, true},
        {"spot, wider than a half space", {-45.0f, 10.0f, 0.0f}, -0.5f, true},
    };
    PointLightDef def;
    def.position = {6.0f, 3.5f, 3.0f};
    def.distance = 14.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SpotLight light(def);
        light.rotation = row.rotation;
        light.procEdge = row.procEdge;
        const LightReach reach = row.spot ? SpotLightReach(light, 0.0f) : PointLightReach(light, 0.0f);
        ASSERT_EQ(reach.kind, LightReach::Kind::Bounded);
        const Vector3 direction = LightDirectionFromAngles(row.rotation);
        int lit = 0;
        // Directions over the sphere, distances up to just below the range.
        for (int i = 0; i < 40; ++i) {
            // Half steps keep the rings off the poles, where all 80 directions would coincide:
            // polar runs from about 0.039 to 3.102.
            const float polar = 3.14159265f * (static_cast<float>(i) + 0.5f) / 40.0f;
            for (int j = 0; j < 80; ++j) {
                const float around = 6.2831853f * static_cast<float>(j) / 80.0f;
                const Vector3 u{std::sin(polar) * std::cos(around), std::cos(polar), std::sin(polar) * std::sin(around)};
                if (row.spot && !(Dot(u, direction) > row.procEdge)) continue;
                for (const float d : {0.0f, 5.0f, 13.99f}) {
                    ++lit;
                    EXPECT_TRUE(Inside(reach, def.position + u * d)) << i << ", " << j << ", " << d;
                }
            }
        }
        // Without this, a row whose cone fell between the sampled directions would pass without
        // testing a lit point.
        EXPECT_GT(lit, 0);
        EXPECT_TRUE(Inside(reach, def.position));
    }
    // A narrow cone along +x reaches nothing behind its apex.
    SpotLight narrow(def);
    narrow.rotation = {0.0f, 0.0f, 0.0f};
    narrow.procEdge = 0.99f;
    const LightReach along = SpotLightReach(narrow, 0.0f);
    EXPECT_NEAR(along.lo.x, def.position.x, 1e-4f);
    EXPECT_NEAR(along.hi.x, def.position.x + def.distance, 1e-3f);
    // Lit points stray at most 14 * sqrt(1 - 0.99 * 0.99), about 1.97, from the axis, so a tight
    // box is about 3.95 high; the limit is 7, and the whole sphere's box would be 28.
    EXPECT_LT(along.hi.y - along.lo.y, def.distance * 0.5f);
}

// A light that lights nothing reaches nothing; one without a range reaches everywhere; the margin
// grows the box.
TEST(LightReach, LightsThatLightNothingOrEverywhere) {
    PointLightDef def;
    def.position = {1.0f, 2.0f, 3.0f};
    def.distance = 5.0f;
    struct Row {
        const char* name;
        bool culled;
        float diffuse, distance, procEdge;
        LightReach::Kind point, spot;
    };
    using K = LightReach::Kind;
    const Row rows[] = {
        {"lit", false, 1.0f, 5.0f, 0.5f, K::Bounded, K::Bounded},
        {"culled", true, 1.0f, 5.0f, 0.5f, K::Nothing, K::Nothing},
        {"no diffuse intensity", false, 0.0f, 5.0f, 0.5f, K::Nothing, K::Nothing},
        {"no range", false, 1.0f, 0.0f, 0.5f, K::Everywhere, K::Everywhere},
        {"a cone of no width", false, 1.0f, 5.0f, 1.0f, K::Bounded, K::Nothing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SpotLight light(def);
        light.culled = row.culled;
        light.diffuseIntensity = row.diffuse;
        light.distance = row.distance;
        light.procEdge = row.procEdge;
        // At procEdge 1 no cosine can exceed the edge, so the cone is empty, while the point reach
        // of the same light ignores the cone and stays bounded.
        EXPECT_EQ(PointLightReach(light, 0.0f).kind, row.point);
        EXPECT_EQ(SpotLightReach(light, 0.0f).kind, row.spot);
    }
    const PointLight light(def);
    const LightReach exact = PointLightReach(light, 0.0f), grown = PointLightReach(light, 0.02f);
    EXPECT_FLOAT_EQ(exact.hi.x, 6.0f);
    // The margin counts twice, as a share of the range and as a plain distance: hi.x is 6.12 and
    // lo.y is -3.12.
    EXPECT_FLOAT_EQ(grown.hi.x, 1.0f + 5.0f * 1.02f + 0.02f);
    EXPECT_FLOAT_EQ(grown.lo.y, 2.0f - 5.0f * 1.02f - 0.02f);
}

} // namespace
