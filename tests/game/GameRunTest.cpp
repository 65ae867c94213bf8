// The game executable run for real on copies of the sample game folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/Json.h"
#include "support/GameFolder.h"
#include "support/JsonText.h"
#include "support/TempDir.h"

// Last: the X headers define short macro names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

bool HasDisplay() { return std::getenv("DISPLAY") != nullptr; }

// A copy of the sample game folder (without its "Logs").
class GameCopy {
public:
    GameCopy() { CopyGameFolder(folder_); }

    const fs::path& Folder() const { return folder_; }

    // The lines of the run's log files other than warnings; none when there is no "Logs" folder.
    std::vector<std::string> FailureLines() const {
        std::vector<std::string> lines;
        if (!fs::exists(folder_ / "Logs")) return lines;
        for (const auto& entry : fs::directory_iterator(folder_ / "Logs")) {
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);)
                if (line.find("] warning: ") == std::string::npos) lines.push_back(line);
        }
        return lines;
    }

    // A file beside the game folder, not in it.
    fs::path Beside(const std::string& name) const { return dir_ / name; }
    // Where a run's standard output and error go.
    fs::path Output() const { return Beside("output.txt"); }

    // The run's whole output.
    std::string OutputText() const {
        std::ifstream in(Output());
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The lines of the run's output that begin with the prefix, without it.
    std::vector<std::string> OutputLines(const std::string& prefix) const {
        std::vector<std::string> lines;
        std::ifstream in(Output());
        for (std::string line; std::getline(in, line);)
            if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line.substr(prefix.size()));
        return lines;
    }

private:
    TempDir dir_;
    fs::path folder_ = dir_ / "game";
};

// How a run ended: an exit code, or the signal that killed it, or neither after the bound.
struct RunResult {
    bool exited = false;
    int exitCode = -1;
    int signal = 0;
};

// One run of the game executable in a folder; killed if still running when it goes.
class GameProcess {
public:
    // Each entry of env replaces (or, when empty, removes) that variable of this process's
    // environment.
    // Standard output and error go to `output` when it is given.
    GameProcess(const fs::path& folder, const std::map<std::string, std::string>& env = {},
                const fs::path& output = {}) {
        std::vector<std::string> vars;
        for (char** e = environ; *e; ++e) {
            const std::string var = *e;
            if (!env.count(var.substr(0, var.find('=')))) vars.push_back(var);
        }
        for (const auto& [name, value] : env)
            if (!value.empty()) vars.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& v : vars) envp.push_back(v.data());
        envp.push_back(nullptr);
        const std::string exe = std::string(ENGINE_BINARY_DIR) + "/game";
        const std::string dir = folder.string();
        const std::string out = output.string();
        // Blocked from before the fork: the game unblocks them once its handlers are in, so a
        // signal sent at any time after the start is handled by the game.
        sigset_t quitSignals, previous;
        sigemptyset(&quitSignals);
        sigaddset(&quitSignals, SIGINT);
        sigaddset(&quitSignals, SIGTERM);
        sigprocmask(SIG_BLOCK, &quitSignals, &previous);
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(dir.c_str()) != 0) _exit(127);
            if (!out.empty()) {
                const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0) _exit(127);
                close(fd);
            }
            char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
            execve(exe.c_str(), argv, envp.data());
            _exit(127);
        }
        sigprocmask(SIG_SETMASK, &previous, nullptr);
    }
    ~GameProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Id() const { return pid_; }
    bool Signal(int signal) const { return pid_ > 0 && kill(pid_, signal) == 0; }

    // Waits for the game to end, at most the bound; then it stays running (and is killed by the
    // destructor) and the result says so.
    RunResult Wait(std::chrono::seconds bound = std::chrono::seconds(120)) {
        RunResult result;
        const auto end = std::chrono::steady_clock::now() + bound;
        int status = 0;
        while (pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) return result;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        pid_ = 0;
        if (WIFEXITED(status)) {
            result.exited = true;
            result.exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            result.signal = WTERMSIG(status);
        }
        return result;
    }

private:
    pid_t pid_ = -1;
};

// Cuts a PNG of the game's textures off in the middle of its image data.
void TruncateImage(const fs::path& game) {
    const fs::path image = game / "Game Assets" / "Textures" / "ui_hud.png";
    fs::resize_file(image, fs::file_size(image) / 2);
}

// Puts the test scripts' assembly (the game's scripts and the autopilot) in the copy; answers its
// maps folder.
fs::path UseTestScripts(const GameCopy& game) {
    fs::copy_file(ENGINE_CS_GAME_TEST_DLL, game.Folder() / "MonoGame" / "MonoGame.dll",
                  fs::copy_options::overwrite_existing);
    return game.Folder() / "Game Assets" / "Maps";
}

// Applies `edit` to a map's prefab document and writes it back when `edit` answers true. False
// when it answers false or the file cannot be written.
bool EditMap(const fs::path& map, const std::function<bool(Json::Value&)>& edit) {
    Json::Value prefab = ParseJsonFile(map.string());
    return edit(prefab) && WriteJsonFile(prefab, map.string());
}

// Gives the scripts of a map's root the autopilot with the given fields (see Autopilot.cs). False
// when the root has no script component or the file cannot be written.
bool AddAutopilot(const fs::path& map, const Json::Value& fields) {
    return EditMap(map, [&](Json::Value& prefab) {
        bool added = false;
        for (Json::Value& component : prefab["allComponent"]) {
            if (component["type-name"].asString() != " Component_Mono") continue;
            Json::Value script = fields;
            script["className"] = "Autopilot";
            component["allClass"].append(script);
            added = true;
        }
        return added;
    });
}

// Autopilot fields: after `frames` frames request `nextMap` ("" quits, "~" leaves it to the game).
Json::Value Requests(const std::string& nextMap, int frames = 3) {
    Json::Value fields;
    fields["nextMap"] = nextMap;
    fields["frames"] = frames;
    return fields;
}

// Autopilot fields: after `frames` frames press the named buttons, one per visit of the map.
Json::Value Presses(const std::string& buttons, int frames) {
    Json::Value fields = Requests("~", frames);
    fields["press"] = buttons;
    return fields;
}

// Autopilot fields with the game's time standing still once the map is shown, until the test writes
// the file of that name into the game folder (see Autopilot.cs).
Json::Value HeldWhenShown(Json::Value fields, const std::string& file) {
    fields["holdUntil"] = file;
    return fields;
}

// Autopilot fields: leave the map to the game and steer its player right, jumping once past each
// x of `jumpAt` (in order, separated by commas).
Json::Value SteersRight(const std::string& jumpAt = "") {
    Json::Value fields = Requests("~", 1);
    fields["steer"] = 1.0;
    fields["jumpAt"] = jumpAt;
    return fields;
}

// The sound layer's output device for a run: OpenAL's wave file writer, writing 16-bit mono at
// 22050 Hz to `file`, set up by a configuration file written beside it (the variables to give the run).
std::map<std::string, std::string> WaveWriterOutput(const fs::path& file) {
    const fs::path conf = file.string() + ".conf";
    std::ofstream(conf) << "[general]\nchannels = mono\nsample-type = int16\nfrequency = 22050\n"
                        << "[wave]\nfile = " << file.string() << "\n";
    return {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", conf.string()}};
}

// A 16-bit PCM WAV file: its rate and its samples (channels interleaved) in -1..1. The data runs
// to the end of the file, whatever its header says (a writer cut short leaves the sizes unset).
// Empty when the file is not such a WAV.
struct Wave {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;

    double Seconds() const { return rate > 0 && channels > 0 ? double(samples.size()) / channels / rate : 0.0; }
    // The root mean square of the samples from `from` for `length` seconds.
    double Level(double from, double length) const {
        const std::size_t begin = std::size_t(from * rate) * channels;
        const std::size_t end = std::min(samples.size(), std::size_t((from + length) * rate) * channels);
        double sum = 0.0;
        for (std::size_t i = begin; i < end; ++i) sum += double(samples[i]) * samples[i];
        return end > begin ? std::sqrt(sum / double(end - begin)) : 0.0;
    }
};

Wave ReadWave(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](std::size_t at) { return unsigned(std::uint8_t(bytes[at])) | unsigned(std::uint8_t(bytes[at + 1])) << 8; };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    Wave wave;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return wave;
    int bits = 0;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = u32(at + 4);
        if (id == "fmt " && at + 24 <= bytes.size()) {
            wave.channels = int(u16(at + 10));
            wave.rate = int(u32(at + 12));
            bits = int(u16(at + 22));
        } else if (id == "data") {
            if (bits != 16) return Wave{};
            for (std::size_t i = at + 8; i + 1 < bytes.size(); i += 2)
                wave.samples.push_back(float(std::int16_t(u16(i))) / 32768.0f);
            return wave;
        }
        at += 8 + size + (size & 1);
    }
    return Wave{};
}

// The lines of the dialogue label in a game folder's "Settings/dialogues.json".
std::vector<std::string> DialogueLines(const fs::path& game, const std::string& label) {
    std::vector<std::string> found;
    const Json::Value document = ParseJsonFile((game / "Settings" / "dialogues.json").string());
    for (const Json::Value& dialogue : document["allDialogues"])
        if (dialogue["name"].asString() == label)
            for (const Json::Value& line : dialogue["allNames"]) found.push_back(line.asString());
    return found;
}

// The lines of `lines` that begin with `prefix`.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
    return found;
}

// The X screen as RGB bytes, rows from the top (the game's borderless window covers it).
struct Screenshot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    // The share of pixels with any channel above 25 of 255.
    double LitShare() const {
        std::size_t lit = 0;
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
            if (rgb[i] > 25 || rgb[i + 1] > 25 || rgb[i + 2] > 25) ++lit;
        return rgb.empty() ? 0.0 : static_cast<double>(lit) / (rgb.size() / 3);
    }
    // The number of near-white pixels (every channel above 200) in the box of the given centre and
    // size, all in fractions of the screen with y up.
    int WhiteIn(double cx, double cy, double w, double h) const {
        int count = 0;
        const int x0 = static_cast<int>((cx - w / 2) * width), x1 = static_cast<int>((cx + w / 2) * width);
        const int y0 = static_cast<int>((1.0 - cy - h / 2) * height), y1 = static_cast<int>((1.0 - cy + h / 2) * height);
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
                const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
                if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++count;
            }
        return count;
    }
    // The mean of all channels in the box of the given centre and size (as for WhiteIn), 0..255.
    double MeanLevelIn(double cx, double cy, double w, double h) const {
        double sum = 0.0;
        std::size_t count = 0;
        const int x0 = static_cast<int>((cx - w / 2) * width), x1 = static_cast<int>((cx + w / 2) * width);
        const int y0 = static_cast<int>((1.0 - cy - h / 2) * height), y1 = static_cast<int>((1.0 - cy + h / 2) * height);
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
                for (int c = 0; c < 3; ++c, ++count) sum += rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c];
        return count > 0 ? sum / count : 0.0;
    }
    // The mean absolute difference of the channels of two screenshots of the same size, 0..255.
    double DifferenceFrom(const Screenshot& other) const {
        if (rgb.size() != other.rgb.size() || rgb.empty()) return 255.0;
        double sum = 0.0;
        for (std::size_t i = 0; i < rgb.size(); ++i) sum += std::abs(rgb[i] - other.rgb[i]);
        return sum / rgb.size();
    }
    // Writes a binary PPM (for looking at a failed run).
    void Save(const fs::path& path) const {
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    }
};

// The screen of the display named (the test's own when none is).
Screenshot GrabScreen(const char* name = nullptr) {
    Screenshot shot;
    Display* display = XOpenDisplay(name);
    if (!display) return shot;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image) {
        shot.width = attributes.width;
        shot.height = attributes.height;
        shot.rgb.reserve(static_cast<std::size_t>(shot.width) * shot.height * 3);
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                shot.rgb.push_back(static_cast<unsigned char>((pixel & image->red_mask) >> 16));
                shot.rgb.push_back(static_cast<unsigned char>((pixel & image->green_mask) >> 8));
                shot.rgb.push_back(static_cast<unsigned char>(pixel & image->blue_mask));
            }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return shot;
}

// An X server of its own (Xvfb, 24 bits) at a screen size of the test's choosing, stopped when it
// goes; Display() is empty when it could not start.
class OwnScreen {
public:
    OwnScreen(int width, int height) {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && poll(&wait, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty() && c == '\n') display_ = ":" + number;
    }
    ~OwnScreen() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    OwnScreen(const OwnScreen&) = delete;
    OwnScreen& operator=(const OwnScreen&) = delete;

    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The number of times the run's output has the line "autopilot: <line>".
std::size_t CountLine(const GameCopy& game, const std::string& line) {
    const std::vector<std::string> lines = game.OutputLines("autopilot: ");
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// Waits until the run's output has the line "autopilot: <line>" `times` times, at most the bound.
bool WaitForLine(const GameCopy& game, const std::string& line, std::chrono::seconds bound, std::size_t times = 1) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < end) {
        if (CountLine(game, line) >= times) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// The index of the first line "autopilot: <line>" of the run's output after the first `after` lines
// of the autopilot, waiting for it at most the bound; -1 when it did not come.
int WaitForLineAfter(const GameCopy& game, const std::string& line, std::size_t after, std::chrono::seconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (true) {
        const std::vector<std::string> lines = game.OutputLines("autopilot: ");
        for (std::size_t i = after; i < lines.size(); ++i)
            if (lines[i] == line) return static_cast<int>(i);
        if (std::chrono::steady_clock::now() >= end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Waits until the autopilot has said `count` "frame" lines after its first `after` lines, at most the
// bound.
bool WaitForFramesAfter(const GameCopy& game, std::size_t after, std::size_t count, std::chrono::seconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (true) {
        const std::vector<std::string> lines = game.OutputLines("autopilot: ");
        std::size_t frames = 0;
        for (std::size_t i = after; i < lines.size(); ++i)
            if (lines[i].compare(0, 6, "frame ") == 0) ++frames;
        if (frames >= count) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// A player's keyboard and mouse on the test's display, through the X server's test extension. The
// game holds the hidden pointer: after every frame it puts the real pointer back at the middle of
// its window, which covers the screen, and counts only how far the pointer moved from there.
class FakeInput {
public:
    // On the display named (the test's own when none is).
    explicit FakeInput(const char* name = nullptr) : display_(XOpenDisplay(name)) {}
    ~FakeInput() {
        if (display_) XCloseDisplay(display_);
    }
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    bool Usable() const {
        int event = 0, error = 0, major = 0, minor = 0;
        return display_ && XTestQueryExtension(display_, &event, &error, &major, &minor);
    }
    int Width() const { return DisplayWidth(display_, DefaultScreen(display_)); }
    int Height() const { return DisplayHeight(display_, DefaultScreen(display_)); }

    // Presses the key, holds it for `hold` and lets it go.
    void Tap(KeySym key, std::chrono::milliseconds hold) {
        const KeyCode code = XKeysymToKeycode(display_, key);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XFlush(display_);
        std::this_thread::sleep_for(hold);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
    }
    // Moves the pointer (dx, dy) pixels, y down, from the middle of the screen.
    void MoveFromMiddle(int dx, int dy) {
        XTestFakeMotionEvent(display_, DefaultScreen(display_), Width() / 2 + dx, Height() / 2 + dy, CurrentTime);
        XFlush(display_);
    }

private:
    Display* display_;
};

// Puts the game's pointer at (x, y) pixels of its window, y down, watching the autopilot's "cursor"
// lines: first into the top left corner, where the game stops it, then in steps shorter than half
// the screen, each seen by the game before the next. False when a step was not seen in time.
bool PutPointer(const GameCopy& game, FakeInput& input, int x, int y) {
    constexpr auto Bound = std::chrono::seconds(60);
    const int stepX = input.Width() / 2 - 1, stepY = input.Height() / 2 - 1;
    for (int tries = 0; tries < 8; ++tries) {
        const std::size_t before = game.OutputLines("autopilot: ").size();
        input.MoveFromMiddle(-stepX, -stepY);
        if (WaitForLineAfter(game, "cursor 0 0", before, std::chrono::seconds(5)) >= 0) break;
        if (tries == 7) return false;
    }
    int atX = 0, atY = 0;
    while (atX != x || atY != y) {
        const int dx = std::clamp(x - atX, -stepX, stepX), dy = std::clamp(y - atY, -stepY, stepY);
        const std::size_t before = game.OutputLines("autopilot: ").size();
        input.MoveFromMiddle(dx, dy);
        atX += dx;
        atY += dy;
        if (WaitForLineAfter(game, "cursor " + std::to_string(atX) + " " + std::to_string(atY), before, Bound) < 0)
            return false;
    }
    return true;
}

// One stage of the journey: the map that must be on screen (the autopilot says so a few frames
// after the map started), and a box (centre and size, fractions of the screen, y up) where text must
// show.
struct Stage {
    const char* name;
    const char* map;
    double cx, cy, w, h;
};

// The whole game played by the autopilot through the game's own controls: the menu's play button,
// the intro's scripted sequence (it opens Meadow by itself), Meadow with the player steered right
// and jumping where the way needs it (collecting the four gems on the way until the flag opens the
// next map), Caverns (the player waits at the crystal until the wisp has walked its path there; the
// crystal's sparks die out and the next map opens), the end screen's button back to the menu, and
// the menu's quit button: exit code 0 and no failure in a log; the music plays throughout. A
// screenshot of each stage shows something, differs from the others and has text where the stage's
// text is (greeting, dialogue line, gem counter, hint, end title). Each stage's game time stands
// still from when it is shown until its screenshot is taken, and the crystal's from when it wakes
// until the screen is grabbed: whatever the frame rate, the screenshots show what they are to show.
TEST(GameRun, PlaysFromTheMenuToTheEndAndQuits) {
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    GameCopy game;
    const fs::path maps = UseTestScripts(game);
    ASSERT_TRUE(AddAutopilot(maps / "MainMenu.pfb", HeldWhenShown(Presses("Play,Quit", 25), "shot-menu")));
    ASSERT_TRUE(AddAutopilot(maps / "Intro.pfb", HeldWhenShown(Requests("~", 1), "shot-intro")));
    // Onto the step, from the step onto the ledge, out of the ditch.
    ASSERT_TRUE(AddAutopilot(maps / "Meadow.pfb", HeldWhenShown(SteersRight("-2,4.5,23.2"), "shot-meadow")));
    Json::Value caverns = HeldWhenShown(SteersRight(), "shot-caverns");
    caverns["burstHoldUntil"] = "shot-burst";
    ASSERT_TRUE(AddAutopilot(maps / "Caverns.pfb", caverns));
    ASSERT_TRUE(AddAutopilot(maps / "End.pfb", HeldWhenShown(Presses("Back", 25), "shot-end")));
    const fs::path sound = game.Beside("sound.wav");
    GameProcess run(game.Folder(), WaveWriterOutput(sound), game.Output());
    ASSERT_TRUE(run.Started());
    const std::vector<Stage> stages{
        {"menu", "Maps/MainMenu.pfb", 0.5, 0.58, 0.6, 0.08},
        {"intro", "Maps/Intro.pfb", 0.5, 0.12, 0.8, 0.08},
        {"meadow", "Maps/Meadow.pfb", 0.14, 0.9, 0.2, 0.1},
        {"caverns", "Maps/Caverns.pfb", 0.5, 0.9, 0.6, 0.08},
        {"end", "Maps/End.pfb", 0.5, 0.78, 0.5, 0.12},
    };
    // Bounds only for a run that went wrong: start-up and a stage take seconds on an idle machine.
    constexpr auto Bound = std::chrono::seconds(240);
    // Grabs the screen once the line has come, and lets the game go on.
    const auto shoot = [&](const std::string& line, const std::string& name, Screenshot& shot) {
        if (!WaitForLine(game, line, Bound)) return false;
        shot = GrabScreen();
        shot.Save(fs::path(ENGINE_BINARY_DIR) / ("screenshot-" + name + ".ppm"));
        std::ofstream(game.Folder() / ("shot-" + name)) << "taken\n";
        return true;
    };
    std::vector<Screenshot> shots(stages.size());
    Screenshot burst;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const Stage& stage = stages[i];
        ASSERT_TRUE(shoot(std::string("shown ") + stage.map, stage.name, shots[i])) << stage.name << "\n" << game.OutputText();
        // The crystal's burst, a frame drawn just after it woke.
        if (std::string(stage.name) == "caverns") {
            ASSERT_TRUE(shoot("burst on screen", "burst", burst)) << game.OutputText();
        }
    }
    const RunResult result = run.Wait(Bound);
    EXPECT_TRUE(result.exited) << "killed by " << result.signal;
    EXPECT_EQ(result.exitCode, 0) << game.OutputText();
    EXPECT_EQ(game.FailureLines(), std::vector<std::string>{});

    for (std::size_t i = 0; i < stages.size(); ++i) {
        const Stage& s = stages[i];
        EXPECT_GT(shots[i].LitShare(), 0.05) << s.name;
        EXPECT_GT(shots[i].WhiteIn(s.cx, s.cy, s.w, s.h), 20) << s.name << ": no text in its box";
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GT(shots[i].DifferenceFrom(shots[j]), 2.0) << s.name << " looks like " << stages[j].name;
    }

    // The burst lights up the crystal's corner of the cave (the right of the floor): about 25 levels
    // before, about 80 as it wakes.
    EXPECT_GT(burst.MeanLevelIn(0.8, 0.3, 0.4, 0.6), shots[3].MeanLevelIn(0.8, 0.3, 0.4, 0.6) + 20.0) << "no burst seen";

    const std::vector<std::string> lines = game.OutputLines("autopilot: ");
    const std::vector<std::string> starts{"start Maps/MainMenu.pfb", "start Maps/Intro.pfb", "start Maps/Meadow.pfb",
                                          "start Maps/Caverns.pfb",  "start Maps/End.pfb",   "start Maps/MainMenu.pfb"};
    EXPECT_EQ(Starting(lines, "start "), starts) << game.OutputText();
    EXPECT_EQ(Starting(lines, "press "), (std::vector<std::string>{"press Play", "press Back", "press Quit"}));
    EXPECT_EQ(Starting(lines, "player moved").size(), 2u);
    EXPECT_EQ(Starting(lines, "crystal woken").size(), 1u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "entity Emblem spinner 25 turned"), lines.end());
    // The first menu greets a newcomer, the menu after the journey welcomes the player back; the end
    // screen praises a full set of gems.
    const std::vector<std::string> greetings = Starting(lines, "entity Greeting says ");
    ASSERT_EQ(greetings.size(), 2u);
    const std::vector<std::string> newcomer = DialogueLines(game.Folder(), "greeting"),
                                   again = DialogueLines(game.Folder(), "greeting again");
    const std::string says = "entity Greeting says ";
    EXPECT_NE(std::find(newcomer.begin(), newcomer.end(), greetings[0].substr(says.size())), newcomer.end()) << greetings[0];
    EXPECT_NE(std::find(again.begin(), again.end(), greetings[1].substr(says.size())), again.end()) << greetings[1];
    const std::vector<std::string> score = Starting(lines, "entity Score says ");
    ASSERT_EQ(score.size(), 1u);
    EXPECT_TRUE(score[0] == "entity Score says Well done! Gems collected: 4 of 4" ||
                score[0] == "entity Score says Every gem found! Gems collected: 4 of 4")
        << score[0];
    const std::vector<std::string> walker = Starting(lines, "walker arrived after a path of ");
    ASSERT_EQ(walker.size(), 1u);
    EXPECT_GT(std::stoi(walker[0].substr(std::string("walker arrived after a path of ").size())), 5);
    EXPECT_EQ(Starting(lines, "gems ").back(), "gems 0") << "the menu starts a new journey";
    // Meadow's counter counts its four gems (the ledge's one too); Caverns, without gems, has none.
    EXPECT_EQ(Starting(lines, "counter "), (std::vector<std::string>{"counter Gems 0/4", "counter Gems 1/4", "counter Gems 2/4",
                                                                    "counter Gems 3/4", "counter Gems 4/4"}));
    EXPECT_EQ(Starting(lines, "jump ").size(), 3u) << game.OutputText();
    const auto atGoal = std::find(lines.begin(), lines.end(), "player at goal");
    EXPECT_LT(atGoal, std::find(lines.begin(), lines.end(), "start Maps/Caverns.pfb")) << "the flag stops the player first";

    // The music loops: from the menu's first note to the quit, no quarter second is silent, over a
    // span longer than the two tunes together.
    const Wave written = ReadWave(sound);
    ASSERT_GT(written.rate, 0) << sound;
    const double tunes = ReadWave(game.Folder() / "Game Assets" / "Audio" / "theme.wav").Seconds() +
                         ReadWave(game.Folder() / "Game Assets" / "Audio" / "caverns.wav").Seconds();
    constexpr double Quarter = 0.25, Silent = 1e-3;
    double first = -1.0, last = -1.0;
    for (double t = 0.0; t + Quarter <= written.Seconds(); t += Quarter) {
        if (written.Level(t, Quarter) <= Silent) continue;
        if (first < 0.0) first = t;
        last = t;
    }
    ASSERT_GE(first, 0.0) << "nothing was heard";
    EXPECT_GT(last - first, tunes);
    double silent = -1.0;
    for (double t = first; t < last && silent < 0.0; t += Quarter)
        if (written.Level(t, Quarter) <= Silent) silent = t;
    EXPECT_LT(silent, 0.0) << "silent at " << silent << " s of " << written.Seconds() << " s";
}

// The ways through the maps with a player, at the README's screen size and at half of it, each on a
// screen of its own: the menu opens Meadow, the player is steered right onto the step and the ledge,
// down into the ditch and out of it to the flag, then through Caverns to the crystal, and the end
// screen quits. At both sizes no line of text covers the player or a gem at any frame, by the text's
// band and the player's and gems' squares through the camera (see Autopilot.cs), down in the ditch
// too: the player's centre went below the ditch's rim (watched at every fixed step as well as every
// frame), the ditch's gem was collected and the player jumped out. At the README's size the shipped
// settings start the game without a warning and the run leaves no log.
TEST(GameRun, NoTextCoversThePlayerOrAGemAtEitherScreenSize) {
    struct Run {
        int width, height;
        std::unique_ptr<OwnScreen> screen;
        std::unique_ptr<GameCopy> game;
        std::unique_ptr<GameProcess> process;
    };
    std::vector<Run> runs;
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{640, 360}}) {
        Run run{width, height, std::make_unique<OwnScreen>(width, height), std::make_unique<GameCopy>(), nullptr};
        if (run.screen->Display().empty()) GTEST_SKIP() << "no Xvfb";
        const fs::path maps = UseTestScripts(*run.game);
        ASSERT_TRUE(AddAutopilot(maps / "MainMenu.pfb", Requests("Maps/Meadow.pfb", 1)));
        Json::Value meadow = SteersRight("-2,4.5,23.2");
        meadow["lowMark"] = -3.6;
        ASSERT_TRUE(AddAutopilot(maps / "Meadow.pfb", meadow));
        ASSERT_TRUE(AddAutopilot(maps / "Caverns.pfb", SteersRight()));
        ASSERT_TRUE(AddAutopilot(maps / "End.pfb", Requests("", 5)));
        run.process = std::make_unique<GameProcess>(run.game->Folder(), std::map<std::string, std::string>{
                                                                            {"DISPLAY", run.screen->Display()}},
                                                    run.game->Output());
        ASSERT_TRUE(run.process->Started());
        runs.push_back(std::move(run));
    }
    // A screenshot of each run down in the ditch, for looking at a failed run; none once the run has
    // left Meadow.
    std::vector<bool> shot(runs.size(), false);
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(600);
         std::count(shot.begin(), shot.end(), false) > 0 && std::chrono::steady_clock::now() < end;) {
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (!shot[i] && CountLine(*runs[i].game, "start Maps/Caverns.pfb") > 0) shot[i] = true;
            if (shot[i] || CountLine(*runs[i].game, "player below -3.6") == 0) continue;
            shot[i] = true;
            GrabScreen(runs[i].screen->Display().c_str())
                .Save(fs::path(ENGINE_BINARY_DIR) / ("screenshot-ditch-" + std::to_string(runs[i].width) + ".ppm"));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (Run& run : runs) {
        const std::string size = std::to_string(run.width) + "x" + std::to_string(run.height);
        const RunResult result = run.process->Wait(std::chrono::seconds(600));
        EXPECT_TRUE(result.exited) << size << ": killed by " << result.signal;
        EXPECT_EQ(result.exitCode, 0) << size << "\n" << run.game->OutputText();
        const std::vector<std::string> lines = run.game->OutputLines("autopilot: ");
        EXPECT_EQ(Starting(lines, "start "), (std::vector<std::string>{"start Maps/MainMenu.pfb", "start Maps/Meadow.pfb",
                                                                      "start Maps/Caverns.pfb", "start Maps/End.pfb"}))
            << size;
        EXPECT_EQ(Starting(lines, "player below -3.6").size(), 1u)
            << size << ": the player never went down the ditch\n" << run.game->OutputText();
        // The ditch's gem is the third on the way; the third jump is the one out of the ditch.
        const std::vector<std::string> counted = Starting(lines, "counter ");
        EXPECT_NE(std::find(counted.begin(), counted.end(), "counter Gems 4/4"), counted.end()) << size;
        EXPECT_EQ(Starting(lines, "jump ").size(), 3u) << size;
        EXPECT_EQ(Starting(lines, "text "), std::vector<std::string>{}) << size;
        if (run.width == 1280) {
            EXPECT_EQ(run.game->OutputLines("warning: "), std::vector<std::string>{}) << size;
            EXPECT_FALSE(fs::exists(run.game->Folder() / "Logs")) << size << ": a log was written";
        }
    }
}

// The menu's keys against the hidden pointer, played through the X server as a player would: the
// device used last chooses the button. Down selects Quit; the pointer moving onto Play selects Play;
// Down, with the pointer resting on Play, selects Quit and it stays selected (for the frames after
// it, counted by the autopilot's "frame" lines); Up and Down move the selection again; Enter then
// presses Quit: the game ends with exit code 0 and Play never started.
TEST(GameRun, MenuKeysMoveTheSelectionWhileThePointerRestsOnAButton) {
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    FakeInput input;
    if (!input.Usable()) GTEST_SKIP() << "no X test extension";
    GameCopy game;
    const fs::path maps = UseTestScripts(game);
    Json::Value menu = Requests("~", 1);
    menu["tick"] = 5;
    ASSERT_TRUE(AddAutopilot(maps / "MainMenu.pfb", menu));
    GameProcess run(game.Folder(), {}, game.Output());
    ASSERT_TRUE(run.Started());
    constexpr auto Bound = std::chrono::seconds(60);
    constexpr auto Hold = std::chrono::milliseconds(400);
    ASSERT_TRUE(WaitForLine(game, "shown Maps/MainMenu.pfb", std::chrono::seconds(240))) << game.OutputText();
    ASSERT_TRUE(WaitForLine(game, "selected 0", Bound)) << game.OutputText();

    // Down, then the pointer onto Play (the button's centre: 0.5 and 0.40 of the screen, y up).
    std::size_t before = game.OutputLines("autopilot: ").size();
    input.Tap(XK_Down, Hold);
    ASSERT_GE(WaitForLineAfter(game, "selected 1", before, Bound), 0) << game.OutputText();
    before = game.OutputLines("autopilot: ").size();
    ASSERT_TRUE(PutPointer(game, input, input.Width() / 2, input.Height() - input.Height() * 40 / 100)) << game.OutputText();
    ASSERT_GE(WaitForLineAfter(game, "selected 0", before, Bound), 0) << "the pointer moved onto Play\n" << game.OutputText();

    // Keys while the pointer rests on Play: each selection holds, two "frame" lines (5 to 10 frames)
    // later too.
    for (const auto& [key, selected] : {std::pair{XK_Down, "selected 1"}, std::pair{XK_Up, "selected 0"},
                                        std::pair{XK_Down, "selected 1"}}) {
        before = game.OutputLines("autopilot: ").size();
        input.Tap(key, Hold);
        const int at = WaitForLineAfter(game, selected, before, Bound);
        ASSERT_GE(at, 0) << selected << "\n" << game.OutputText();
        ASSERT_TRUE(WaitForFramesAfter(game, static_cast<std::size_t>(at), 2, Bound)) << game.OutputText();
        ASSERT_EQ(Starting(game.OutputLines("autopilot: "), "selected ").back(), selected)
            << "the resting pointer took the selection back";
    }
    input.Tap(XK_Return, Hold);
    const RunResult result = run.Wait(std::chrono::seconds(120));
    EXPECT_TRUE(result.exited) << "Enter did not quit, or killed by " << result.signal;
    EXPECT_EQ(result.exitCode, 0);
    const std::vector<std::string> lines = game.OutputLines("autopilot: ");
    EXPECT_EQ(Starting(lines, "start "), std::vector<std::string>{"start Maps/MainMenu.pfb"}) << game.OutputText();
}

// Taps shorter than any frame (a key pressed and let go at once) count, through the X server as a
// player gives them: on the menu Down and Up move the selection and Enter presses Play; in Meadow
// Space makes the player jump; Escape returns to the menu and, there, quits.
TEST(GameRun, TapsShorterThanAFrameMoveTheMenuAndMakeThePlayerJump) {
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    FakeInput input;
    if (!input.Usable()) GTEST_SKIP() << "no X test extension";
    GameCopy game;
    const fs::path maps = UseTestScripts(game);
    for (const char* map : {"MainMenu.pfb", "Intro.pfb", "Meadow.pfb"})
        ASSERT_TRUE(AddAutopilot(maps / map, Requests("~", 1))) << map;
    GameProcess run(game.Folder(), {}, game.Output());
    ASSERT_TRUE(run.Started());
    constexpr auto Bound = std::chrono::seconds(60);
    constexpr auto Tap = std::chrono::milliseconds(0);
    // Taps `key` and waits for the autopilot's line after it.
    const auto tapFor = [&](KeySym key, const std::string& line) {
        const std::size_t before = game.OutputLines("autopilot: ").size();
        input.Tap(key, Tap);
        return WaitForLineAfter(game, line, before, Bound) >= 0;
    };
    ASSERT_TRUE(WaitForLine(game, "shown Maps/MainMenu.pfb", std::chrono::seconds(240))) << game.OutputText();
    ASSERT_TRUE(WaitForLine(game, "selected 0", Bound)) << game.OutputText();
    EXPECT_TRUE(tapFor(XK_Down, "selected 1")) << game.OutputText();
    EXPECT_TRUE(tapFor(XK_Up, "selected 0")) << game.OutputText();
    ASSERT_TRUE(tapFor(XK_Return, "start Maps/Intro.pfb")) << game.OutputText();
    ASSERT_TRUE(WaitForLine(game, "shown Maps/Meadow.pfb", std::chrono::seconds(240))) << game.OutputText();
    EXPECT_TRUE(tapFor(XK_space, "jump 1 at -8.0")) << game.OutputText();
    ASSERT_TRUE(tapFor(XK_Escape, "shown Maps/MainMenu.pfb")) << game.OutputText();
    input.Tap(XK_Escape, Tap);
    const RunResult result = run.Wait(std::chrono::seconds(120));
    EXPECT_TRUE(result.exited) << "Escape did not quit, or killed by " << result.signal;
    EXPECT_EQ(result.exitCode, 0);
}

// Whether the screen shows the loading screen at its end: black in the corner, the title card lit in
// the middle and the progress bar full (its 300-pixel track lit near both ends, a quarter of the way
// up).
bool ShowsFullLoadingBar(const Screenshot& screen) {
    if (screen.width <= 0 || screen.height <= 0) return false;
    const double w = 4.0 / screen.width, h = 4.0 / screen.height, end = 140.0 / screen.width;
    return screen.MeanLevelIn(0.05, 0.95, 0.1, 0.1) < 1.0 && screen.MeanLevelIn(0.5, 0.5, 0.05, 0.05) > 25.0 &&
           screen.MeanLevelIn(0.5 - end, 0.25, w, h) > 25.0 && screen.MeanLevelIn(0.5 + end, 0.25, w, h) > 25.0;
}

// Keys tapped before the menu is on screen do not act on it. The game is stopped (SIGSTOP) for each
// tap and tapped only while it has not yet started the menu map, the last thing before play's first
// frame; every tap is in the X server's queue for the game before it goes on, so all of them come
// before play. Escape, Return and Down, each tapped while the splash or the loading screen shows.
// Then the game stops itself at the menu map's start and again in the update of play's first frame
// (the autopilot's `stopUntil`): both times the loading screen with its full bar is still on screen
// (no black screen before the menu), and Escape, Return and Down are tapped. The menu opens with
// Play selected and stays so, with no journey and no quit; one tap of Escape shorter than a frame
// then quits with exit code 0.
TEST(GameRun, KeysTappedBeforePlayDoNotActInPlay) {
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        if (display) XCloseDisplay(display);
        GTEST_SKIP() << "no X test extension";
    }
    const std::unique_ptr<Display, int (*)(Display*)> own(display, XCloseDisplay);
    GameCopy game;
    const fs::path maps = UseTestScripts(game);
    Json::Value fields = Requests("~", 1);
    fields["stopUntil"] = "go";
    ASSERT_TRUE(AddAutopilot(maps / "MainMenu.pfb", fields));
    GameProcess run(game.Folder(), {}, game.Output());
    ASSERT_TRUE(run.Started());
    // Stops the game and answers once it has stopped; false when it ended instead.
    const auto stop = [&] {
        int status = 0;
        return kill(run.Id(), SIGSTOP) == 0 && waitpid(run.Id(), &status, WUNTRACED) == run.Id() && WIFSTOPPED(status);
    };
    // A press and its release at once, processed by the X server when this returns.
    const auto tap = [&](KeySym key) {
        const KeyCode code = XKeysymToKeycode(display, key);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XSync(display, False);
    };
    const KeySym keys[] = {XK_Escape, XK_Return, XK_Down};
    std::map<KeySym, int> tapsOnScreen;  // taps made while a logo or the loading bar showed
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    for (std::size_t taps = 0;; ++taps) {
        ASSERT_TRUE(stop()) << "the game ended before play\n" << game.OutputText();
        const bool menuStarted = CountLine(game, "start Maps/MainMenu.pfb") > 0;
        if (!menuStarted) {
            const KeySym key = keys[taps % std::size(keys)];
            const Screenshot screen = GrabScreen();  // the game's frame: black but for a logo or the bar
            if (screen.LitShare() > 0.001 && screen.MeanLevelIn(0.05, 0.95, 0.1, 0.1) < 1.0) ++tapsOnScreen[key];
            tap(key);
        }
        ASSERT_EQ(kill(run.Id(), SIGCONT), 0);
        if (menuStarted) break;
        ASSERT_LT(std::chrono::steady_clock::now(), end) << "no menu\n" << game.OutputText();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    for (const KeySym key : keys) EXPECT_GT(tapsOnScreen[key], 0) << XKeysymToString(key) << " was never tapped on screen";
    for (const std::string stop : {"1", "2"}) {
        ASSERT_TRUE(WaitForLine(game, "stopped " + stop, std::chrono::seconds(240))) << game.OutputText();
        const Screenshot screen = GrabScreen();
        const bool loadingScreen = ShowsFullLoadingBar(screen);
        if (!loadingScreen) screen.Save(game.Beside("stop" + stop + ".ppm"));
        EXPECT_TRUE(loadingScreen) << "stop " << stop << ": not the loading screen (saved beside the game folder)";
        for (const KeySym key : keys) tap(key);
        std::ofstream(game.Folder() / ("go" + stop));
    }

    // Whether the game has ended (it is left to be reaped).
    const auto ended = [&] {
        std::ifstream stat("/proc/" + std::to_string(run.Id()) + "/stat");
        std::string line;
        std::getline(stat, line);
        const std::size_t state = line.rfind(')') + 2;
        return state >= line.size() || line[state] == 'Z';
    };
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    while (CountLine(game, "shown Maps/MainMenu.pfb") == 0 && !ended() && std::chrono::steady_clock::now() < bound)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(CountLine(game, "shown Maps/MainMenu.pfb"), 1u) << "the menu did not stay\n" << game.OutputText();
    const std::vector<std::string> lines = game.OutputLines("autopilot: ");
    EXPECT_EQ(Starting(lines, "selected "), std::vector<std::string>{"selected 0"}) << game.OutputText();
    EXPECT_EQ(Starting(lines, "start "), std::vector<std::string>{"start Maps/MainMenu.pfb"}) << game.OutputText();

    tap(XK_Escape);
    const RunResult result = run.Wait(std::chrono::seconds(60));
    EXPECT_TRUE(result.exited) << "Escape did not quit, or killed by " << result.signal;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(game.FailureLines(), std::vector<std::string>{});
}

// Enter and Space on the end screen press its button as a click on it does: the button's click is
// heard and the menu opens. The maps' music is taken out of the copies, so that the click is all
// there is to hear. Each key has a run and a screen of its own.
TEST(GameRun, EnterAndSpaceOnTheEndScreenPressItsButtonWithItsClick) {
    struct Run {
        KeySym key;
        std::unique_ptr<OwnScreen> screen;
        std::unique_ptr<GameCopy> game;
        std::unique_ptr<GameProcess> process;
    };
    std::vector<Run> runs;
    for (const KeySym key : {XK_Return, XK_space}) {
        Run run{key, std::make_unique<OwnScreen>(640, 360), std::make_unique<GameCopy>(), nullptr};
        if (run.screen->Display().empty()) GTEST_SKIP() << "no Xvfb";
        const fs::path maps = UseTestScripts(*run.game);
        for (const char* map : {"MainMenu.pfb", "End.pfb"})
            ASSERT_TRUE(EditMap(maps / map, [](Json::Value& prefab) {
                for (Json::Value& component : prefab["allComponent"])
                    for (Json::Value& script : component["allClass"])
                        if (script["className"].asString() == "MapComponent") script["music"] = "";
                return true;
            })) << map;
        ASSERT_TRUE(AddAutopilot(maps / "MainMenu.pfb", Requests("Maps/End.pfb", 1)));
        ASSERT_TRUE(AddAutopilot(maps / "End.pfb", Requests("~", 1)));
        std::map<std::string, std::string> env = WaveWriterOutput(run.game->Beside("sound.wav"));
        env["DISPLAY"] = run.screen->Display();
        run.process = std::make_unique<GameProcess>(run.game->Folder(), env, run.game->Output());
        ASSERT_TRUE(run.process->Started());
        runs.push_back(std::move(run));
    }
    constexpr auto Bound = std::chrono::seconds(240);
    for (Run& run : runs) {
        const std::string key = run.key == XK_Return ? "Enter" : "Space";
        ASSERT_TRUE(WaitForLine(*run.game, "shown Maps/End.pfb", Bound)) << key << "\n" << run.game->OutputText();
        FakeInput input(run.screen->Display().c_str());
        ASSERT_TRUE(input.Usable()) << key;
        input.Tap(run.key, std::chrono::milliseconds(100));
        EXPECT_TRUE(WaitForLine(*run.game, "start Maps/MainMenu.pfb", Bound, 2)) << key << "\n" << run.game->OutputText();
        ASSERT_TRUE(run.process->Signal(SIGTERM));
        const RunResult result = run.process->Wait(Bound);
        EXPECT_TRUE(result.exited) << key << ": killed by " << result.signal;
        EXPECT_EQ(result.exitCode, 0) << key;
        const Wave written = ReadWave(run.game->Beside("sound.wav"));
        ASSERT_GT(written.rate, 0) << key;
        double loudest = 0.0;
        for (double t = 0.0; t + 0.05 <= written.Seconds(); t += 0.05) loudest = std::max(loudest, written.Level(t, 0.05));
        EXPECT_GT(loudest, 1e-2) << key << ": no click heard";
    }
}

// Every line the menu shows on a return welcomes the player back: none of them is also a line of the
// first menu's greeting.
TEST(GameRun, NoGreetingOfAReturnIsAFirstRunLine) {
    const std::vector<std::string> first = DialogueLines(ENGINE_GAME_DIR, "greeting"),
                                   again = DialogueLines(ENGINE_GAME_DIR, "greeting again");
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(again.empty());
    for (const std::string& line : again)
        EXPECT_EQ(std::find(first.begin(), first.end(), line), first.end()) << line;
}

// SIGINT and SIGTERM, in whatever state they find the game, end it like the quit call: exit
// code 0 and no log. One arrives at once (start-up), one later (loading or play).
TEST(GameRun, SignalsEndTheGameCleanly) {
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    for (const auto& [signal, delay] : {std::pair{SIGTERM, 0}, std::pair{SIGINT, 1500}}) {
        GameCopy game;
        GameProcess run(game.Folder());
        ASSERT_TRUE(run.Started());
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        ASSERT_TRUE(run.Signal(signal));
        const RunResult result = run.Wait();
        EXPECT_TRUE(result.exited) << "signal " << signal << ", killed by " << result.signal;
        EXPECT_EQ(result.exitCode, 0) << "signal " << signal;
        EXPECT_EQ(game.FailureLines(), std::vector<std::string>{}) << "signal " << signal;
    }
}

// A menu map whose root carries an emitter that would pre-warm for hours (a looping burst of 100,000
// particles, a duration of 1e30 and no "maxParticles", which reads 0) opens, says why it skipped the
// pre-warm, and the game still ends on SIGTERM with exit code 0 (within a second on an idle machine;
// the bound, far below the hours a pre-warm would take, only stops a run that hangs).
TEST(GameRun, AHostileEmitterMapOpensAndQuitsOnSigterm) {
    if (!HasDisplay()) GTEST_SKIP() << "no display";
    GameCopy game;
    const fs::path maps = UseTestScripts(game);
    ASSERT_TRUE(AddAutopilot(maps / "MainMenu.pfb", Requests("~", 1)));
    ASSERT_TRUE(EditMap(maps / "MainMenu.pfb", [](Json::Value& prefab) {
        prefab["allComponent"].append(ParseJsonText(R"({"type-name": "Component_Emitter", "isActive": true,
            "BaseModule": {"duration": 1e30, "isLooping": true, "preWarm": true, "simulationSpeed": 1, "maxStartLifeTime": 5},
            "EmissionModule": {"isActive": true, "burstList": [{"burstCount": 100000, "infiniteCycle": true, "probability": 1}]}})"));
        return true;
    }));
    GameProcess run(game.Folder(), {}, game.Output());
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(WaitForLine(game, "shown Maps/MainMenu.pfb", std::chrono::seconds(240))) << game.OutputText();
    ASSERT_TRUE(run.Signal(SIGTERM));
    const RunResult result = run.Wait(std::chrono::seconds(120));
    EXPECT_TRUE(result.exited) << "still running after SIGTERM, or killed by " << result.signal;
    EXPECT_EQ(result.exitCode, 0);
    const std::vector<std::string> warnings = game.OutputLines("warning: ");
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& line) {
        return line.find("pre-warm skipped") != std::string::npos && line.find("of prefab Maps/MainMenu.pfb") != std::string::npos;
    })) << game.OutputText();
}

// Failures end the game through the assertion helper, exit code 1, with the log naming the cause
// in its first line: one line, or for an asset whose loader failed, the loader's line and then the
// line that names the asset. The runs go side by side.
TEST(GameRun, FailuresEndTheGameWithTheirLogLines) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        std::function<void(const fs::path&)> breakGame;
        std::vector<std::string> messages;  // the beginning of each log line, in order
        bool needsDisplay = true;
    };
    const std::vector<Case> cases{
        {"no display", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, nullptr, {"Cannot start the window system: "}, false},
        {"no GL 3.3 core", {{"MESA_GL_VERSION_OVERRIDE", "3.2"}}, nullptr,
         {"Cannot create a window with an OpenGL 3.3 core context: "}},
        {"no game assets", {}, [](const fs::path& game) { fs::remove_all(game / "Game Assets"); },
         {"Asset root \"Game Assets\" not found"}},
        {"truncated image", {}, TruncateImage,
         {"Failed to load texture! Textures/ui_hud.png: ", "Failed to load asset \"Textures/ui_hud.png\""}},
        {"no line shader", {},
         [](const fs::path& game) { fs::remove(game / "Engine Assets" / "Shaders" / "shader_line.vert"); },
         {"Engine asset \"Shaders/shader_line.vert\" is missing"}},
        {"no vignette", {},
         [](const fs::path& game) { fs::remove(game / "Engine Assets" / "Textures" / "vignette.png"); },
         {"Engine asset \"Textures/vignette.png\" is missing"}},
    };
    struct Run {
        const Case* c;
        std::unique_ptr<GameCopy> game;
        std::unique_ptr<GameProcess> process;
    };
    std::vector<Run> runs;
    for (const Case& c : cases) {
        if (c.needsDisplay && !HasDisplay()) continue;
        auto game = std::make_unique<GameCopy>();
        if (c.breakGame) c.breakGame(game->Folder());
        auto process = std::make_unique<GameProcess>(game->Folder(), c.env, game->Output());
        runs.push_back({&c, std::move(game), std::move(process)});
    }
    for (Run& run : runs) {
        const RunResult result = run.process->Wait();
        EXPECT_TRUE(result.exited) << run.c->name << ": killed by " << result.signal;
        EXPECT_EQ(result.exitCode, 1) << run.c->name;
        const std::vector<std::string> lines = run.game->FailureLines();
        ASSERT_EQ(lines.size(), run.c->messages.size()) << run.c->name;
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find("] " + run.c->messages[i]), std::string::npos) << run.c->name << ": " << lines[i];
    }
}

} // namespace
