// Times one launch of a game executable to its first menu frame on the screen, for the start-up
// benchmark, watching the X screen as a player would: every splash and loading frame is black in a
// strip along the top of the screen, which the game's borderless window covers (the logos and the
// bar are drawn about its middle); the menu, its night sky dark blue, is the first frame lit there. The game runs with the Mesa shader cache in the folder given (empty for a
// cold start, filled by an earlier run for a warm one), its output discarded, and is asked to quit
// (SIGTERM) once the menu shows.
// Usage: engine_firstmenuframe_child <game executable> <game folder> <shader cache folder> <descriptor
// to write the FirstMenuFrameRecord into>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "startup/ChildProgram.h"
#include "startup/FirstMenuFrameRecord.h"

// Last: the X headers define short macro names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using Clock = std::chrono::steady_clock;

namespace {

// A run that has not shown the menu by then has gone wrong.
constexpr auto Bound = std::chrono::minutes(10);
// Often enough for a start-up of seconds, seldom enough to leave the game the processor.
constexpr auto PollEvery = std::chrono::milliseconds(10);
// The watched strip: its mean channel level above this (of 255) is the menu (about 9 there, at the
// top of the screen).
constexpr double LitLevel = 3.0;

// The mean channel level, 0..255, of a strip of 4 rows across the screen's whole width, 3 % of its
// height from the top; -1 when it cannot be read.
double StripLevel(Display* display) {
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    const int x = 0, y = height * 3 / 100, w = width, h = 4;
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(w),
                              static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (!image) return -1.0;
    double sum = 0.0;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const unsigned long pixel = XGetPixel(image, i, j);
            sum += static_cast<double>((pixel & image->red_mask) >> 16) +
                   static_cast<double>((pixel & image->green_mask) >> 8) + static_cast<double>(pixel & image->blue_mask);
        }
    XDestroyImage(image);
    return w > 0 && h > 0 ? sum / (3.0 * w * h) : -1.0;
}

pid_t Launch(const char* game, const char* folder, const char* cache) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    if (chdir(folder) != 0 || setenv("MESA_SHADER_CACHE_DIR", cache, 1) != 0) _exit(127);
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(127);
    close(ChildRecordFd);
    execl(game, game, static_cast<char*>(nullptr));
    _exit(127);
}

// Asks the game to quit and waits for it; kills it when it does not end within a minute.
void Stop(pid_t pid) {
    kill(pid, SIGTERM);
    const auto end = Clock::now() + std::chrono::minutes(1);
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        if (Clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    const int out = std::atoi(argv[4]);
    FirstMenuFrameRecord record;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return SendRecord(record, out);
    if (StripLevel(display) > LitLevel) {  // something else lights the strip: the menu cannot be told
        XCloseDisplay(display);
        return SendRecord(record, out);
    }
    const Clock::time_point launched = Clock::now();
    const pid_t game = Launch(argv[1], argv[2], argv[3]);
    if (game > 0) {
        while (Clock::now() - launched < Bound && waitpid(game, nullptr, WNOHANG) == 0) {
            if (StripLevel(display) > LitLevel) {
                record.toFirstMenuFrame = std::chrono::duration<double>(Clock::now() - launched).count();
                record.ok = true;
                break;
            }
            std::this_thread::sleep_for(PollEvery);
        }
        Stop(game);
    }
    XCloseDisplay(display);
    return SendRecord(record, out);
}
