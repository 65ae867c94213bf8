/*
 * Checks that EmitterGenerator yields the numbers of std::mt19937_64 for equal seeds, through
 * copying, assignment, reseeding and self-assignment. Draws advances the engine it is given, so
 * both engines must draw equally often before each comparison. The standard engine serves as the
 * reference throughout, by its output and by ==.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "scene/EmitterGenerator.h"

namespace {

// The next n draws.
template <class Engine>
std::vector<std::uint64_t> Draws(Engine& engine, int n) {
    std::vector<std::uint64_t> out;
    for (int i = 0; i < n; ++i) out.push_back(engine());
    return out;
}

} // namespace

TEST(EmitterGeneratorTest, DrawsTheSequenceOfTheEngineSeededAlikeWhateverIsCopiedWhen) {
    // Each row: draws before the copy, then the copy (constructed or assigned) continues exactly
    // where the original stood, and so does the original.
    struct Row {
        std::string name;
        int drawnBefore;
        bool assign;
    };
    const std::vector<Row> rows = {
        {"copy before any draw", 0, false},
        {"copy after draws", 5, false},
        {"assignment before any draw", 0, true},
        {"assignment after draws", 700, true},  // past one regeneration of the state
    };
    for (const Row& row : rows) {
        std::mt19937_64 reference(42);
        EmitterGenerator generator(42);
        EXPECT_EQ(Draws(generator, row.drawnBefore), Draws(reference, row.drawnBefore)) << row.name;
        EXPECT_TRUE(generator == reference) << row.name;
        // Another seed and three draws put the target in a different state, which the assignment
        // has to replace.
        EmitterGenerator assigned(7);
        Draws(assigned, 3);
        if (row.assign) assigned = generator;
        EmitterGenerator constructed(generator);
        EmitterGenerator& copy = row.assign ? assigned : constructed;
        // Drawing from this copy leaves reference level with generator, so the last check shows
        // that drawing from the copy did not move the original.
        std::mt19937_64 referenceCopy = reference;
        EXPECT_EQ(Draws(copy, 10), Draws(referenceCopy, 10)) << row.name;
        EXPECT_EQ(Draws(generator, 10), Draws(reference, 10)) << row.name;
    }
}

TEST(EmitterGeneratorTest, SeedingRestartsTheSequenceAndSelfAssignmentKeepsIt) {
    EmitterGenerator generator;
    EXPECT_TRUE(generator == std::mt19937_64(0));
    Draws(generator, 4);
    generator.seed(99);
    EXPECT_TRUE(generator == std::mt19937_64(99));
    std::mt19937_64 reference(99);
    EXPECT_EQ(Draws(generator, 3), Draws(reference, 3));
    EmitterGenerator& self = generator;
    generator = self;
    EXPECT_EQ(Draws(generator, 3), Draws(reference, 3));
    // Six draws after seeding, equality must fail: it depends on the position, not on the seed
    // alone.
    EXPECT_FALSE(generator == std::mt19937_64(99));
}
