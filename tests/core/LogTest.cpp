/*
 * Checks the log and assertion path from end to end: a guarded run that fails must leave its
 * message in a file under Logs and end the process with a failure code. Most cases make a
 * temporary folder, let a death test's child process change into it and fail there, then read the
 * files back in the parent. The child has to change directory before it logs, since the parent
 * looks for Logs inside that folder. Two cases look at the sink instead, which receives the level
 * and the text of each message.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>
#include <vector>

#include "core/Log.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// A missing Logs folder gives an empty list, because directory_iterator would throw on it. The
// order of the files is unspecified, so callers index the result only after checking that it holds
// one.
std::vector<fs::path> LogFiles(const fs::path& root) {
    std::vector<fs::path> files;
    if (!fs::exists(root / "Logs")) return files;
    for (const auto& e : fs::directory_iterator(root / "Logs")) files.push_back(e.path());
    return files;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The log file is opened once per process, so each case runs in a child process of its own.
using LogDeathTest = ::testing::Test;

TEST(LogDeathTest, NoLogWithoutAssertion) {
    TempDir dir;
    // The working directory changes in the child alone; the parent keeps its own and can go on to
    // the next test. The empty pattern accepts whatever the child prints.
    EXPECT_EXIT(
        {
            fs::current_path(dir.Path());
            DebugLog.flush();  // an empty flush writes nothing
            std::exit(RunGuarded([] { return 0; }));
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(fs::exists(dir / "Logs"));
}

TEST(LogDeathTest, AssertionWritesOneLineAndExitsNonZero) {
    TempDir dir;
    EXPECT_EXIT(
        {
            fs::current_path(dir.Path());
            std::exit(RunGuarded([]() -> int { AssertFail("Component type not found!"); }));
        },
        ::testing::ExitedWithCode(1), "Component type not found!");
    const auto files = LogFiles(dir.Path());
    // An ASSERT ends the test here, so files[0] below is not read from an empty list.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0].filename().string(),
                                 std::regex(R"(\d{4}-\d\d-\d\d-\d\d\.\d\d\.\d\d\.log)")))
        << files[0];
    const std::string text = ReadAll(files[0]);
    // regex_match must cover the whole text, so a second line, a missing newline or anything
    // before the bracketed number fails.
    EXPECT_TRUE(std::regex_match(text, std::regex(R"(\[\d+\]\[\d\d:\d\d:\d\d\] Component type not found!\n)"))) << text;
}

TEST(LogDeathTest, AssertFailThrowsTheStandardException) {
    TempDir dir;
    EXPECT_EXIT(
        {
            fs::current_path(dir.Path());
            try {
                AssertFail("x");
            } catch (const std::exception& e) {
                // The two codes tell the outcomes apart: 3 for the expected text, 4 for another
                // one. If AssertFail returned, the child would reach the end of the block and the
                // death test would fail.
                std::exit(std::string(e.what()) == "assertion failed!" ? 3 : 4);
            }
        },
        ::testing::ExitedWithCode(3), "");
}

TEST(LogDeathTest, SecondRunInSameSecondKeepsFirstRunsLines) {
    TempDir dir;
    // Two children run one after the other in the same folder. File names are only exact to the
    // second, so both runs may pick the same name; a run that emptied an existing file would lose
    // the first message.
    for (const char* message : {"first run", "second run"})
        EXPECT_EXIT(
            {
                fs::current_path(dir.Path());
                std::exit(RunGuarded([message]() -> int { AssertFail(message); }));
            },
            ::testing::ExitedWithCode(1), "");
    std::string all;
    // Joining all the files lets the check hold whether the runs shared one file or made two.
    for (const auto& f : LogFiles(dir.Path())) all += ReadAll(f);
    EXPECT_NE(all.find("first run"), std::string::npos);
    EXPECT_NE(all.find("second run"), std::string::npos);
}

TEST(LogDeathTest, ConcurrentAssertionsGiveWholeLines) {
    TempDir dir;
    EXPECT_EXIT(
        {
            fs::current_path(dir.Path());
            std::vector<std::thread> threads;
            for (int t = 0; t < 8; ++t)
                threads.emplace_back([t] {
                    for (int i = 0; i < 50; ++i) {
                        // The catch sits inside the loop so that each thread gets through all 50
                        // messages; an exception leaving a thread function would end the process
                        // through std::terminate.
                        try {
                            AssertFail("worker " + std::to_string(t) + " message " + std::to_string(i));
                        } catch (const AssertionFailure&) {
                        }
                    }
                });
            for (auto& th : threads) th.join();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const auto files = LogFiles(dir.Path());
    ASSERT_EQ(files.size(), 1u);
    std::ifstream in(files[0]);
    std::string line;
    int lines = 0;
    // Worker numbers run from 0 to 7, so one digit is enough, while messages go up to 49. Two
    // lines mixed together would not fit this shape.
    const std::regex shape(R"(\[\d+\]\[\d\d:\d\d:\d\d\] worker \d message \d+)");
    while (std::getline(in, line)) {
        EXPECT_TRUE(std::regex_match(line, shape)) << line;
        ++lines;
    }
    EXPECT_EQ(lines, 8 * 50);
}

TEST(LogDeathTest, OtherExceptionsAreLoggedAndExitNonZero) {
    TempDir dir;
    EXPECT_EXIT(
        {
            fs::current_path(dir.Path());
            std::exit(RunGuarded([]() -> int { throw std::runtime_error("boom"); }));
        },
        ::testing::ExitedWithCode(1), "boom");
    const auto files = LogFiles(dir.Path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(ReadAll(files[0]).find("boom"), std::string::npos);
}

} // namespace

TEST(LogSinkTest, WarningsReachTheSinkInOrderAndTheDefaultComesBack) {
    {
        // The inner block ends the capture before standard error is captured below, so the last
        // warning shows that the default sink is back.
        LogCapture capture;
        Debug::Warn("skipped \"Textures/a.png\"");
        Debug::Warn("second");
        const std::vector<LogCapture::Line> lines = capture.Lines();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].level, LogLevel::Warning);
        EXPECT_EQ(lines[0].text, "skipped \"Textures/a.png\"");
        EXPECT_EQ(lines[1].text, "second");
    }
    testing::internal::CaptureStderr();
    Debug::Warn("back on standard error");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "warning: back on standard error\n");
}

TEST(LogDeathTest, AnAssertionReachesTheSinkAsFatal) {
    TempDir dir;
    EXPECT_EXIT(
        {
            fs::current_path(dir.Path());
            SetLogSink([](LogLevel level, const std::string& text) {
                // The sink prints to stderr because that is the stream a death test matches. The 1
                // in the expected text proves the level was Fatal.
                std::fprintf(stderr, "sink %d: %s\n", level == LogLevel::Fatal ? 1 : 0, text.c_str());
            });
            std::exit(RunGuarded([]() -> int { AssertFail("Component type not found!"); }));
        },
        ::testing::ExitedWithCode(1), "sink 1: Component type not found!");
}
