#pragma once
// The engine's one failure path and its log.
//
// AssertFail writes its message as one line to the log file and throws AssertionFailure.
// The log file "Logs/<local time %F-%H.%M.%S>.log" under the working directory is created by the
// first line written; a run in which nothing is logged leaves no "Logs" folder. Lines have the form
// "[<thread id>][<%H:%M:%S>] <text>". Writing is serialised, so worker threads may assert too.
// A second run within the same second appends to the file of the first instead of erasing it.
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace Debug {

// A string buffer that writes each flushed text as one log line.
class debugBuffer : public std::stringbuf {
public:
    virtual ~debugBuffer();

protected:
    int sync() override;
};

// Non-fatal diagnostics (a file skipped, a value clamped) go to the message sink.
void Warn(const std::string& message);
// True the first time `key` is given (from any thread), false ever after: for a fault met again and
// again, in every frame or for every entity, the key names the file and the fault, and the log keeps
// one line. WarnOnce warns the first time only.
bool FirstReport(const std::string& key);
void WarnOnce(const std::string& key, const std::string& message);

} // namespace Debug

// Every warning and fatal message reaches one settable sink, besides the log file for fatal ones.
// The default sink writes "warning: <text>" or "fatal: <text>" as one line to standard error, and
// a warning also as the log line "warning: <text>". The
// sink is called with the log's lock held, from whichever thread reported, so it must not block on
// another thread that may be reporting.
enum class LogLevel { Warning, Fatal };
using LogSink = std::function<void(LogLevel, const std::string&)>;

// Replaces the sink and returns the one it replaces; an empty sink restores the default.
LogSink SetLogSink(LogSink sink);

// Hands one message to the sink.
void LogMessage(LogLevel level, const std::string& message);

// Text read from a file or a script, cut for a log line: at most Limits::LogQuoteBytes bytes, then
// "..." and the full length.
std::string QuoteForLog(const std::string& text);

// The exception thrown by AssertFail; its text is "assertion failed!".
class AssertionFailure : public std::runtime_error {
public:
    AssertionFailure() : std::runtime_error("assertion failed!") {}
};

extern std::ostream DebugLog;

// The log file stream, opened (and the folder created) on first use.
std::ofstream& GetLogFile();

// Logs the message as one line (also echoed to standard error), then throws AssertionFailure.
[[noreturn]] void AssertFail(const std::string& message);

// Runs the program body. An exception that reaches here ends the run cleanly: an AssertionFailure
// was logged already; any other exception is logged with its text. Returns the body's exit code,
// or 1 after such an exception.
int RunGuarded(const std::function<int()>& body);
