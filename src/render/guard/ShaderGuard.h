#pragma once
// ShaderGuard: builds a shader program first in a child process (the program "shader_guard", built
// beside the game), with a GL context of its own on the same display, so that whatever the driver
// does with a source (crash, hang, run away with memory) reaches only the child. A program that
// passes comes back as the driver's binary of it, so the game loads what the child built instead of
// compiling it again; without a binary (a driver that offers none) the game compiles the sources that
// passed. The child's compile stack (Limits::ShaderGuardStackBytes) is smaller than the game's
// (Limits::ShaderCompileStackBytes).
//
// A verdict counts the driver's work, not the clock: a build is refused when it takes the child more
// than the processor-time limit, or grows its address space by more than the memory limit over what
// its context took, whatever else runs on the machine. A child that gains no processor time at all
// for the stall limit (blocked, not working) is refused too: a wall-clock backstop for that case
// alone. A child that crashes or is refused is killed; a fresh one serves the next check.
//
// Children: checks from several threads run at once, each on a child of its own, up to the
// children limit (the machine's hardware threads); more wait for a free child. A new child is
// started only while none is starting and every child has been on its check for
// Limits::ShaderGuardSpareAfterMilliseconds, so a load of cheap shaders is served by one child and
// a load of slow ones soon has one each. A child's start is
// not part of any verdict: it is waited for up to the start limit (wall clock, generous), and a
// start that fails is tried once more, then the check is refused with the reason and the next check
// tries again. Only a missing program or a child that reports no display or GL 3.3 context makes
// the guard unavailable: every check is Unavailable from then on, and only the first carries the
// reason, so that it is reported once.
//
// Holding: the game's shader loads hold the guard (Hold, Release). At the last Release every idle
// child is stopped, and a busy one when its check ends; until the next Hold no child is kept idle.
// A guard never held keeps its idle children until Stop, Reset or its end.
//
// Stopping: Stop, or SIGINT/SIGTERM noted by core/QuitRequest, ends the checks under way within
// Limits::ShaderGuardPollMilliseconds (Stopped) and kills every child; every later check is Stopped
// until Resume.
//
// Thread-safe.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "render/Shader.h"

class ShaderGuard {
public:
    struct Settings {
        std::string executable;  // empty: "shader_guard" in the folder of the running program
        std::chrono::milliseconds processorLimit;  // the child's processor time for one program's build
        std::size_t memoryBytes;
        std::chrono::milliseconds stallLimit;  // wall clock while the child gains no processor time
        std::chrono::milliseconds startLimit;  // wall clock for a child's start
        unsigned children = 0;                 // at most this many children at once; 0: hardware threads
    };
    // The game's: Limits::ShaderGuardProcessorMilliseconds, ShaderGuardMemoryBytes,
    // ShaderGuardStallMilliseconds and ShaderGuardStartMilliseconds; as many children as threads.
    static Settings DefaultSettings();

    struct Stage {
        std::uint32_t kind;  // GL_VERTEX_SHADER, GL_GEOMETRY_SHADER or GL_FRAGMENT_SHADER
        const std::string* source;
    };

    enum class Outcome {
        Passed,       // compiled and linked in the child
        StageFailed,  // `stage` did not compile, or made the driver crash, hang or run out of memory
        LinkFailed,   // the program did not link, or linking crashed, hung or ran out of memory
        NotStarted,   // no child started for this check (`message` says why); the next check tries again
        Unavailable,  // no child can be started: the first such verdict's `message` says why
        Stopped,      // the guard was stopped (the game is quitting): nothing to report
    };
    struct Verdict {
        Outcome outcome = Outcome::Passed;
        std::size_t stage = 0;  // index into the stages, for StageFailed
        std::string message;    // what happened ("does not compile: <log>", "crashed the driver (SIGSEGV)", ...)
        std::optional<ProgramBinary> binary;  // Passed: the linked program, when the driver gave it
    };

    explicit ShaderGuard(Settings settings = DefaultSettings());
    ~ShaderGuard();
    ShaderGuard(const ShaderGuard&) = delete;
    ShaderGuard& operator=(const ShaderGuard&) = delete;

    // Compiles the stages (1 to 3, each at most Limits::ShaderMaxSourceBytes) and links them in a
    // child.
    Verdict Check(const std::vector<Stage>& stages);
    // Holds the guard (starting a child now when none is alive, without waiting for it); Release
    // ends a hold, and the last one stops the idle children.
    void Hold();
    void Release();
    // Kills every child; every check from now on (and those under way) is Stopped until Resume.
    void Stop();
    void Resume();
    // Replaces the settings; the children are killed and the guard may be used again (after Stop too).
    void Reset(Settings settings);

    // Children started so far (a fresh one after each crash or refusal), and those alive now.
    int ChildrenStarted() const;
    int ChildrenAlive() const;

private:
    struct Child;
    enum class Start { Ready, Failed, Unavailable, Stopped };

    // A child for one check: an idle one, or a new slot while there are fewer than the limit;
    // null when the guard is stopped or unavailable.
    Child* Take(std::unique_lock<std::mutex>& lock);
    void Give(Child* child, bool keep);
    // Spawns the child's process (under the lock); a program that cannot be run sets unavailable_.
    void SpawnLocked(Child& child);
    // Waits (without the lock) for the child's Ready, within the start limit.
    Start AwaitReady(Child& child, std::string& why);
    Verdict CheckOn(Child& child, const std::vector<Stage>& stages);
    Verdict AwaitVerdict(Child& child, const std::vector<Stage>& stages);
    // Kills the child's process; the caller has the child (busy) or holds the lock.
    static void Kill(Child& child);
    void KillIdleLocked();
    unsigned MaxChildren() const;

    mutable std::mutex mutex_;
    std::condition_variable freed_;  // a child was given back
    Settings settings_;
    std::string unavailable_;  // why no child can start; empty while one may
    bool reported_ = false;    // the reason went out with a verdict
    int holds_ = 0;
    bool dismissed_ = false;   // the last hold ended: a child given back is stopped
    std::list<Child> children_;  // under mutex_; a busy child is its check's alone
    std::atomic<bool> stopped_{false};  // read by the checks under way without the lock
    std::atomic<int> started_{0};
};

// The guard of the game's shaders (the default settings), killed at exit.
ShaderGuard& GameShaderGuard();
