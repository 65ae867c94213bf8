/*
 * Checks how the engine's width and height are read from a JSON file, and that reading always
 * yields a usable pair. Each member falls back to its own default, 1600 or 800, while text that
 * does not parse as an object loses both. The first test covers the values, the second the warning
 * logged for a member of the wrong kind or size.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/EngineSettings.h"
#include "core/Log.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

TEST(EngineSettings, SizesAndDefaults) {
    struct Case { const char* name; const char* text; int width; int height; };
    // Zero and negative sizes count as not given. In the truncated case the complete width of 1024
    // is dropped as well, since the text is parsed as a whole.
    const Case cases[] = {
        {"both given", R"({"engineWidth": 1280, "engineHeight": 720})", 1280, 720},
        {"zero width, no height", R"({"engineWidth": 0})", 1600, 800},
        {"empty object", "{}", 1600, 800},
        {"not json", "this is not json", 1600, 800},
        {"empty file", "", 1600, 800},
        {"null members", R"({"engineWidth": null, "engineHeight": null})", 1600, 800},
        {"negative gives default", R"({"engineWidth": -5, "engineHeight": -1})", 1600, 800},
        {"fraction truncated", R"({"engineWidth": 640.9, "engineHeight": 360})", 640, 360},
        {"other members ignored", R"({"foo": "bar", "engineHeight": 100})", 1600, 100},
        {"truncated reads as empty", R"({"engineWidth": 1024, "engineHeight": )", 1600, 800},
        {"not an object reads as empty", R"([1, 2])", 1600, 800},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto path = dir.Write("configSettings.json", c.text);
        const EngineSettings s = ReadEngineSettings(path.string());
        EXPECT_EQ(s.width, c.width) << c.name;
        EXPECT_EQ(s.height, c.height) << c.name;
    }
    // A file that cannot be opened gives the same defaults as an empty one.
    const EngineSettings missing = ReadEngineSettings("/nonexistent/configSettings.json");
    EXPECT_EQ(missing.width, 1600);
    EXPECT_EQ(missing.height, 800);
}

// A member that is not a 32-bit integer, whatever its kind or size, reads as its default after one
// warning naming the file, the key and the reason; the other member is read as given.
TEST(EngineSettings, AValueThatIsNotASizeReadsAsItsDefaultWithOneLine) {
    struct Case { const char* text; int width; int height; std::string line; };
    const std::string file = std::string(EngineSettingsPath) + ": ";
    // 2147483648 is 2^31, one more than a 32-bit integer holds. 1e39 still fits a double and can
    // be printed, whereas 1e400 does not, so its message describes the number instead.
    const Case cases[] = {
        {R"({"engineWidth": "1600", "engineHeight": 720})", 1600, 720, file + "\"engineWidth\": a string is not a number; read as 1600"},
        {R"({"engineWidth": 2147483648, "engineHeight": 720})", 1600, 720,
         file + "\"engineWidth\": 2147483648 is out of the range of a 32-bit integer; read as 1600"},
        {R"({"engineWidth": 1e39, "engineHeight": 720})", 1600, 720, file + "\"engineWidth\": 1e+39 is out of the range of a 32-bit integer; read as 1600"},
        {R"({"engineWidth": 1e400, "engineHeight": 720})", 1600, 720,
         file + "\"engineWidth\": a number beyond the range of a double is out of the range of a 32-bit integer; read as 1600"},
        {R"({"engineWidth": 1280, "engineHeight": [1]})", 1280, 800, file + "\"engineHeight\": an array is not a number; read as 800"},
        {R"({"engineWidth": 1280, "engineHeight": {"px": 720}})", 1280, 800, file + "\"engineHeight\": an object is not a number; read as 800"},
        {R"({"engineWidth": 1280, "engineHeight": 720})", 1280, 720, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir(true);
        dir.Write(EngineSettingsPath, c.text);
        // Opened just before the read, so that it holds the lines of this case only.
        LogCapture log;
        // Called without a path, it reads EngineSettingsPath, which is where the case was written.
        const EngineSettings s = ReadEngineSettings();
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
        EXPECT_EQ(log.Texts(), LogCapture::OneOrNone(c.line));
        for (const LogCapture::Line& line : log.Lines()) EXPECT_EQ(line.level, LogLevel::Warning);
    }
}

} // namespace
