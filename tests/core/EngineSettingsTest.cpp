#include <gtest/gtest.h>

#include "core/EngineSettings.h"
#include "core/Log.h"
#include "support/TempDir.h"

namespace {

TEST(EngineSettings, SizesAndDefaults) {
    struct Case { const char* name; const char* text; int width; int height; };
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
    const EngineSettings missing = ReadEngineSettings("/nonexistent/configSettings.json");
    EXPECT_EQ(missing.width, 1600);
    EXPECT_EQ(missing.height, 800);
}

TEST(EngineSettingsDeathTest, WrongTypeIsFatalNamingFileAndKey) {
    struct Case { const char* text; const char* pattern; };
    const Case cases[] = {
        {R"({"engineWidth": "1280"})", "configSettings.json: \"engineWidth\": a string is not a number"},
        {R"({"engineHeight": [1]})", "configSettings.json: \"engineHeight\": an array is not a number"},
        {R"({"engineWidth": 1e12})", "\"engineWidth\": 1e\\+12 is out of the range of a 32-bit integer"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const auto path = dir.Write("configSettings.json", c.text);
        EXPECT_EXIT(
            {
                std::filesystem::current_path(dir.Path());
                std::exit(RunGuarded([&] {
                    ReadEngineSettings(path.string());
                    return 0;
                }));
            },
            ::testing::ExitedWithCode(1), c.pattern);
    }
}

} // namespace
