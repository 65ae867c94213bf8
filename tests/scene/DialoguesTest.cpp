/*
 * Checks the dialogue table: reading it from JSON, finding a group by name and picking a random
 * line. The table is the global Dialogues, which reading fills and both lookups use, so it
 * outlives a single test and each test loads its own content before looking anything up.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "core/Json.h"
#include "scene/Dialogues.h"
#include "support/TempDir.h"

namespace {

// Clears the table first, so that groups left by an earlier test cannot be found or picked.
void ReadDialogues(const std::string& text) {
    std::istringstream in(text);
    Dialogues.clear();
    DialoguesFromJson(ParseJsonStream(in));
}

TEST(Dialogues, EmptyTablesGiveTheEmptyLine) {
    // Each text leaves no line to pick from, whether the list is absent, empty or of the wrong
    // kind.
    for (const char* text : {"", "{}", R"({"allDialogues":[{"name":"a"},{"name":"b","allNames":[]}]})",
                             R"({"allDialogues":{"x":1}})", R"({"allDialogues":[5,{"allNames":{"a":1}}]})"}) {
        ReadDialogues(text);
        EXPECT_EQ(GetRandomDialogue(), "") << text;
    }
}

TEST(Dialogues, LinesAndLabels) {
    ReadDialogues(R"({"allDialogues":[{"name":"x","allNames":["only"]},{"name":"x","allNames":["second"]},
                             {"name":"n","allNames":[1,true,null,[1],"t"]}]})");
    ASSERT_EQ(Dialogues.size(), 3u);
    ASSERT_NE(FindDialogue("x"), nullptr);
    EXPECT_EQ(FindDialogue("x")->names[0], "only");  // the first of two alike
    EXPECT_EQ(FindDialogue("X"), nullptr);
    const std::vector<std::string> expected = {"1", "true", "", "t"};  // arrays skipped, scalars as text
    EXPECT_EQ(FindDialogue("n")->names, expected);

    ReadDialogues(R"({"allDialogues":[{"name":"one","allNames":["alone"]}]})");
    for (int i = 0; i < 20; ++i) EXPECT_EQ(GetRandomDialogue(), "alone");

    ReadDialogues(R"({"allDialogues":[{"allNames":["a","b"]},{"allNames":["c"]}]})");
    std::set<std::string> seen;
    // A fixed seed keeps the rand sequence repeatable, and 200 picks among three lines make
    // missing one very unlikely.
    std::srand(1);
    for (int i = 0; i < 200; ++i) seen.insert(GetRandomDialogue());
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c"}));
}

TEST(Dialogues, LoadReadsTheSettingsFile) {
    // LoadDialogues takes no path, so the temporary folder has to be the working directory.
    TempDir dir(true);
    dir.Write("Settings/dialogues.json", R"({"allDialogues":[{"name":"g","allNames":["hi"]}]})");
    // A group that the load must replace, not add to.
    Dialogues.push_back({"stale", {}});
    LoadDialogues();
    ASSERT_EQ(Dialogues.size(), 1u);
    EXPECT_EQ(Dialogues[0].name, "g");
    std::filesystem::remove(dir / "Settings/dialogues.json");
    // With the file gone, loading empties the table instead of keeping the last content.
    LoadDialogues();
    EXPECT_TRUE(Dialogues.empty());
}

} // namespace
