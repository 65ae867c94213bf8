/*
 * Has shader stages compiled and linked by a child process, so that a driver compiler that
 * crashes, hangs or uses too much memory costs the child and not the game. Check starts a child if
 * there is none, sends it the stages over a socket pair and turns its replies into a Verdict; the
 * child then serves later checks until something kills it. The mutex covers the child and the
 * settings, and the methods ending in Locked expect it held. stopped_ is read without it, which is
 * how Stop interrupts a wait. A failed start is remembered in unavailable_ and answers later
 * checks until Reset.
 */
#include "render/ShaderGuard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "core/Limits.h"
#include "core/QuitRequest.h"
#include "render/ShaderGuardProtocol.h"

extern char** environ;

namespace Protocol = ShaderGuardProtocol;

namespace {

using Clock = std::chrono::steady_clock;

// Ended stands for a closed socket, a failed read and a text length over the protocol's limit;
// Stopped comes from the game's side, not from the child.
enum class Read { Ok, Ended, TimedOut, Stopped };

std::string SignalName(int signal) {
    // Gives the name without its prefix ("SEGV" becomes "SIGSEGV"), or null for a number it does
    // not know.
    const char* abbreviation = sigabbrev_np(signal);
    return abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

std::string Seconds(std::chrono::milliseconds limit) {
    const long long ms = limit.count();
    // 5000 ms prints as "5 s", 1500 ms as "1500 ms", so no limit is rounded in a message.
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

std::string MiB(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// "shader_guard" in the folder of the running program.
std::string BesideThisProgram() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read the bare name is used, which posix_spawn resolves against the
    // working directory, as it does not search PATH.
    return (ec ? std::filesystem::path("shader_guard") : self.parent_path() / "shader_guard").string();
}

bool SendAll(int socket, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // May take only part of the data, hence the loop. MSG_NOSIGNAL turns writing to a child
        // that has gone into an error return; without it SIGPIPE could end the game.
        const ssize_t n = send(socket, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Sent in the machine's own byte order, as both ends run on the same machine.
bool SendNumber(int socket, std::uint32_t value) { return SendAll(socket, &value, sizeof value); }

} // namespace

ShaderGuard::Settings ShaderGuard::DefaultSettings() {
    // The empty path makes StartLocked look beside the running program.
    return Settings{std::string(), std::chrono::milliseconds(Limits::ShaderGuardTimeMilliseconds),
                    Limits::ShaderGuardMemoryBytes};
}

ShaderGuard::ShaderGuard(Settings settings) : settings_(std::move(settings)) {}

ShaderGuard::~ShaderGuard() {
    stopped_ = true;
    std::lock_guard<std::mutex> lock(mutex_);
    KillLocked();
}

int ShaderGuard::ChildrenStarted() const { return started_; }

// Gets the child going ahead of need and does not wait for its greeting, which SendLocked reads at
// the first check.
void ShaderGuard::Start() {
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (lock.owns_lock() && !stopped_) StartLocked();  // a check under way has its child
}

void ShaderGuard::Stop() {
    // Set before the lock is taken: a check under way holds the mutex and gives it up soon after
    // ReadExact sees the flag. Locking first would wait for that check to finish. The destructor
    // keeps the same order. Afterwards Start and Check do nothing with a child until Resume or
    // Reset.
    stopped_ = true;
    std::lock_guard<std::mutex> lock(mutex_);
    KillLocked();
}

void ShaderGuard::Resume() { stopped_ = false; }

// Unlike Stop, this lets a check under way finish with the old settings. Clearing unavailable_ is
// what allows another attempt after a failed start.
void ShaderGuard::Reset(Settings settings) {
    std::lock_guard<std::mutex> lock(mutex_);
    KillLocked();
    settings_ = std::move(settings);
    unavailable_.clear();
    stopped_ = false;
}

void ShaderGuard::StartLocked() {
    if (pid_ > 0 || !unavailable_.empty()) return;
    const std::string executable = settings_.executable.empty() ? BesideThisProgram() : settings_.executable;
    int ends[2];
    // Close-on-exec keeps both ends out of other programs the game starts. The copies made by dup2
    // below lose the flag, so the child keeps the socket only as its standard input and output.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        unavailable_ = std::string("no socket for the compile guard: ") + std::strerror(errno);
        return;
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, ends[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&files, ends[1], STDOUT_FILENO);
    // The driver's own complaints stay out of the game's output: the game reports the outcome.
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec and the blocked set is inherited, so the child
    // is given default handling and an empty mask whatever the game has set.
    for (int signal : {SIGINT, SIGTERM, SIGPIPE, SIGHUP}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);  // a terminal's Ctrl-C is the game's to handle
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    // The arguments are the memory budget and then the stack size, both in bytes. They sit in
    // named strings because argv needs writable characters that outlast the spawn call.
    std::string budget = std::to_string(settings_.memoryBytes);
    std::string stack = std::to_string(Limits::ShaderGuardStackBytes);
    std::string program = executable;
    char* argv[] = {&program[0], &budget[0], &stack[0], nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, executable.c_str(), &files, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    // While this copy stayed open, the child's death would not show as the end of the stream on
    // ends[0].
    close(ends[1]);
    if (error != 0) {
        close(ends[0]);
        unavailable_ = "the compile guard \"" + executable + "\" cannot start: " + std::strerror(error);
        return;
    }
    pid_ = pid;
    toChild_ = fromChild_ = ends[0];
    ready_ = false;
    ++started_;
    startedAt_ = Clock::now();
}

void ShaderGuard::KillLocked() {
    // The test also protects everything else: kill with -1 would signal every process the game is
    // permitted to signal.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        // Collects the exit status so that no zombie is left; a signal that interrupts the wait
        // just repeats it.
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // toChild_ is the same descriptor, so one close serves both.
    if (fromChild_ >= 0) close(fromChild_);
    pid_ = -1;
    toChild_ = fromChild_ = -1;
    ready_ = false;
}

namespace {

// Reads exactly `size` bytes from the child before `deadline`, watching for a stop.
Read ReadExact(int socket, void* data, std::size_t size, Clock::time_point deadline,
               const std::atomic<bool>& stopped) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        if (stopped || QuitSignalled()) return Read::Stopped;
        const Clock::time_point now = Clock::now();
        if (now >= deadline) return Read::TimedOut;
        // The added 1 rounds up: with 0.4 ms left the cast gives 0, and a zero timeout would make
        // the loop spin until the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
        pollfd in{socket, POLLIN, 0};
        // The wait is cut into short slices so that a stop or quit is noticed at the top of the
        // loop, however far off the deadline is.
        const int ready = poll(&in, 1, static_cast<int>(std::min<long long>(left, Limits::ShaderGuardPollMilliseconds)));
        if (ready < 0 && errno != EINTR) return Read::Ended;
        if (ready <= 0) continue;
        const ssize_t n = recv(socket, p, size, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        // Zero bytes means the child's end is closed.
        if (n <= 0) return Read::Ended;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return Read::Ok;
}

Read ReadNumber(int socket, std::uint32_t& value, Clock::time_point deadline, const std::atomic<bool>& stopped) {
    return ReadExact(socket, &value, sizeof value, deadline, stopped);
}

Read ReadText(int socket, std::string& text, Clock::time_point deadline, const std::atomic<bool>& stopped) {
    std::uint32_t length = 0;
    Read r = ReadNumber(socket, length, deadline, stopped);
    if (r != Read::Ok) return r;
    // Checked before the allocation, so a senseless length does not become a huge string.
    if (length > Protocol::MaxLogBytes) return Read::Ended;
    text.assign(length, '\0');
    return length == 0 ? Read::Ok : ReadExact(socket, &text[0], length, deadline, stopped);
}

} // namespace

ShaderGuard::Verdict ShaderGuard::Check(const std::vector<Stage>& stages) {
    // Held for the whole check: requests and replies share one stream, so checks from several
    // threads take turns.
    std::lock_guard<std::mutex> lock(mutex_);
    Verdict verdict = CheckLocked(stages);
    // A stopped check can leave replies unread or half read. Ending the child discards them, and
    // the next check begins on a new stream.
    if (verdict.outcome == Outcome::Stopped) KillLocked();
    return verdict;
}

ShaderGuard::Verdict ShaderGuard::CheckLocked(const std::vector<Stage>& stages) {
    if (stopped_ || QuitSignalled()) return Verdict{Outcome::Stopped, 0, std::string()};
    // These limits are tested before anything is sent, so a refused shader neither needs a child
    // nor disturbs one.
    if (stages.empty() || stages.size() > Protocol::MaxStages)
        return Verdict{Outcome::LinkFailed, 0, "refused: " + std::to_string(stages.size()) + " stages"};
    for (std::size_t i = 0; i < stages.size(); ++i)
        if (stages[i].source->size() > Protocol::MaxStageBytes)
            return Verdict{Outcome::StageFailed, i, "refused: " + std::to_string(stages[i].source->size()) + " bytes"};

    if (std::optional<Verdict> refused = SendLocked(stages)) return *refused;
    return AwaitVerdictLocked(stages);
}

std::optional<ShaderGuard::Verdict> ShaderGuard::SendLocked(const std::vector<Stage>& stages) {
    // A child that ended while idle (killed from outside) is replaced once.
    for (int attempt = 0;; ++attempt) {
        StartLocked();
        if (!unavailable_.empty()) return Verdict{Outcome::Unavailable, 0, unavailable_};
        if (!ready_) {
            std::uint32_t hello = 0;
            const Read r = ReadNumber(fromChild_, hello, startedAt_ + settings_.timeLimit, stopped_);
            if (r == Read::Stopped) return Verdict{Outcome::Stopped, 0, std::string()};
            if (r == Read::Ok && hello == Protocol::Ready) {
                ready_ = true;
            } else {
                std::string why = "it ended at start";
                if (r == Read::TimedOut) why = "it did not start within " + Seconds(settings_.timeLimit);
                // After NoContext the child sends its reason as text. If that does not arrive
                // whole, `why` may be partly overwritten and is set again.
                if (r == Read::Ok && hello == Protocol::NoContext &&
                    ReadText(fromChild_, why, startedAt_ + settings_.timeLimit, stopped_) != Read::Ok)
                    why = "it ended at start";
                KillLocked();
                unavailable_ = "the compile guard cannot start: " + why;
                return Verdict{Outcome::Unavailable, 0, unavailable_};
            }
        }
        // The request is the stage count, then for each stage its kind, its size and its bytes.
        // After the first failed send the rest is skipped.
        bool sent = SendNumber(toChild_, static_cast<std::uint32_t>(stages.size()));
        for (const Stage& stage : stages)
            sent = sent && SendNumber(toChild_, stage.kind) &&
                   SendNumber(toChild_, static_cast<std::uint32_t>(stage.source->size())) &&
                   SendAll(toChild_, stage.source->data(), stage.source->size());
        if (sent) return std::nullopt;
        KillLocked();
        // Not stored in unavailable_, so the next check tries a new child, unlike after a failed
        // start.
        if (attempt > 0) return Verdict{Outcome::Unavailable, 0, "the compile guard cannot be reached"};
    }
}

ShaderGuard::Verdict ShaderGuard::AwaitVerdictLocked(const std::vector<Stage>& stages) {
    // Which step the child is at: a stage's index, or the stage count for the link.
    std::size_t step = 0;
    // Puts the blame on the current step: with two stages, steps 0 and 1 give StageFailed with
    // that index and step 2 gives LinkFailed.
    const auto at = [&](std::string message) {
        return step < stages.size() ? Verdict{Outcome::StageFailed, step, std::move(message)}
                                    : Verdict{Outcome::LinkFailed, 0, std::move(message)};
    };
    const auto tool = [&] { return step < stages.size() ? std::string("compiler") : std::string("linker"); };
    const auto outOfMemory = [&] {
        return "refused: the driver's " + tool() + " ran out of memory on it (more than " + MiB(settings_.memoryBytes) + ")";
    };
    // One limit covers the whole check, all stages and the link together, counted from when the
    // sources have been sent.
    const Clock::time_point deadline = Clock::now() + settings_.timeLimit;
    for (;;) {
        std::uint32_t message = 0, number = 0, flag = 0;
        std::string log;
        // What follows the message number depends on it: StageStarted has a number, Crashed a
        // number and a flag, Failed a number, a flag and the log. Reading too little or too much
        // would make the next message start in the wrong place.
        Read r = ReadNumber(fromChild_, message, deadline, stopped_);
        if (r == Read::Ok && (message == Protocol::StageStarted || message == Protocol::Failed || message == Protocol::Crashed))
            r = ReadNumber(fromChild_, number, deadline, stopped_);
        if (r == Read::Ok && (message == Protocol::Failed || message == Protocol::Crashed))
            r = ReadNumber(fromChild_, flag, deadline, stopped_);
        if (r == Read::Ok && message == Protocol::Failed) r = ReadText(fromChild_, log, deadline, stopped_);
        if (r == Read::Stopped) return Verdict{Outcome::Stopped, 0, std::string()};
        if (r == Read::TimedOut) {
            // The child may still be busy with this shader; left alive, its late answer would be
            // taken for the next check's.
            KillLocked();
            return at("refused: the driver's " + tool() + " took more than " + Seconds(settings_.timeLimit) + " on it");
        }
        if (r == Read::Ended || message == Protocol::Crashed) {
            const pid_t pid = pid_;
            // The child is waited for before any SIGKILL is sent, so the status shows its own end.
            // With pid_ cleared, KillLocked only closes the socket and does not signal a process
            // number already given back.
            pid_ = -1;
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            KillLocked();
            // A child that ends while the game is quitting says nothing about the shader, so the
            // check counts as stopped.
            if (stopped_ || QuitSignalled()) return Verdict{Outcome::Stopped, 0, std::string()};
            if (message == Protocol::Crashed && flag != 0) return at(outOfMemory());
            // A Crashed message carries the signal number itself; otherwise the wait status
            // supplies it. An ordinary exit gives 0, and the text then names no signal.
            const int signal = message == Protocol::Crashed ? static_cast<int>(number)
                               : WIFSIGNALED(status)         ? WTERMSIG(status)
                                                             : 0;
            return at("refused: the driver's " + tool() + " crashed on it" +
                      (signal != 0 ? " (" + SignalName(signal) + ")" : std::string()));
        }
        switch (message) {
        // A number beyond the stages counts as the link step, so `step` is never larger than the
        // stage count.
        case Protocol::StageStarted: step = number < stages.size() ? number : stages.size(); break;
        case Protocol::LinkStarted: step = stages.size(); break;
        // The child is kept after a pass, as after a Failed reply, and takes the next check
        // without a new start.
        case Protocol::Passed: return Verdict{};
        case Protocol::Failed:
            // Failed names its own step, which replaces the one last announced.
            step = number < stages.size() ? number : stages.size();
            if (flag != 0) return at(outOfMemory());
            while (!log.empty() && (log.back() == '\n' || log.back() == '\0')) log.pop_back();
            return at(std::string(step < stages.size() ? "does not compile: " : "does not link: ") + log);
        default:
            // After an unknown message there is no telling where the next one starts, so this
            // child cannot be used again.
            KillLocked();
            return at("refused: the compile guard answered nonsense");
        }
    }
}

ShaderGuard& GameShaderGuard() {
    // Made at the first call, also when threads race for it, and destroyed at normal exit, where
    // the destructor ends the child.
    static ShaderGuard guard;
    return guard;
}
