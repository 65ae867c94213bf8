// Diagram and animation-set files through their loaders: a file that the reader refuses loads as
// an empty asset, and the warning names the file by its path in the asset tree and says so.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gameplay/AnimationDiagram.h"
#include "gameplay/AnimationSet.h"
#include "gameplay/QuorvelDiagram.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

// Loads `text` as the file `relative` with the handler; answers the asset's element count.
template <class Handler>
std::size_t LoadCount(const TempDir& dir, const std::string& relative, const std::string& text,
                      const std::function<std::size_t(const typename Handler::AssetType&)>& count) {
    // Handler cannot be deduced from the count parameter, so callers name it. The file is read by
    // its full path, while the relative path goes along as the name that warnings are expected to
    // show.
    dir.Write(relative, text);
    Handler handler;
    // The loaded result is a temporary that lives until the end of this statement, so count must
    // return a number and keep no reference into the asset.
    return count(handler.LoadWithMeta(dir / relative, relative).asset);
}

std::size_t CountTransitions(const AnimationDiagram& d) { return d.transitions.size(); }
std::size_t CountSequenceStates(const QuorvelDiagram& d) { return d.states.size(); }
std::size_t CountClips(const AnimationSet& s) { return s.clips.size(); }

TEST(JsonFileIO, RefusedFilesLoadEmptyAndSaySoNamingTheFile) {
    TempDir dir;
    struct Row {
        const char* name;
        std::string text;
        const char* message;  // null: the file loads
    };
    // Each good text holds exactly one element of the kind its reader counts, so 1 means loaded
    // and 0 means read as empty.
    const std::string adgGood = R"({"transitions": [{"key": 1, "value": {"from": [1], "to": 2}}]})";
    const std::string mdgGood = R"({"states": [{"key": 1, "value": {"data": {"type": "Wait For Duration"}}}]})";
    const std::string ansGood = R"({"clips": [{"key": "idle", "value": {"framesPerSecond": 8}}]})";
    // The text of the first row is unused: a null message selects each reader's good text. The
    // broken text has 17 characters, so its end is reported at column 18. The NUL is appended as a
    // character because a literal converted to a string would stop at it. JSON allows a tab in a
    // string only when escaped, and here the byte itself is in the text.
    const Row rows[] = {
        {"whole", "", nullptr},
        {"broken off", "{\"transitions\": [", "not valid JSON (line 1, column 18: the document ends"},
        {"a NUL byte before more data", std::string("{}") + '\0' + "{}", "a NUL byte before the end"},
        {"a number that is not one", "{\"startPoint\": -}", "not a number: -"},
        {"a raw tab in a string", "{\"names\": [{\"key\": 1, \"value\": \"a\tb\"}]}", "a raw control character"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        struct Reader {
            const char* file;
            std::string good;
            // Hides the handler's type, so that three unrelated loaders fit in one table and every
            // bad text goes through each of them.
            std::function<std::size_t(const std::string&)> load;
        };
        const Reader readers[] = {
            {"Animations/Hero.adg", adgGood,
             [&](const std::string& t) { return LoadCount<AnimationDiagramIOHandler>(dir, "Animations/Hero.adg", t, CountTransitions); }},
            {"Sequences/Intro.mdg", mdgGood,
             [&](const std::string& t) { return LoadCount<QuorvelDiagramIOHandler>(dir, "Sequences/Intro.mdg", t, CountSequenceStates); }},
            {"Animations/Hero.ans", ansGood,
             [&](const std::string& t) { return LoadCount<AnimationSetIOHandler>(dir, "Animations/Hero.ans", t, CountClips); }},
        };
        for (const Reader& reader : readers) {
            SCOPED_TRACE(reader.file);
            // One capture per load, so a warning from the previous reader cannot be counted here.
            LogCapture log;
            const std::size_t loaded = reader.load(row.message ? row.text : reader.good);
            if (!row.message) {
                EXPECT_EQ(loaded, 1u);
                EXPECT_TRUE(log.Lines().empty());
                continue;
            }
            EXPECT_EQ(loaded, 0u);
            // Stops the test before the first line is read from an empty log.
            ASSERT_EQ(log.Lines().size(), 1u);
            const std::string line = log.Lines()[0].text;
            // Searching backwards from position 0 can only match at the start, so the line must
            // begin with the relative path, without the temporary directory in front.
            EXPECT_EQ(line.rfind(std::string(reader.file) + ": not valid JSON (", 0), 0u) << line;
            EXPECT_NE(line.find(row.message), std::string::npos) << line;
            EXPECT_NE(line.find("; read as empty"), std::string::npos) << line;
        }
    }
}

} // namespace
