#pragma once
// Captures the warnings and fatal messages reported while it lives, in order; the previous sink is
// restored when it goes.
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "core/Log.h"

class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    LogCapture() {
        previous_ = SetLogSink([this](LogLevel level, const std::string& text) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back({level, text});
        });
    }
    ~LogCapture() { SetLogSink(std::move(previous_)); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Line> Lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    // The captured messages' texts, in order.
    std::vector<std::string> Texts() const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> texts;
        for (const Line& l : lines_) texts.push_back(l.text);
        return texts;
    }
    // The texts as a list: none when `text` is empty, else `text` alone (for rows of one expected line).
    static std::vector<std::string> OneOrNone(const std::string& text) {
        return text.empty() ? std::vector<std::string>{} : std::vector<std::string>{text};
    }
    // Every captured message, each followed by a line break; empty when nothing was reported.
    std::string Text() const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string text;
        for (const Line& l : lines_) text += l.text + "\n";
        return text;
    }
    // True when some captured message contains `part`.
    bool Contains(const std::string& part) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const Line& l) { return l.text.find(part) != std::string::npos; });
    }

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    LogSink previous_;
};
