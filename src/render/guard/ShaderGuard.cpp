/*
 * Builds shaders in separate child processes, so that a driver that crashes, hangs or eats memory
 * takes down a child and not this program. A check takes an idle child or adds one, starts it if
 * needed, sends it the stages over a socket, turns its replies into a verdict and gives it back or
 * removes it. The mutex guards the list of children and is released while a child works; the busy
 * flag then marks who owns it. A shared stop flag, polled during waits, ends checks early.
 */
#include "render/guard/ShaderGuard.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>

#include "core/Limits.h"
#include "core/QuitRequest.h"
#include "render/guard/ShaderGuardProtocol.h"

extern char** environ;

namespace Protocol = ShaderGuardProtocol;

namespace {
using Clock = std::chrono::steady_clock;
} // namespace

// One child process and this side of its socket. A check keeps a pointer to it while other
// children are added or removed, so its address must stay valid for as long as it is busy.
struct ShaderGuard::Child {
    pid_t pid = -1;
    int socket = -1;
    std::atomic<bool> ready{false};  // it sent Ready (set by its check, read under the lock by others)
    // When its check handed it the stages (steady clock, in its ticks); 0 while it has none.
    std::atomic<Clock::rep> checkingSince{0};
    // Changed under the lock. While it is set, the owning check alone uses or kills the child, and
    // the destructor and Reset wait for it to clear.
    bool busy = false;   // a check has it
    std::chrono::steady_clock::time_point startedAt;
};

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// Signal 11 gives "SIGSEGV"; a number without an abbreviation gives "signal" and the number.
std::string SignalName(int signal) {
    const char* abbreviation = sigabbrev_np(signal);
    return abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
}

// Whole seconds are shortened: 2000 gives "2 s", while 1500 stays "1500 ms".
std::string Seconds(milliseconds limit) {
    const long long ms = limit.count();
    return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

std::string MiB(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

// "shader_guard" in the folder of the running program.
std::string BesideThisProgram() {
    // If the link cannot be read, the bare name is used, which posix_spawn resolves against the
    // working directory, not PATH.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::path("shader_guard") : self.parent_path() / "shader_guard").string();
}

// A stream socket may accept only part of the data, hence the loop. MSG_NOSIGNAL turns a dead
// child into a false result instead of a SIGPIPE that could end the game.
bool SendAll(int socket, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = send(socket, p, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Sent in the machine's own byte order, which suits two processes on one machine.
bool SendNumber(int socket, std::uint32_t value) { return SendAll(socket, &value, sizeof value); }

// The processor time of every thread of the process so far; nothing once it is gone.
std::optional<nanoseconds> ProcessorTime(pid_t pid) {
    clockid_t clock;
    timespec now{};
    if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &now) != 0) return std::nullopt;
    return std::chrono::seconds(now.tv_sec) + nanoseconds(now.tv_nsec);
}

enum class Read { Ok, Ended, OverProcessor, Stalled, TimedOut, Stopped };

// What a wait on a child watches besides its answer: a stop; the processor time the child spends
// from `from` on against `limit`; a stall (no processor time gained for `stallLimit`); and a
// wall-clock `deadline` (a start's).
struct Watch {
    pid_t pid;
    const std::atomic<bool>& stopped;
    nanoseconds from;
    nanoseconds limit;
    milliseconds stallLimit;
    Clock::time_point deadline = Clock::time_point::max();
    nanoseconds lastTime{0};
    Clock::time_point lastProgress = Clock::now();

    // Processor time already spent is the baseline, because children are reused: one that has used
    // 3 s under a 10 s limit is refused when its total passes 13 s.
    Watch(pid_t child, const std::atomic<bool>& stop, nanoseconds processorLimit, milliseconds stall)
        : pid(child), stopped(stop), from(ProcessorTime(child).value_or(nanoseconds(0))), limit(processorLimit),
          stallLimit(stall), lastTime(from) {}

    // Ok while none of the bounds is passed.
    Read Bounds() {
        if (stopped || QuitSignalled()) return Read::Stopped;
        const Clock::time_point now = Clock::now();
        // Two bounds complement each other: a compiler that loops gains processor time and meets
        // the limit, while one that sleeps or deadlocks gains none and meets the stall bound. If
        // the time cannot be read, no progress is recorded and the stall clock runs on.
        if (const std::optional<nanoseconds> time = ProcessorTime(pid)) {
            if (*time > lastTime) {
                lastTime = *time;
                lastProgress = now;
            }
            if (*time - from > limit) return Read::OverProcessor;
        }
        if (now >= deadline) return Read::TimedOut;
        if (now - lastProgress > stallLimit) return Read::Stalled;
        return Read::Ok;
    }
};

// Reads exactly `size` bytes from the child within the watch's bounds.
Read ReadExact(int socket, void* data, std::size_t size, Watch& watch) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        // Bounds are tested before each wait, and poll returns after a short timeout, so a silent
        // child cannot delay a stop or hide a passed limit.
        const Read bounds = watch.Bounds();
        if (bounds != Read::Ok) return bounds;
        pollfd in{socket, POLLIN, 0};
        const int ready = poll(&in, 1, Limits::ShaderGuardPollMilliseconds);
        if (ready < 0 && errno != EINTR) return Read::Ended;
        if (ready <= 0) continue;
        // The bytes may arrive in pieces, so p and size advance until the whole item is in. A
        // result of 0 means the child's end is closed.
        const ssize_t n = recv(socket, p, size, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return Read::Ended;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return Read::Ok;
}

Read ReadNumber(int socket, std::uint32_t& value, Watch& watch) { return ReadExact(socket, &value, sizeof value, watch); }

Read ReadBytes(int socket, std::string& text, std::uint32_t maxBytes, Watch& watch) {
    // The length comes first and is checked against maxBytes before the string is sized, so a
    // garbled length cannot cause a huge allocation.
    std::uint32_t length = 0;
    const Read r = ReadNumber(socket, length, watch);
    if (r != Read::Ok) return r;
    if (length > maxBytes) return Read::Ended;
    text.assign(length, '\0');
    return length == 0 ? Read::Ok : ReadExact(socket, &text[0], length, watch);
}

} // namespace

ShaderGuard::Settings ShaderGuard::DefaultSettings() {
    return Settings{std::string(), milliseconds(Limits::ShaderGuardProcessorMilliseconds), Limits::ShaderGuardMemoryBytes,
                    milliseconds(Limits::ShaderGuardStallMilliseconds), milliseconds(Limits::ShaderGuardStartMilliseconds), 0};
}

ShaderGuard::ShaderGuard(Settings settings) : settings_(std::move(settings)) {}

ShaderGuard::~ShaderGuard() {
    // Raised before waiting, so running checks give up within a poll instead of finishing their
    // shaders. Each then returns its child through Give, which wakes this wait.
    stopped_ = true;
    std::unique_lock<std::mutex> lock(mutex_);
    freed_.wait(lock, [&] { return std::none_of(children_.begin(), children_.end(), [](const Child& c) { return c.busy; }); });
    for (Child& child : children_) Kill(child);
}

int ShaderGuard::ChildrenStarted() const { return started_; }

int ShaderGuard::ChildrenAlive() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // An entry that Take has just added has no process yet and is not counted.
    return static_cast<int>(std::count_if(children_.begin(), children_.end(), [](const Child& c) { return c.pid > 0; }));
}

unsigned ShaderGuard::MaxChildren() const {
    // A setting of 0 means one child per hardware thread. hardware_concurrency may itself return 0
    // when it does not know, so 1 is the floor.
    return settings_.children != 0 ? settings_.children : std::max(1u, std::thread::hardware_concurrency());
}

void ShaderGuard::Hold() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++holds_;
    // Undoes an earlier last Release, so that children are again kept between checks.
    dismissed_ = false;
    if (stopped_ || !unavailable_.empty() || !children_.empty()) return;
    children_.emplace_back();
    SpawnLocked(children_.back());  // its start overlaps whatever comes before the first check
    // An entry without a process is dropped, leaving the first check to make its own attempt.
    if (children_.back().pid <= 0) children_.pop_back();
}

void ShaderGuard::Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The test for a positive count keeps a surplus Release from driving it below zero. Children
    // busy at the last Release are not touched here: dismissed_ makes Give remove them when their
    // checks end.
    if (holds_ > 0 && --holds_ == 0) {
        dismissed_ = true;
        KillIdleLocked();
    }
}

void ShaderGuard::Stop() {
    stopped_ = true;
    std::lock_guard<std::mutex> lock(mutex_);
    KillIdleLocked();  // a busy child is killed by its check, which sees the stop within a poll
}

// Starts no child; the next check does that. A guard found unavailable stays so, since Reset alone
// clears that state.
void ShaderGuard::Resume() { stopped_ = false; }

void ShaderGuard::Reset(Settings settings) {
    stopped_ = true;
    std::unique_lock<std::mutex> lock(mutex_);
    // Checks read settings_ without the lock while they own a child, so the settings may be
    // replaced only once no child is busy. The stop flag is lowered last, when the new state is
    // complete.
    freed_.wait(lock, [&] { return std::none_of(children_.begin(), children_.end(), [](const Child& c) { return c.busy; }); });
    KillIdleLocked();
    settings_ = std::move(settings);
    unavailable_.clear();
    reported_ = false;
    stopped_ = false;
}

// The caller holds the mutex. Busy children are skipped because their checks use the pid and
// socket without it.
void ShaderGuard::KillIdleLocked() {
    for (auto it = children_.begin(); it != children_.end();) {
        if (it->busy) {
            ++it;
            continue;
        }
        Kill(*it);
        it = children_.erase(it);
    }
}

// The caller holds the mutex. Failure shows as a pid that is still -1, and unavailable_ is set as
// well when trying again would be pointless. The child speaks through its standard input and
// output, both tied to one end of the socket pair.
void ShaderGuard::SpawnLocked(Child& child) {
    const std::string executable = settings_.executable.empty() ? BesideThisProgram() : settings_.executable;
    int ends[2];
    // Close-on-exec keeps these descriptors out of other children. A copy of ends[1] inherited by
    // another child would hold the connection open after this one died, and its end would go
    // unnoticed. The dup2 copies on 0 and 1 do not carry the flag.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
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
    // Ignored signals and the signal mask survive an exec, so both are reset; otherwise the child
    // would inherit whatever the game blocks or ignores.
    for (int signal : {SIGINT, SIGTERM, SIGPIPE, SIGHUP}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);  // a terminal's Ctrl-C is the game's to handle
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    std::string budget = std::to_string(settings_.memoryBytes);
    std::string stack = std::to_string(Limits::ShaderGuardStackBytes);
    std::string program = executable;
    // The argument list takes pointers to writable characters, so the strings are local copies
    // that live through the spawn call. The child gets its memory budget first, then its stack
    // size.
    char* argv[] = {&program[0], &budget[0], &stack[0], nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, executable.c_str(), &files, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    // The parent must drop its copy of the child's end, or the child's death would not show as end
    // of stream.
    close(ends[1]);
    if (error != 0) {
        // Other errors, such as a temporary shortage of processes, leave unavailable_ empty, so
        // CheckOn can try again.
        close(ends[0]);
        // The program is not there or cannot be run: no later start would do better.
        if (error == ENOENT || error == EACCES || error == ENOEXEC || error == ENOTDIR || error == ELOOP)
            unavailable_ = "the compile guard \"" + executable + "\" cannot start: " + std::strerror(error);
        return;
    }
    child.pid = pid;
    child.socket = ends[0];
    child.ready = false;
    child.startedAt = Clock::now();
    ++started_;
}

void ShaderGuard::Kill(Child& child) {
    // The test matters because kill with -1 signals every process the caller may signal. Waiting
    // afterwards reaps the child so that no zombie remains. A second call finds both fields at -1
    // and does nothing.
    if (child.pid > 0) {
        kill(child.pid, SIGKILL);
        int status = 0;
        while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    if (child.socket >= 0) close(child.socket);
    child.pid = -1;
    child.socket = -1;
    child.ready = false;
}

ShaderGuard::Start ShaderGuard::AwaitReady(Child& child, std::string& why) {
    // The greeting is sent once per process, so a reused child must not be asked for it again.
    if (child.ready) return Start::Ready;
    // Starting has in effect no processor limit; what bounds it is time.
    Watch watch(child.pid, stopped_, nanoseconds::max() / 2, settings_.startLimit);
    watch.deadline = child.startedAt + settings_.startLimit;
    std::uint32_t hello = 0;
    const Read r = ReadNumber(child.socket, hello, watch);
    if (r == Read::Stopped) return Start::Stopped;
    if (r == Read::Ok && hello == Protocol::Ready) {
        child.ready = true;
        return Start::Ready;
    }
    if (r == Read::Ok && hello == Protocol::NoContext && ReadBytes(child.socket, why, Protocol::MaxLogBytes, watch) == Read::Ok) {
        why = "the compile guard cannot start: " + why;
        return Start::Unavailable;  // no display or no GL 3.3 context: the next child would find none either
    }
    why = r == Read::TimedOut || r == Read::Stalled ? "it did not start within " + Seconds(settings_.startLimit)
                                                     : std::string("it ended at start");
    return Start::Failed;
}

// Called with the lock held. Returns a child already marked busy, or null after a stop, a quit or
// once the guard is unavailable. A child added here has no process yet; CheckOn starts it outside
// this wait.
ShaderGuard::Child* ShaderGuard::Take(std::unique_lock<std::mutex>& lock) {
    for (;;) {
        if (stopped_ || QuitSignalled() || !unavailable_.empty()) return nullptr;
        for (Child& child : children_) {
            if (!child.busy) {
                child.busy = true;
                return &child;
            }
        }
        // Another child only while none is starting and each has been on its check for a while:
        // cheap checks are served by the children there are, slow ones soon get one each.
        const Clock::rep settled = (Clock::now() - milliseconds(Limits::ShaderGuardSpareAfterMilliseconds)).time_since_epoch().count();
        // True for an empty list, so the first child is added at once. With two children of four
        // allowed, one of them just handed its stages, the caller waits instead of adding a third.
        const bool busyAWhile = std::all_of(children_.begin(), children_.end(), [&](const Child& c) {
            const Clock::rep since = c.checkingSince;
            return c.ready && since != 0 && since <= settled;
        });
        if (children_.size() < MaxChildren() && busyAWhile) {
            children_.emplace_back();
            children_.back().busy = true;
            return &children_.back();
        }
        // The timeout is needed because nothing signals freed_ when a child becomes ready, when a
        // check grows old enough or when a quit arrives.
        freed_.wait_for(lock, milliseconds(Limits::ShaderGuardPollMilliseconds));
    }
}

void ShaderGuard::Give(Child* child, bool keep) {
    std::lock_guard<std::mutex> lock(mutex_);
    child->busy = false;
    // A pid that is not positive means the check already killed or reaped the process, so the
    // entry must go too.
    if (!keep || stopped_ || dismissed_ || child->pid <= 0) {
        Kill(*child);
        children_.remove_if([&](const Child& c) { return &c == child; });
    }
    // Wakes everyone, since Take, Reset and the destructor wait here for different conditions and
    // a single wake could reach the wrong one.
    freed_.notify_all();
}

ShaderGuard::Verdict ShaderGuard::Check(const std::vector<Stage>& stages) {
    if (stages.empty() || stages.size() > Protocol::MaxStages)
        return Verdict{Outcome::LinkFailed, 0, "refused: " + std::to_string(stages.size()) + " stages", std::nullopt};
    for (std::size_t i = 0; i < stages.size(); ++i)
        if (stages[i].source->size() > Protocol::MaxStageBytes)
            return Verdict{Outcome::StageFailed, i, "refused: " + std::to_string(stages[i].source->size()) + " bytes", std::nullopt};

    std::unique_lock<std::mutex> lock(mutex_);
    Child* child = Take(lock);
    if (!child) {
        if (unavailable_.empty()) return Verdict{Outcome::Stopped, 0, std::string(), std::nullopt};
        // The first caller gets the reason and later ones an empty message, so it is reported
        // once.
        const bool first = !reported_;
        reported_ = true;
        return Verdict{Outcome::Unavailable, 0, first ? unavailable_ : std::string(), std::nullopt};
    }
    // Released for the length of the build, so that other checks can run on other children
    // meanwhile.
    lock.unlock();
    Verdict verdict = CheckOn(*child, stages);
    // A compile or link error leaves the child fit for the next shader. The same outcomes also
    // stand for crashes and passed limits, and there the pid is -1, which tells the two apart.
    const bool keep = verdict.outcome == Outcome::Passed ||
                      ((verdict.outcome == Outcome::StageFailed || verdict.outcome == Outcome::LinkFailed) && child->pid > 0);
    Give(child, keep);
    if (verdict.outcome == Outcome::Unavailable) {
        // Several checks may find the guard unavailable at the same time; testing reported_ under
        // the lock lets just one keep its message.
        lock.lock();
        const bool first = !reported_;
        reported_ = true;
        if (!first) verdict.message.clear();
    }
    return verdict;
}

ShaderGuard::Verdict ShaderGuard::CheckOn(Child& child, const std::vector<Stage>& stages) {
    // A start that fails, or a child that ended while idle, is tried once more.
    std::string why;
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Reached with a newly added entry, or on the second attempt after the first one killed
        // its child.
        if (child.pid <= 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            SpawnLocked(child);
            if (!unavailable_.empty()) return Verdict{Outcome::Unavailable, 0, unavailable_, std::nullopt};
            if (child.pid <= 0) {
                why = "no process could be made";
                continue;
            }
        }
        const Start start = AwaitReady(child, why);
        if (start == Start::Stopped) {
            Kill(child);
            return Verdict{Outcome::Stopped, 0, std::string(), std::nullopt};
        }
        if (start == Start::Unavailable) {
            Kill(child);
            std::lock_guard<std::mutex> lock(mutex_);
            unavailable_ = why;
            return Verdict{Outcome::Unavailable, 0, why, std::nullopt};
        }
        if (start == Start::Failed) {
            Kill(child);
            continue;
        }
        // The order on the socket is the stage count, then for each stage its kind, its byte
        // length and its bytes. After one failed send the rest are skipped.
        bool sent = SendNumber(child.socket, static_cast<std::uint32_t>(stages.size()));
        for (const Stage& stage : stages)
            sent = sent && SendNumber(child.socket, stage.kind) &&
                   SendNumber(child.socket, static_cast<std::uint32_t>(stage.source->size())) &&
                   SendAll(child.socket, stage.source->data(), stage.source->size());
        if (sent) {
            // Set only once the stages are handed over, so a slow start does not count as a slow
            // check when Take decides whether to add a child.
            child.checkingSince = Clock::now().time_since_epoch().count();
            Verdict verdict = AwaitVerdict(child, stages);
            child.checkingSince = 0;
            return verdict;
        }
        // An idle child that has died is typically noticed here, when sending fails. With its pid
        // cleared, the second attempt spawns a fresh one.
        Kill(child);
        why = "it could not be reached";
    }
    return Verdict{Outcome::NotStarted, 0, "the compile guard did not start: " + why, std::nullopt};
}

ShaderGuard::Verdict ShaderGuard::AwaitVerdict(Child& child, const std::vector<Stage>& stages) {
    // Which step the child is at: a stage's index, or the stage count for the link.
    std::size_t step = 0;
    const auto at = [&](std::string message) {
        return step < stages.size() ? Verdict{Outcome::StageFailed, step, std::move(message), std::nullopt}
                                    : Verdict{Outcome::LinkFailed, 0, std::move(message), std::nullopt};
    };
    const auto tool = [&] { return step < stages.size() ? std::string("compiler") : std::string("linker"); };
    const auto outOfMemory = [&] {
        return "refused: the driver's " + tool() + " ran out of memory on it (more than " + MiB(settings_.memoryBytes) + ")";
    };
    // One watch covers all stages and the link, so the processor limit is a budget for the whole
    // program: under a 10 s limit, three stages of 4 s each are refused during the third.
    Watch watch(child.pid, stopped_, settings_.processorLimit, settings_.stallLimit);
    for (;;) {
        std::uint32_t message = 0, number = 0, flag = 0;
        std::string log;
        // A message is its type, then for some types a number, a flag and a length-prefixed block.
        // The number is a stage index, a signal for Crashed or the binary's format for Passed.
        // Each read happens only if those before it succeeded.
        Read r = ReadNumber(child.socket, message, watch);
        if (r == Read::Ok && (message == Protocol::StageStarted || message == Protocol::Failed ||
                              message == Protocol::Crashed || message == Protocol::Passed))
            r = ReadNumber(child.socket, number, watch);
        if (r == Read::Ok && (message == Protocol::Failed || message == Protocol::Crashed))
            r = ReadNumber(child.socket, flag, watch);
        if (r == Read::Ok && (message == Protocol::Failed || message == Protocol::Passed))
            r = ReadBytes(child.socket, log, message == Protocol::Passed ? Protocol::MaxBinaryBytes : Protocol::MaxLogBytes, watch);
        if (r == Read::Stopped) {
            Kill(child);
            return Verdict{Outcome::Stopped, 0, std::string(), std::nullopt};
        }
        if (r == Read::OverProcessor || r == Read::Stalled || r == Read::TimedOut) {
            Kill(child);
            return at(r == Read::OverProcessor ? "refused: the driver's " + tool() + " took more than " +
                                                     Seconds(settings_.processorLimit) + " of processor time on it"
                                               : "refused: the driver's " + tool() + " made no progress for " +
                                                     Seconds(settings_.stallLimit));
        }
        if (r == Read::Ended || message == Protocol::Crashed) {
            int status = 0;
            while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
            }
            // The process is already reaped and its number may be reused, so the pid is cleared
            // first and Kill merely closes the socket.
            child.pid = -1;
            Kill(child);
            // A stop or quit takes precedence, so a child that ends while the game is closing is
            // not blamed on the shader.
            if (stopped_ || QuitSignalled()) return Verdict{Outcome::Stopped, 0, std::string(), std::nullopt};
            if (message == Protocol::Crashed && flag != 0) return at(outOfMemory());
            // A crash the child reported names its own signal; otherwise the wait status does. A
            // plain exit gives 0, and the message then names no signal.
            const int signal = message == Protocol::Crashed ? static_cast<int>(number)
                               : WIFSIGNALED(status)         ? WTERMSIG(status)
                                                             : 0;
            return at("refused: the driver's " + tool() + " crashed on it" +
                      (signal != 0 ? " (" + SignalName(signal) + ")" : std::string()));
        }
        switch (message) {
        // With two stages, 0 and 1 select a stage and anything higher counts as the link, which
        // keeps step a valid index wherever it is used as one.
        case Protocol::StageStarted: step = number < stages.size() ? number : stages.size(); break;
        case Protocol::LinkStarted: step = stages.size(); break;
        case Protocol::Passed: {
            Verdict passed;
            // An empty block means the driver gave no binary; the verdict still passes, without
            // one.
            if (!log.empty()) passed.binary = ProgramBinary{number, std::vector<unsigned char>(log.begin(), log.end())};
            return passed;
        }
        case Protocol::Failed:
            step = number < stages.size() ? number : stages.size();
            if (flag != 0) return at(outOfMemory());
            while (!log.empty() && (log.back() == '\n' || log.back() == '\0')) log.pop_back();
            return at(std::string(step < stages.size() ? "does not compile: " : "does not link: ") + log);
        default:
            // After an unknown message the stream's position cannot be trusted, so the child is
            // killed, and its cleared pid makes Check discard it.
            Kill(child);
            return at("refused: the compile guard answered nonsense");
        }
    }
}

ShaderGuard& GameShaderGuard() {
    // Made on the first call, and only once even if several load workers arrive together. Its
    // destructor, at program exit, kills the children that remain.
    static ShaderGuard guard;
    return guard;
}
