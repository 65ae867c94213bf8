#include "render/ShaderSourceCheck.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/Limits.h"
#include "core/Log.h"

namespace {

bool IsIdentifierStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || (c >= '0' && c <= '9'); }
bool IsOperatorChar(char c) { return c != '\0' && std::strchr("+-*/%<>=!&|^?:~", c) != nullptr; }

// Depths saturate here, far above any limit, so a doubling chain of macros cannot overflow.
constexpr std::uint64_t Saturated = std::uint64_t{1} << 40;

using Macros = std::unordered_map<std::string, std::uint64_t>;  // the depth each macro adds where used

// Measures the deepest expression of a text: every bracket, brace or parenthesis open around a
// point counts one, and so does every operator chained before it in each of them (a chain ends at
// ',' and ';'); a macro adds the depth of its body.
class Checker {
public:
    Checker(std::string_view text, Macros& macros) : s_(text), macros_(macros) {}

    // The deepest point, or the reason the text is refused.
    std::optional<std::string> Run() {
        bool lineStart = true;
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == '\n') {
                ++line_;
                ++i_;
                lineStart = true;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\\') {
                ++i_;
            } else if (SkipComment()) {
            } else if (c == '#' && lineStart) {
                if (auto refused = Directive()) return refused;
            } else {
                lineStart = false;
                Token();
                if (deepest_ > Limits::ShaderMaxExpressionDepth)
                    return "line " + std::to_string(line_) + ": an expression deeper than " +
                           std::to_string(Limits::ShaderMaxExpressionDepth) + " (brackets, operators in a row and macros)";
            }
        }
        return std::nullopt;
    }

    std::uint64_t Deepest() const { return deepest_; }

private:
    // Skips a comment at i_ (counting its lines); false when there is none.
    bool SkipComment() {
        if (s_.compare(i_, 2, "//") == 0) {
            while (i_ < s_.size() && s_[i_] != '\n') ++i_;
            return true;
        }
        if (s_.compare(i_, 2, "/*") == 0) {
            const std::size_t end = s_.find("*/", i_ + 2);
            const std::size_t stop = end == std::string_view::npos ? s_.size() : end + 2;
            line_ += static_cast<std::size_t>(std::count(s_.begin() + i_, s_.begin() + stop, '\n'));
            i_ = stop;
            return true;
        }
        return false;
    }

    void Add(std::uint64_t operators) {
        chains_.back() = std::min(Saturated, chains_.back() + operators);
        depth_ = std::min(Saturated, depth_ + operators);
        deepest_ = std::max(deepest_, depth_);
    }

    void EndChain() {
        depth_ -= chains_.back();
        chains_.back() = 0;
    }

    void Token() {
        const char c = s_[i_];
        if (IsIdentifierStart(c)) {
            const std::size_t start = i_;
            while (i_ < s_.size() && IsIdentifierChar(s_[i_])) ++i_;
            const auto macro = macros_.find(std::string(s_.substr(start, i_ - start)));
            if (macro != macros_.end()) Add(macro->second);
            return;
        }
        if ((c >= '0' && c <= '9') || c == '.') {
            ++i_;
            while (i_ < s_.size() && (IsIdentifierChar(s_[i_]) || s_[i_] == '.')) ++i_;
            return;
        }
        ++i_;
        if (IsOperatorChar(c)) {
            while (i_ < s_.size() && IsOperatorChar(s_[i_])) ++i_;
            Add(1);
            return;
        }
        switch (c) {
        case '(': case '[': case '{':
            chains_.push_back(0);
            Add(1);
            chains_.back() = 0;
            break;
        case ')': case ']': case '}':
            if (chains_.size() > 1) {
                depth_ -= std::min(depth_, chains_.back() + 1);
                chains_.pop_back();
            }
            if (c == '}') EndChain();  // a block ends a statement
            break;
        case ',': case ';':
            EndChain();
            break;
        default:
            break;
        }
    }

    // A preprocessor line at i_ ('#'), with its continuations. A #define records the depth of its
    // body, which each use of the macro adds.
    std::optional<std::string> Directive() {
        std::size_t end = i_;
        while (end < s_.size() && !(s_[end] == '\n' && s_[end - 1] != '\\')) ++end;
        const std::string_view text = s_.substr(i_, end - i_);
        const std::size_t line = line_;
        line_ += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        i_ = end;
        std::size_t k = 1;
        while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
        if (text.compare(k, 6, "define") != 0) return std::nullopt;
        k += 6;
        while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) ++k;
        const std::size_t nameStart = k;
        while (k < text.size() && IsIdentifierChar(text[k])) ++k;
        const std::string name(text.substr(nameStart, k - nameStart));
        if (k < text.size() && text[k] == '(') k = std::min(text.size(), text.find(')', k) + 1);
        Checker body(text.substr(k), macros_);
        body.Run();
        if (body.Deepest() > Limits::ShaderMaxExpressionDepth)
            return "line " + std::to_string(line) + ": #define \"" + QuoteForLog(name) + "\" expands deeper than " +
                   std::to_string(Limits::ShaderMaxExpressionDepth);
        if (!name.empty()) macros_[name] = body.Deepest();
        return std::nullopt;
    }

    std::string_view s_;
    Macros& macros_;
    std::size_t i_ = 0;
    std::size_t line_ = 1;
    std::vector<std::uint64_t> chains_{0};  // operators chained in each open bracket, outermost first
    std::uint64_t depth_ = 0;               // brackets open beyond the outermost plus every chain
    std::uint64_t deepest_ = 0;
};

} // namespace

std::optional<std::string> CheckShaderSource(std::string_view source) {
    if (source.size() > Limits::ShaderMaxSourceBytes)
        return std::to_string(source.size()) + " bytes, more than " + std::to_string(Limits::ShaderMaxSourceBytes);
    Macros macros;
    return Checker(source, macros).Run();
}
