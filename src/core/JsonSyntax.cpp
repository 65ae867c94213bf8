#include "core/JsonSyntax.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A byte for a message: printable ones quoted, the others in hexadecimal.
std::string ByteText(char c) {
    const auto b = static_cast<unsigned char>(c);
    char text[16];
    if (b >= 0x20 && b < 0x7f)
        std::snprintf(text, sizeof text, "'%c'", c);
    else
        std::snprintf(text, sizeof text, "byte 0x%02x", b);
    return text;
}

class Scanner {
public:
    Scanner(std::string_view text, int maxDepth, std::size_t maxValues)
        : p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth),
          maxValues_(maxValues) {}

    // The whole check; the error's position is where p_ stopped.
    std::optional<std::string> Run() {
        static const char Bom[] = "\xEF\xBB\xBF";
        if (end_ - p_ >= 3 && std::memcmp(p_, Bom, 3) == 0) p_ += 3;
        if (auto e = Value()) return e;
        while (true) {
            if (auto e = Skip()) return e;
            if (stack_.empty()) break;
            if (auto e = AfterValue()) return e;
        }
        if (p_ != end_) return "text after the value: " + ByteText(*p_);
        return std::nullopt;
    }

    const char* Position() const { return p_; }

private:
    // Skips whitespace and comments; comment_ is where the first comment skipped starts (null when
    // there was none). A "//" comment ends at a line feed or a carriage return, as the reader
    // ends it.
    std::optional<std::string> Skip() {
        comment_ = nullptr;
        while (p_ != end_) {
            const char c = *p_;
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++p_;
            } else if (c == '/' && end_ - p_ >= 2 && p_[1] == '/') {
                if (!comment_) comment_ = p_;
                while (p_ != end_ && *p_ != '\n' && *p_ != '\r') ++p_;
            } else if (c == '/' && end_ - p_ >= 2 && p_[1] == '*') {
                if (!comment_) comment_ = p_;
                const char* q = p_ + 2;
                while (q + 1 < end_ && !(q[0] == '*' && q[1] == '/')) ++q;
                if (q + 1 >= end_) return std::string("a comment that does not end");
                p_ = q + 2;
            } else {
                break;
            }
        }
        return std::nullopt;
    }

    std::optional<std::string> Count() {
        if (++values_ > maxValues_) return "more than " + std::to_string(maxValues_) + " values";
        return std::nullopt;
    }

    std::optional<std::string> Open(char kind) {
        if (static_cast<int>(stack_.size()) >= maxDepth_) return "nested deeper than " + std::to_string(maxDepth_);
        stack_.push_back(kind);
        ++p_;
        return std::nullopt;
    }

    // One value; a container is only opened (its elements follow through AfterValue).
    std::optional<std::string> Value() {
        if (auto e = Skip()) return e;
        if (p_ == end_) return std::string("the document ends where a value is expected");
        if (auto e = Count()) return e;
        switch (*p_) {
        case '{':
            if (auto e = Open('{')) return e;
            if (auto e = Skip()) return e;
            if (p_ != end_ && *p_ == '}') return Close();
            return Member();
        case '[':
            if (auto e = Open('[')) return e;
            if (auto e = Skip()) return e;
            if (p_ != end_ && *p_ == ']') return CloseArrayWithoutElement();
            return Value();
        case '"': return String();
        case 't': return Word("true");
        case 'f': return Word("false");
        case 'n': return Word("null");
        default:
            if (*p_ == '-' || IsDigit(*p_)) return Number();
            return "unexpected " + ByteText(*p_);
        }
    }

    // A member of an object: its key, the colon and its value.
    std::optional<std::string> Member() {
        if (auto e = Skip()) return e;
        if (p_ == end_) return std::string("the document ends inside an object");
        if (*p_ != '"') return "a key that is not a string: " + ByteText(*p_);
        if (auto e = String()) return e;
        if (auto e = Skip()) return e;
        if (comment_) return AtComment("a comment between a key and its ':'");
        if (p_ == end_ || *p_ != ':') return std::string("no ':' after a key");
        ++p_;
        return Value();
    }

    std::optional<std::string> Close() {
        stack_.pop_back();
        ++p_;
        return std::nullopt;
    }

    // After a value inside a container: a comma and the next element (or the end after a trailing
    // comma), or the container's end.
    std::optional<std::string> AfterValue() {
        const char kind = stack_.back();
        const char close = kind == '[' ? ']' : '}';
        if (p_ == end_) return std::string(kind == '[' ? "the document ends inside an array" : "the document ends inside an object");
        if (*p_ == close) return Close();
        if (*p_ != ',') return std::string("expected ',' or '") + close + "', found " + ByteText(*p_);
        ++p_;
        if (auto e = Skip()) return e;
        if (p_ != end_ && *p_ == close) return kind == '[' ? CloseArrayWithoutElement() : Close();
        return kind == '[' ? Value() : Member();
    }

    // The reader takes no comment right before the ']' of an array that is empty or ends in a comma.
    std::optional<std::string> CloseArrayWithoutElement() {
        if (comment_) return AtComment("a comment before ']' where an element is expected");
        return Close();
    }

    // An error placed at the comment the last Skip passed.
    std::string AtComment(std::string reason) {
        p_ = comment_;
        return reason;
    }

    std::optional<std::string> String() {
        ++p_;  // the opening quote
        while (p_ != end_) {
            const char c = *p_;
            if (c == '"') {
                ++p_;
                return std::nullopt;
            }
            if (c == '\\') {
                if (end_ - p_ < 2) break;
                const char e = p_[1];
                if (e == 'u') {
                    if (!UnicodeEscape(p_)) return std::string("a \\u escape without four hexadecimal digits");
                    // The first half of a surrogate pair must be followed by a second escape.
                    const bool firstHalf = (p_[2] == 'd' || p_[2] == 'D') && std::strchr("89abAB", p_[3]);
                    p_ += 6;
                    if (firstHalf && !(end_ - p_ >= 2 && p_[0] == '\\' && p_[1] == 'u' && UnicodeEscape(p_))) {
                        p_ -= 6;
                        return std::string("a \\u escape of the first half of a surrogate pair (D800 to DBFF) not followed by a \\u escape");
                    }
                    continue;
                }
                if (!std::strchr("\"\\/bfnrt", e) || e == '\0') return "an unknown escape \\" + ByteText(e) + " in a string";
                p_ += 2;
                continue;
            }
            if (static_cast<unsigned char>(c) < 0x20) return "a raw control character (" + ByteText(c) + ") in a string";
            ++p_;
        }
        return std::string("a string that does not end");
    }

    // Whether `at` starts "\\u" and four hexadecimal digits.
    bool UnicodeEscape(const char* at) const {
        return end_ - at >= 6 && IsHex(at[2]) && IsHex(at[3]) && IsHex(at[4]) && IsHex(at[5]);
    }

    std::optional<std::string> Number() {
        const char* start = p_;
        if (*p_ == '-') ++p_;
        if (p_ == end_ || !IsDigit(*p_)) return NotANumber(start);
        if (*p_ == '0') {
            ++p_;
            if (p_ != end_ && IsDigit(*p_)) return NotANumber(start);
        } else {
            while (p_ != end_ && IsDigit(*p_)) ++p_;
        }
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            if (p_ == end_ || !IsDigit(*p_)) return NotANumber(start);
            while (p_ != end_ && IsDigit(*p_)) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !IsDigit(*p_)) return NotANumber(start);
            while (p_ != end_ && IsDigit(*p_)) ++p_;
        }
        if (BeyondDouble(start)) beyondDouble_.emplace_back(start, p_);
        return std::nullopt;
    }

    // Whether the number from `start` to p_ is beyond the range of a double. Only a long number or
    // one with an exponent of three digits or more can be; those are converted to see.
    bool BeyondDouble(const char* start) const {
        const char* exponent = start;
        while (exponent != p_ && *exponent != 'e' && *exponent != 'E') ++exponent;
        std::size_t exponentDigits = 0;
        for (const char* c = exponent; c != p_; ++c) exponentDigits += IsDigit(*c) ? 1 : 0;
        if (exponentDigits < 3 && exponent - start < 300) return false;
        return std::isinf(std::strtod(std::string(start, p_).c_str(), nullptr));
    }

    std::string NotANumber(const char* start) {
        const char* stop = start;
        while (stop != end_ && stop - start < 24 && (IsDigit(*stop) || (*stop != '\0' && std::strchr("+-.eE", *stop)))) ++stop;
        p_ = start;
        return "not a number: " + std::string(start, stop);
    }

    std::optional<std::string> Word(const char* word) {
        const std::size_t n = std::strlen(word);
        if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return "unexpected " + ByteText(*p_);
        p_ += n;
        return std::nullopt;
    }

    const char* p_;
    const char* end_;
    int maxDepth_;
    std::size_t maxValues_;
    std::size_t values_ = 0;
    std::vector<char> stack_;

public:
    // The numbers beyond the range of a double: where each begins and ends.
    std::vector<std::pair<const char*, const char*>> beyondDouble_;
    const char* comment_ = nullptr;
};

// An error at byte `at` of the text.
JsonSyntaxError ErrorAt(std::string_view text, std::size_t at, std::string reason) {
    JsonSyntaxError error;
    error.reason = std::move(reason);
    for (std::size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++error.line;
            error.column = 1;
        } else {
            ++error.column;
        }
    }
    return error;
}

} // namespace

std::string JsonSyntaxError::Describe() const {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
}

JsonSyntaxCheck CheckJsonSyntax(std::string_view text, int maxDepth, std::size_t maxValues) {
    JsonSyntaxCheck check;
    check.document = text;
    // NUL bytes that only pad the end are dropped; one with text after it is refused.
    if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
        const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
        const std::size_t rest = text.find_first_not_of('\0', at);
        if (rest != std::string_view::npos) {
            check.error = ErrorAt(text, at, "a NUL byte before the end of the document");
            return check;
        }
        check.document = text.substr(0, at);
    }
    Scanner scanner(check.document, maxDepth, maxValues);
    if (std::optional<std::string> reason = scanner.Run())
        check.error = ErrorAt(check.document, static_cast<std::size_t>(scanner.Position() - check.document.data()),
                              std::move(*reason));
    for (const auto& [begin, end] : scanner.beyondDouble_)
        check.beyondDouble.emplace_back(static_cast<std::size_t>(begin - check.document.data()),
                                        static_cast<std::size_t>(end - begin));
    return check;
}
