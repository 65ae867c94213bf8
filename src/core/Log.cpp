/*
 * Routes messages to a replaceable sink and to a log file that is opened on demand. Text sent to
 * DebugLog gathers in its buffer until a flush, when sync stamps it with thread and time and
 * writes it out. Warnings reach the file through the default sink, fatal messages through
 * AssertFail and RunGuarded. One recursive mutex guards the sink and the file.
 */
#include "core/Log.h"

#include <ctime>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>

#include "core/Limits.h"

namespace {

// Recursive because the calls nest: AssertFail holds it while LogMessage, sync and GetLogFile lock
// it again on the same thread.
std::recursive_mutex& LogMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}

std::string FormatLocalTime(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[64];
    const std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, n);
}

// Standard error gets every message; the log file gets warnings here (fatal messages are written to
// it by their reporter whatever the sink).
void DefaultSink(LogLevel level, const std::string& message) {
    std::cerr << (level == LogLevel::Fatal ? "fatal: " : "warning: ") << message << std::endl;
    // std::endl flushes, which runs sync and so turns the text into one log line.
    if (level == LogLevel::Warning) DebugLog << "warning: " << message << std::endl;
}

LogSink& CurrentSink() {
    static LogSink sink = DefaultSink;
    return sink;
}

// Built during DebugLog's initialisation, so it is destroyed after the stream that points to it.
Debug::debugBuffer& LogBuffer() {
    static Debug::debugBuffer buffer;
    return buffer;
}

} // namespace

std::ostream DebugLog(&LogBuffer());

namespace Debug {

debugBuffer::~debugBuffer() = default;

int debugBuffer::sync() {
    std::lock_guard<std::recursive_mutex> lock(LogMutex());
    const std::string text = str();
    // A flush with nothing pending must not open the file, which would create the folder.
    if (!text.empty()) {
        std::ofstream& file = GetLogFile();
        std::ostringstream id;
        id << std::this_thread::get_id();
        file << "[" << id.str() << "][" << FormatLocalTime("%H:%M:%S") << "] " << text;
        file.flush();
    }
    // Empties the buffer; otherwise the next flush would write this text again.
    str(std::string());
    return 0;
}

void Warn(const std::string& message) { LogMessage(LogLevel::Warning, message); }

bool FirstReport(const std::string& key) {
    static std::mutex mutex;
    static std::set<std::string> given;
    const std::lock_guard<std::mutex> lock(mutex);
    return given.insert(key).second;
}

void WarnOnce(const std::string& key, const std::string& message) {
    // FirstReport has released its own mutex by the time Warn calls the sink.
    if (FirstReport(key)) Warn(message);
}

} // namespace Debug

LogSink SetLogSink(LogSink sink) {
    std::lock_guard<std::recursive_mutex> lock(LogMutex());
    LogSink previous = std::move(CurrentSink());
    CurrentSink() = sink ? std::move(sink) : LogSink(DefaultSink);
    return previous;
}

std::string QuoteForLog(const std::string& text) {
    if (text.size() <= Limits::LogQuoteBytes) return text;
    return text.substr(0, Limits::LogQuoteBytes) + "... (" + std::to_string(text.size()) + " bytes)";
}

void LogMessage(LogLevel level, const std::string& message) {
    std::lock_guard<std::recursive_mutex> lock(LogMutex());
    CurrentSink()(level, message);
}

std::ofstream& GetLogFile() {
    std::lock_guard<std::recursive_mutex> lock(LogMutex());
    static std::ofstream file;
    // A failed open leaves the stream closed, so the next call tries again under a name with the
    // new time.
    if (file.is_open()) return file;
    const std::string name = FormatLocalTime("%F-%H.%M.%S.log");
    const std::filesystem::path folder = std::filesystem::current_path() / "Logs";
    std::filesystem::create_directory(folder);
    file.open(folder / name, std::ios::out | std::ios::app);
    if (file.is_open())
        file.clear();
    else
        file.setstate(std::ios::failbit);
    return file;
}

void AssertFail(const std::string& message) {
    {
        // Held across both writes so that no other thread's message comes between them.
        std::lock_guard<std::recursive_mutex> lock(LogMutex());
        LogMessage(LogLevel::Fatal, message);
        DebugLog << message << std::endl;
    }
    throw AssertionFailure();
}

int RunGuarded(const std::function<int()>& body) {
    try {
        return body();
    } catch (const AssertionFailure&) {
        return 1;
    } catch (const std::exception& e) {
        // Logging can throw too, for example when the folder cannot be created; that must not
        // replace the exit code of 1.
        try {
            std::lock_guard<std::recursive_mutex> lock(LogMutex());
            LogMessage(LogLevel::Fatal, e.what());
            DebugLog << "Unhandled error: " << e.what() << std::endl;
        } catch (...) {
        }
        return 1;
    } catch (...) {
        try {
            std::lock_guard<std::recursive_mutex> lock(LogMutex());
            LogMessage(LogLevel::Fatal, "unknown error");
            DebugLog << "Unhandled error of unknown type" << std::endl;
        } catch (...) {
        }
        return 1;
    }
}
