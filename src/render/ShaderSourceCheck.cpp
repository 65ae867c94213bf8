#include "render/ShaderSourceCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Limits.h"
#include "core/Log.h"

namespace {

// Why a source is refused, thrown from wherever the check finds it and caught at its entry.
struct Refused {
    std::uint32_t line;
    std::string reason;
};

[[noreturn]] void Refuse(std::uint32_t line, std::string reason) { throw Refused{line, std::move(reason)}; }

std::string Quoted(std::string_view name) { return "\"" + QuoteForLog(std::string(name)) + "\""; }

bool IsIdentifierStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsIdentifierChar(char c) { return IsIdentifierStart(c) || IsDigit(c); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Text with the original line of each of its characters.
struct Text {
    std::string chars;
    std::vector<std::uint32_t> lines;

    void Put(char c, std::uint32_t line) {
        chars.push_back(c);
        lines.push_back(line);
    }
};

// The source with every backslash-newline removed (lines joined as the driver joins them).
Text JoinContinuedLines(std::string_view source) {
    Text out;
    out.chars.reserve(source.size());
    out.lines.reserve(source.size());
    std::uint32_t line = 1;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '\\') {
            std::size_t next = i + 1;
            if (next < source.size() && source[next] == '\r') ++next;
            if (next < source.size() && source[next] == '\n') {
                ++line;
                i = next;
                continue;
            }
        }
        out.Put(c, line);
        if (c == '\n') ++line;
    }
    return out;
}

// The text with each comment replaced by one space. A block comment's line ends vanish with it,
// so a directive goes on after a comment that spans lines, as it does for the driver.
Text RemoveComments(const Text& in) {
    Text out;
    out.chars.reserve(in.chars.size());
    out.lines.reserve(in.chars.size());
    const std::string& s = in.chars;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s.compare(i, 2, "//") == 0) {
            out.Put(' ', in.lines[i]);
            while (i < s.size() && s[i] != '\n') ++i;
        } else if (s.compare(i, 2, "/*") == 0) {
            out.Put(' ', in.lines[i]);
            const std::size_t end = s.find("*/", i + 2);
            i = end == std::string::npos ? s.size() : end + 2;
        } else {
            out.Put(s[i], in.lines[i]);
            ++i;
        }
    }
    return out;
}

enum class Kind : std::uint8_t { Identifier, Number, Punctuator, Newline, Unknown };

struct Token {
    std::string_view text;
    std::uint32_t line = 0;
    Kind kind = Kind::Punctuator;
    bool spaceBefore = false;  // blank or comment before it on its line
    bool painted = false;      // a macro's name met in its own expansion: never expanded
};

bool Is(const Token& t, std::string_view text) { return t.text == text; }

// The preprocessing tokens of a text, with a newline token at each line end.
std::vector<Token> Tokenize(const Text& text) {
    static const char* const kLong[] = {"<<=", ">>=", "++", "--", "<<", ">>", "<=", ">=", "==", "!=", "&&",
                                        "||",  "^^",  "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "##"};
    const std::string& s = text.chars;
    std::vector<Token> tokens;
    bool space = false;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (IsBlank(c)) {
            space = true;
            ++i;
            continue;
        }
        Token t;
        t.line = text.lines[i];
        t.spaceBefore = space;
        space = false;
        const std::size_t start = i;
        if (c == '\n') {
            t.kind = Kind::Newline;
            ++i;
        } else if (IsIdentifierStart(c)) {
            t.kind = Kind::Identifier;
            while (i < s.size() && IsIdentifierChar(s[i])) ++i;
        } else if (IsDigit(c) || (c == '.' && i + 1 < s.size() && IsDigit(s[i + 1]))) {
            t.kind = Kind::Number;
            ++i;
            while (i < s.size()) {
                if ((s[i] == '+' || s[i] == '-') && (s[i - 1] == 'e' || s[i - 1] == 'E')) ++i;
                else if (IsIdentifierChar(s[i]) || s[i] == '.') ++i;
                else break;
            }
        } else {
            t.kind = Kind::Punctuator;
            std::size_t length = 1;
            for (const char* op : kLong)
                if (s.compare(i, std::strlen(op), op) == 0) {
                    length = std::strlen(op);
                    break;
                }
            i += length;
        }
        t.text = std::string_view(s).substr(start, i - start);
        tokens.push_back(t);
    }
    return tokens;
}

// The functions of the text the driver compiles, and what calling them costs: the driver copies a
// function's body into every place it is called from (so a chain of functions each calling the one
// before twice doubles at each step), and a loop it is called in holds every loop of its body. A
// function whose body, with the bodies of what it calls copied in, passes
// Limits::ShaderMaxInlinedTokens, or whose loops nest deeper than Limits::ShaderMaxLoopNesting with
// those of what it calls, is refused. A call is taken to reach the costliest function of its name
// declared before it, or of any place once the name has a prototype before it; functions that reach
// each other so are refused (the driver refuses recursion too).
class Functions {
public:
    // `levels` counts the brackets open around the token plus one, `loops` the loops open.
    void Take(const Token& t, std::size_t levels, std::uint64_t loops) {
        ++position_;
        const Token before = previous_;
        previous_ = t;
        const bool named = Is(t, "(") && before.kind == Kind::Identifier;
        if (inside_) {
            Function& f = functions_.back();
            ++f.tokens;
            if (named) f.calls.push_back(Call{before.text, position_, loops});
            f.loops = std::max(f.loops, loops);
            if (Is(t, "}") && levels == 2) inside_ = false;
            return;
        }
        // At the outermost level: "name ( ... ) {" begins a definition, "name ( ... ) ;" is a prototype.
        if (levels == 1 && named) {
            header_ = before.text;
            headerLine_ = before.line;
            headerOpen_ = true;
        } else if (headerOpen_ && levels == 2 && Is(t, ")")) {
            headerOpen_ = false;
            headerClosed_ = true;
            return;
        }
        if (!headerClosed_) return;
        headerClosed_ = false;
        if (Is(t, "{")) {
            functions_.push_back(Function{header_, headerLine_, position_, 0, 0, {}, 0, 0});
            byName_[header_].push_back(functions_.size() - 1);
            inside_ = true;
        } else if (Is(t, ";") && !prototypes_.count(header_)) {
            prototypes_[header_] = position_;
        }
    }

    void Finish() {
        // Depth-first from each function, without recursion: the text may hold thousands of them.
        enum : std::uint8_t { New, Open, Done };
        std::vector<std::uint8_t> state(functions_.size(), New);
        for (std::size_t root = 0; root < functions_.size(); ++root) {
            std::vector<std::size_t> stack{root};
            while (!stack.empty()) {
                const std::size_t f = stack.back();
                if (state[f] == Done) {
                    stack.pop_back();
                    continue;
                }
                bool waiting = false;
                if (state[f] == New) {
                    state[f] = Open;
                    ForEachCallee(f, [&](const Call&, std::size_t callee) {
                        if (state[callee] == Open)
                            Refuse(functions_[f].line, "functions " + Quoted(functions_[f].name) + " and " +
                                                           Quoted(functions_[callee].name) + " may call each other");
                        if (state[callee] == New) {
                            stack.push_back(callee);
                            waiting = true;
                        }
                    });
                }
                if (waiting) continue;
                Cost(f);
                state[f] = Done;
                stack.pop_back();
            }
        }
    }

private:
    struct Call {
        std::string_view name;
        std::uint64_t position;  // of its '('
        std::uint64_t loops;     // loops open around it
    };
    struct Function {
        std::string_view name;
        std::uint32_t line;
        std::uint64_t start;  // position of its '{'
        std::uint64_t tokens = 0;
        std::uint64_t loops = 0;  // loops nested in its body
        std::vector<Call> calls;
        std::uint64_t inlined = 0;  // tokens with what it calls copied in; loops nested so
        std::uint64_t inlinedLoops = 0;
    };

    // Calls `visit(call, callee)` for each function each call of `f` may reach.
    template <class Visit>
    void ForEachCallee(std::size_t f, Visit&& visit) const {
        for (const Call& call : functions_[f].calls) {
            const auto named = byName_.find(call.name);
            if (named == byName_.end()) continue;
            const auto prototype = prototypes_.find(call.name);
            const bool anywhere = prototype != prototypes_.end() && prototype->second < call.position;
            for (const std::size_t callee : named->second)
                if (callee != f && (anywhere || functions_[callee].start < call.position)) visit(call, callee);
        }
    }

    // Works out what `f` costs, from what its callees cost.
    void Cost(std::size_t f) {
        Function& function = functions_[f];
        std::uint64_t inlined = function.tokens, loops = function.loops;
        const Call* last = nullptr;
        std::uint64_t costliest = 0;
        ForEachCallee(f, [&](const Call& call, std::size_t callee) {
            if (&call != last) {
                inlined += costliest;
                costliest = 0;
                last = &call;
            }
            costliest = std::max(costliest, functions_[callee].inlined);
            loops = std::max(loops, call.loops + functions_[callee].inlinedLoops);
            inlined = std::min(inlined, Limits::ShaderMaxInlinedTokens + 1);
        });
        inlined = std::min(inlined + costliest, Limits::ShaderMaxInlinedTokens + 1);
        if (inlined > Limits::ShaderMaxInlinedTokens)
            Refuse(function.line, "function " + Quoted(function.name) + " grows to more than " +
                                      std::to_string(Limits::ShaderMaxInlinedTokens) + " tokens with what it calls copied in");
        if (loops > static_cast<std::uint64_t>(Limits::ShaderMaxLoopNesting))
            Refuse(function.line, "function " + Quoted(function.name) + " nests loops deeper than " +
                                      std::to_string(Limits::ShaderMaxLoopNesting) + " with what it calls");
        function.inlined = inlined;
        function.inlinedLoops = loops;
    }

    std::vector<Function> functions_;
    std::unordered_map<std::string_view, std::vector<std::size_t>> byName_;
    std::unordered_map<std::string_view, std::uint64_t> prototypes_;  // the first prototype of each name
    Token previous_;  // the token before, a copy: tokens made by macros last no longer than their turn
    std::uint64_t position_ = 0;
    std::string_view header_;
    std::uint32_t headerLine_ = 0;
    bool headerOpen_ = false, headerClosed_ = false, inside_ = false;
};

// Array sizes: the driver allocates what an array declares while it compiles (a uniform array of
// 100,000,000 floats crashes it). The contents of every bracket that are a constant expression of
// literals and constant ints ("const int N = 4 * 1024;") are worked out, and one above
// Limits::ShaderMaxArrayElements is refused; brackets holding anything else are indices, left alone.
class ArraySizes {
public:
    void Take(const Token& t) {
        Declarations(t);
        if (Is(t, "[")) {
            open_.emplace_back();
            return;
        }
        if (Is(t, "]")) {
            if (open_.empty()) return;
            if (open_.back().constant) {
                const std::optional<double> size = Evaluate(open_.back().tokens);
                if (size && *size > static_cast<double>(Limits::ShaderMaxArrayElements))
                    Refuse(t.line, "an array of more than " + std::to_string(Limits::ShaderMaxArrayElements) + " elements");
            }
            open_.pop_back();
            if (!open_.empty()) open_.back().constant = false;
            return;
        }
        if (!open_.empty()) Collect(open_.back(), t);
    }

private:
    static constexpr std::size_t MaxTokens = 64;  // longer contents are not worked out

    struct Expression {
        std::vector<Token> tokens;
        bool constant = true;
    };

    static void Collect(Expression& e, const Token& t) {
        if (e.tokens.size() < MaxTokens) e.tokens.push_back(t);
        else e.constant = false;
    }

    // "const int NAME = ...;" and "const uint NAME = ...;".
    void Declarations(const Token& t) {
        switch (step_) {
        case 0: step_ = Is(t, "const") ? 1 : 0; return;
        case 1: step_ = Is(t, "int") || Is(t, "uint") ? 2 : 0; return;
        case 2:
            if (t.kind == Kind::Identifier) {
                name_ = t.text;
                step_ = 3;
            } else {
                step_ = 0;
            }
            return;
        case 3:
            step_ = Is(t, "=") ? 4 : 0;
            value_ = Expression{};
            return;
        default:
            if (Is(t, ";") || Is(t, ",")) {
                const std::optional<double> v = value_.constant ? Evaluate(value_.tokens) : std::nullopt;
                if (v) constants_[name_] = *v;
                else constants_.erase(name_);
                step_ = 0;
            } else {
                Collect(value_, t);
            }
        }
    }

    std::optional<double> Evaluate(const std::vector<Token>& tokens) const {
        std::size_t i = 0;
        const std::optional<double> v = Shift(tokens, i, 0);
        return i == tokens.size() ? v : std::nullopt;
    }

    std::optional<double> Shift(const std::vector<Token>& t, std::size_t& i, int depth) const {
        std::optional<double> v = Sum(t, i, depth);
        while (v && i < t.size() && Is(t[i], "<<")) {
            ++i;
            const std::optional<double> r = Sum(t, i, depth);
            if (!r) return std::nullopt;
            v = *v * std::pow(2.0, std::min(*r, 1024.0));
        }
        return v;
    }

    std::optional<double> Sum(const std::vector<Token>& t, std::size_t& i, int depth) const {
        std::optional<double> v = Product(t, i, depth);
        while (v && i < t.size() && (Is(t[i], "+") || Is(t[i], "-"))) {
            const bool plus = Is(t[i++], "+");
            const std::optional<double> r = Product(t, i, depth);
            if (!r) return std::nullopt;
            v = plus ? *v + *r : *v - *r;
        }
        return v;
    }

    std::optional<double> Product(const std::vector<Token>& t, std::size_t& i, int depth) const {
        std::optional<double> v = Unary(t, i, depth);
        while (v && i < t.size() && (Is(t[i], "*") || Is(t[i], "/"))) {
            const bool times = Is(t[i++], "*");
            const std::optional<double> r = Unary(t, i, depth);
            if (!r) return std::nullopt;
            v = times ? *v * *r : *r == 0.0 ? std::nullopt : std::optional<double>(*v / *r);
        }
        return v;
    }

    std::optional<double> Unary(const std::vector<Token>& t, std::size_t& i, int depth) const {
        if (i >= t.size() || depth > 32) return std::nullopt;
        const Token& token = t[i++];
        if (Is(token, "-") || Is(token, "+")) {
            const std::optional<double> v = Unary(t, i, depth + 1);
            return v && Is(token, "-") ? std::optional<double>(-*v) : v;
        }
        if (token.kind == Kind::Number) return Number(token.text);
        const bool conversion = Is(token, "int") || Is(token, "uint") || Is(token, "float");
        if (conversion && i < t.size() && Is(t[i], "(")) ++i;
        else if (conversion) return std::nullopt;
        if (conversion || Is(token, "(")) {
            const std::optional<double> v = Shift(t, i, depth + 1);
            if (!v || i >= t.size() || !Is(t[i], ")")) return std::nullopt;
            ++i;
            return v;
        }
        if (token.kind != Kind::Identifier) return std::nullopt;
        const auto constant = constants_.find(token.text);
        return constant == constants_.end() ? std::nullopt : std::optional<double>(constant->second);
    }

    static std::optional<double> Number(std::string_view text) {
        std::string s(text);
        while (!s.empty() && (s.back() == 'u' || s.back() == 'U' || s.back() == 'f' || s.back() == 'F' ||
                              s.back() == 'l' || s.back() == 'L'))
            s.pop_back();
        const bool hex = s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
        const bool real = !hex && s.find_first_of(".eE") != std::string::npos;
        char* end = nullptr;
        const double v = real ? std::strtod(s.c_str(), &end) : static_cast<double>(std::strtoull(s.c_str(), &end, 0));
        if (s.empty() || end != s.c_str() + s.size()) return std::nullopt;
        return v;
    }

    std::vector<Expression> open_;
    std::unordered_map<std::string_view, double> constants_;
    int step_ = 0;
    std::string_view name_;
    Expression value_;
};

// Measures the text the driver compiles, token by token, and refuses it once it nests deeper than
// Limits::ShaderMaxExpressionDepth or grows beyond Limits::ShaderMaxSourceBytes.
class Nesting {
public:
    // Judges what calling the functions costs, once all the text is taken.
    void Finish() { functions_.Finish(); }

    void Take(const Token& t) {
        bytes_ += t.text.size() + 1;
        if (bytes_ > Limits::ShaderMaxSourceBytes)
            Refuse(t.line, "expands to more than " + std::to_string(Limits::ShaderMaxSourceBytes) + " bytes");
        functions_.Take(t, levels_.size(), loops_);
        arrays_.Take(t);
        Level& level = levels_.back();
        if (level.ended) {
            level.ended = false;
            if (Is(t, "else")) {  // the statement before goes on: the else nests in it
                level.loops = level.endedLoops;
                loops_ += level.loops;
                Add(level.ctrl, level.endedCtrl + 1, t);
                return;
            }
        }
        if (t.kind == Kind::Identifier) {
            const bool loop = Is(t, "for") || Is(t, "while") || Is(t, "do");
            if (loop) {
                ++level.loops;
                if (++loops_ > Limits::ShaderMaxLoopNesting)
                    Refuse(t.line, "loops nested deeper than " + std::to_string(Limits::ShaderMaxLoopNesting));
            }
            if (loop || Is(t, "if") || Is(t, "else") || Is(t, "switch")) Add(level.ctrl, 1, t);
            return;
        }
        if (t.kind != Kind::Punctuator) return;
        const char c = t.text.size() == 1 ? t.text[0] : '\0';
        switch (c) {
        case '(': case '[': case '{':
            levels_.push_back(Level{});
            ++depth_;
            Deeper(t);
            break;
        case ')': case ']':
            if (Close()) Add(levels_.back().chain, 1, t);  // a call or an index goes on the chain
            break;
        case '}':
            if (Close()) EndStatement();
            break;
        case ',':
            depth_ -= level.chain;
            level.chain = 0;
            break;
        case ';':
            EndStatement();
            break;
        default:
            Add(level.chain, 1, t);
            break;
        }
    }

private:
    struct Level {
        std::uint64_t chain = 0;      // operators since the last ',' or ';'
        std::uint64_t ctrl = 0;       // control statements the current statement lies in
        std::uint64_t loops = 0;      // of which loops (for, while, do)
        std::uint64_t endedCtrl = 0;  // ctrl and loops of the statement just ended, for an else
        std::uint64_t endedLoops = 0;
        bool ended = false;           // the last token ended a statement
    };

    void Deeper(const Token& t) {
        if (depth_ > Limits::ShaderMaxExpressionDepth)
            Refuse(t.line, "nested deeper than " + std::to_string(Limits::ShaderMaxExpressionDepth) +
                               " (brackets, operators, members, indices, calls and statements in a row)");
    }

    void Add(std::uint64_t& counter, std::uint64_t n, const Token& t) {
        counter += n;
        depth_ += n;
        Deeper(t);
    }

    // Closes the innermost bracket; false at the outermost level (an unmatched closer).
    bool Close() {
        if (levels_.size() < 2) return false;
        const Level& inner = levels_.back();
        depth_ -= 1 + inner.chain + inner.ctrl;
        loops_ -= inner.loops;
        levels_.pop_back();
        return true;
    }

    void EndStatement() {
        Level& level = levels_.back();
        depth_ -= level.chain + level.ctrl;
        loops_ -= level.loops;
        level.endedCtrl = level.ctrl;
        level.endedLoops = level.loops;
        level.chain = 0;
        level.ctrl = 0;
        level.loops = 0;
        level.ended = true;
    }

    Functions functions_;
    ArraySizes arrays_;
    std::vector<Level> levels_{Level{}};
    std::uint64_t depth_ = 0;  // brackets open beyond the outermost plus every level's counters
    std::uint64_t loops_ = 0;  // loops open: every level's loops
    std::size_t bytes_ = 0;
};

struct Macro {
    bool function = false;
    bool active = false;  // being expanded: its name in its own expansion is not expanded again
    std::vector<std::string_view> params;
    std::vector<Token> body;
};

// What a condition or a section is known to be: the driver defines macros of its own (its
// extensions, "__VERSION__") whose values the check does not know.
enum class Tri : std::uint8_t { No, Maybe, Yes };

Tri Not(Tri a) { return a == Tri::Yes ? Tri::No : a == Tri::No ? Tri::Yes : Tri::Maybe; }
Tri Or(Tri a, Tri b) { return a == Tri::Yes || b == Tri::Yes ? Tri::Yes : a == Tri::Maybe || b == Tri::Maybe ? Tri::Maybe : Tri::No; }
Tri And(Tri a, Tri b) { return Not(Or(Not(a), Not(b))); }

// A name the driver may define itself.
bool DriverName(std::string_view name) {
    return name.compare(0, 3, "GL_") == 0 || name.compare(0, 2, "__") == 0;
}

// The value of a #if expression: a number, or unknown when it depends on the driver's macros.
struct Value {
    bool known = true;
    std::uint64_t v = 0;  // two's complement; wraps like the driver's
};

// Evaluates the tokens of a #if expression (macros expanded, "defined" resolved).
class Condition {
public:
    Condition(const std::vector<Token>& tokens, std::uint32_t line) : t_(tokens), line_(line) {}

    Tri Evaluate() {
        const Value v = Binary(0, 0);
        if (i_ != t_.size()) Fail("an unexpected " + Quoted(t_[i_].text));
        return !v.known ? Tri::Maybe : v.v != 0 ? Tri::Yes : Tri::No;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const { Refuse(line_, "#if expression: " + what); }

    const Token* Peek() const { return i_ < t_.size() ? &t_[i_] : nullptr; }

    static int Precedence(std::string_view op) {
        static const std::pair<const char*, int> kOps[] = {
            {"||", 1}, {"&&", 2}, {"|", 3},  {"^", 4},  {"&", 5},  {"==", 6}, {"!=", 6}, {"<", 7}, {">", 7},
            {"<=", 7}, {">=", 7}, {"<<", 8}, {">>", 8}, {"+", 9},  {"-", 9},  {"*", 10}, {"/", 10}, {"%", 10}};
        for (const auto& [name, precedence] : kOps)
            if (op == name) return precedence;
        return 0;
    }

    Value Unary(int depth) {
        if (depth > Limits::ShaderMaxMacroNesting) Fail("nested too deep");
        const Token* t = Peek();
        if (!t) Fail("it ends too early");
        ++i_;
        if (t->kind == Kind::Unknown) return Value{false, 0};
        if (t->kind == Kind::Number) return Number(*t);
        if (t->kind == Kind::Identifier) return Value{true, 0};  // not a macro: 0, as in the driver
        if (Is(*t, "(")) {
            const Value v = Binary(0, depth + 1);
            if (!Peek() || !Is(*Peek(), ")")) Fail("a '(' is not closed");
            ++i_;
            return v;
        }
        Value v = Unary(depth + 1);
        if (Is(*t, "+")) return v;
        if (Is(*t, "-")) v.v = 0 - v.v;
        else if (Is(*t, "~")) v.v = ~v.v;
        else if (Is(*t, "!")) v.v = v.v == 0;
        else Fail("an unexpected " + Quoted(t->text));
        return v;
    }

    Value Binary(int minPrecedence, int depth) {
        if (depth > Limits::ShaderMaxMacroNesting) Fail("nested too deep");
        Value left = Unary(depth + 1);
        while (const Token* t = Peek()) {
            const int precedence = t->kind == Kind::Punctuator ? Precedence(t->text) : 0;
            if (precedence == 0 || precedence < minPrecedence) break;
            ++i_;
            const Value right = Binary(precedence + 1, depth + 1);
            left = Apply(t->text, left, right);
        }
        return left;
    }

    Value Apply(std::string_view op, Value a, Value b) const {
        if (op == "&&" || op == "||") {
            const auto tri = [](Value v) { return !v.known ? Tri::Maybe : v.v ? Tri::Yes : Tri::No; };
            const Tri r = op == "&&" ? And(tri(a), tri(b)) : Or(tri(a), tri(b));
            return r == Tri::Maybe ? Value{false, 0} : Value{true, r == Tri::Yes ? 1u : 0u};
        }
        if ((op == "/" || op == "%") && b.known && b.v == 0) Fail("division by zero");
        if (!a.known || !b.known) return Value{false, 0};
        const auto sa = static_cast<std::int64_t>(a.v), sb = static_cast<std::int64_t>(b.v);
        std::uint64_t r = 0;
        if (op == "|") r = a.v | b.v;
        else if (op == "^") r = a.v ^ b.v;
        else if (op == "&") r = a.v & b.v;
        else if (op == "==") r = a.v == b.v;
        else if (op == "!=") r = a.v != b.v;
        else if (op == "<") r = sa < sb;
        else if (op == ">") r = sa > sb;
        else if (op == "<=") r = sa <= sb;
        else if (op == ">=") r = sa >= sb;
        else if (op == "<<") r = a.v << (b.v & 63);
        else if (op == ">>") r = a.v >> (b.v & 63);
        else if (op == "+") r = a.v + b.v;
        else if (op == "-") r = a.v - b.v;
        else if (op == "*") r = a.v * b.v;
        else if (op == "/") r = (sb == -1) ? 0 - a.v : static_cast<std::uint64_t>(sa / sb);
        else if (op == "%") r = (sb == -1) ? 0 : static_cast<std::uint64_t>(sa % sb);
        return Value{true, r};
    }

    Value Number(const Token& t) const {
        std::string_view s = t.text;
        while (!s.empty() && (s.back() == 'u' || s.back() == 'U')) s.remove_suffix(1);
        unsigned base = 10;
        if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
            base = 16;
            s.remove_prefix(2);
        } else if (s.size() > 1 && s[0] == '0') {
            base = 8;
        }
        if (s.empty()) Fail("a malformed number " + Quoted(t.text));
        std::uint64_t v = 0;
        for (const char c : s) {
            unsigned d = 16;
            if (IsDigit(c)) d = static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') d = static_cast<unsigned>(c - 'A' + 10);
            if (d >= base) Fail("a malformed number " + Quoted(t.text));
            v = v * base + d;
        }
        return Value{true, v};
    }

    const std::vector<Token>& t_;
    std::uint32_t line_;
    std::size_t i_ = 0;
};

const Token kOne{"1", 0, Kind::Number};
const Token kZero{"0", 0, Kind::Number};
const Token kUnknown{"?", 0, Kind::Unknown};

// Runs the directives and expands the macros of a source, handing the text the driver compiles
// to a Nesting measure.
class Preprocessor {
public:
    explicit Preprocessor(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    void Run() {
        std::vector<Token> text;  // lines of text since the last directive
        std::size_t i = 0;
        while (i < tokens_.size()) {
            std::size_t end = i;
            while (end < tokens_.size() && tokens_[end].kind != Kind::Newline) ++end;
            if (end > i && Is(tokens_[i], "#")) {
                Flush(text);
                Directive(i + 1, end);
            } else if (Live() != Tri::No) {
                text.insert(text.end(), tokens_.begin() + static_cast<std::ptrdiff_t>(i),
                            tokens_.begin() + static_cast<std::ptrdiff_t>(end));
            }
            i = end + 1;
        }
        Flush(text);
        if (!conditionals_.empty()) Refuse(conditionals_.back().line, "#if without #endif");
        nesting_.Finish();
    }

private:
    struct Conditional {
        std::uint32_t line;
        Tri parent;   // whether the section around it is compiled
        Tri taken;    // whether an earlier branch was taken
        Tri current;  // whether this branch is taken
        bool sawElse = false;
    };

    Tri Live() const {
        if (conditionals_.empty()) return Tri::Yes;
        const Conditional& c = conditionals_.back();
        return And(c.parent, c.current);
    }

    void Flush(std::vector<Token>& text) {
        if (text.empty()) return;
        Expand(text, 0, [this](const Token& t) { nesting_.Take(t); });
        text.clear();
    }

    // Expands the macros of `input`, handing each resulting token to `out`. `nesting` counts the
    // macro calls whose arguments are being expanded.
    void Expand(const std::vector<Token>& input, int nesting, const std::function<void(const Token&)>& out) {
        if (nesting > Limits::ShaderMaxMacroNesting)
            Refuse(input.empty() ? 0 : input.front().line,
                   "macro calls nested deeper than " + std::to_string(Limits::ShaderMaxMacroNesting) + " in arguments");
        // A stack of what is still to read, the next on top; null marks the end of a macro's text.
        struct Item {
            Token token;
            Macro* ends = nullptr;
        };
        std::vector<Item> pending;
        Spend(input.size(), input.empty() ? 0 : input.front().line);
        for (auto it = input.rbegin(); it != input.rend(); ++it) pending.push_back(Item{*it});
        while (!pending.empty()) {
            Item item = std::move(pending.back());
            pending.pop_back();
            if (item.ends) {
                item.ends->active = false;
                continue;
            }
            Token& t = item.token;
            Macro* macro = nullptr;
            if (t.kind == Kind::Identifier && !t.painted) {
                const auto found = macros_.find(t.text);
                if (found != macros_.end()) macro = &found->second;
            }
            if (!macro) {
                out(t);
                continue;
            }
            if (macro->active) {
                t.painted = true;
                out(t);
                continue;
            }
            std::vector<Token> replacement;
            if (!macro->function) {
                replacement = macro->body;
            } else {
                // A function-like macro's name not followed by '(' is left as it is.
                std::size_t k = pending.size();
                while (k > 0 && pending[k - 1].ends) --k;
                if (k == 0 || !Is(pending[k - 1].token, "(")) {
                    out(t);
                    continue;
                }
                std::vector<std::vector<Token>> args = Arguments(pending, t);
                if (args.size() == 1 && args[0].empty() && macro->params.empty()) args.clear();
                if (args.size() != macro->params.size())
                    Refuse(t.line, "macro " + Quoted(t.text) + " takes " + std::to_string(macro->params.size()) +
                                       " arguments, given " + std::to_string(args.size()));
                std::vector<std::vector<Token>> expandedArgs(args.size());
                for (std::size_t a = 0; a < args.size(); ++a)
                    Expand(args[a], nesting + 1, [&](const Token& e) {
                        Spend(1, e.line);
                        expandedArgs[a].push_back(e);
                    });
                for (const Token& b : macro->body) {
                    std::size_t p = 0;
                    while (p < macro->params.size() && !(b.kind == Kind::Identifier && b.text == macro->params[p])) ++p;
                    if (p == macro->params.size()) {
                        replacement.push_back(b);
                    } else {
                        Spend(expandedArgs[p].size(), t.line);
                        replacement.insert(replacement.end(), expandedArgs[p].begin(), expandedArgs[p].end());
                    }
                }
            }
            Spend(replacement.size(), t.line);
            macro->active = true;
            pending.push_back(Item{Token{}, macro});
            for (auto it = replacement.rbegin(); it != replacement.rend(); ++it) {
                Token r = *it;
                r.line = t.line;
                pending.push_back(Item{r});
            }
        }
    }

    // Takes a macro call's arguments from the top of `pending` (its '(' first) through its ')'.
    template <class Item>
    std::vector<std::vector<Token>> Arguments(std::vector<Item>& pending, const Token& name) {
        std::vector<std::vector<Token>> args(1);
        int depth = 0;
        while (true) {
            if (pending.empty()) Refuse(name.line, "a call of macro " + Quoted(name.text) + " is not closed");
            Item item = std::move(pending.back());
            pending.pop_back();
            if (item.ends) {
                item.ends->active = false;
                continue;
            }
            const Token& t = item.token;
            if (Is(t, "(")) {
                if (depth++ == 0) continue;
            } else if (Is(t, ")")) {
                if (--depth == 0) return args;
            } else if (Is(t, ",") && depth == 1) {
                args.emplace_back();
                continue;
            }
            args.back().push_back(t);
        }
    }

    void Spend(std::size_t tokens, std::uint32_t line) {
        work_ += tokens;
        if (work_ > Limits::ShaderMaxExpansionTokens)
            Refuse(line, "macros expand to more than " + std::to_string(Limits::ShaderMaxExpansionTokens) + " tokens");
    }

    // The directive whose tokens (after '#') are [begin, end).
    void Directive(std::size_t begin, std::size_t end) {
        if (begin == end) return;
        const Token& name = tokens_[begin];
        const std::uint32_t line = name.line;
        const auto operand = [&](const char* directive) -> const Token& {
            if (begin + 1 >= end || tokens_[begin + 1].kind != Kind::Identifier)
                Refuse(line, std::string("#") + directive + " without a name");
            return tokens_[begin + 1];
        };
        if (Is(name, "if") || Is(name, "ifdef") || Is(name, "ifndef")) {
            if (conditionals_.size() >= static_cast<std::size_t>(Limits::ShaderMaxConditionalNesting))
                Refuse(line, "#if nested deeper than " + std::to_string(Limits::ShaderMaxConditionalNesting));
            const Tri parent = Live();
            Tri value = Tri::No;
            if (parent != Tri::No) {
                if (Is(name, "if")) value = Evaluate(begin + 1, end, line);
                else if (Is(name, "ifdef")) value = Defined(operand("ifdef"));
                else value = Not(Defined(operand("ifndef")));
            }
            conditionals_.push_back(Conditional{line, parent, value, value});
        } else if (Is(name, "elif") || Is(name, "else")) {
            if (conditionals_.empty()) Refuse(line, "#" + std::string(name.text) + " without #if");
            Conditional& c = conditionals_.back();
            if (c.sawElse) Refuse(line, "#" + std::string(name.text) + " after #else");
            Tri value = Not(c.taken);
            if (Is(name, "elif") && c.parent != Tri::No && c.taken != Tri::Yes)
                value = And(value, Evaluate(begin + 1, end, line));
            c.sawElse = Is(name, "else");
            c.current = value;
            c.taken = Or(c.taken, value);
        } else if (Is(name, "endif")) {
            if (conditionals_.empty()) Refuse(line, "#endif without #if");
            conditionals_.pop_back();
        } else if (Is(name, "define") || Is(name, "undef")) {
            const Tri live = Live();
            if (live == Tri::No) return;
            if (live == Tri::Maybe)
                Refuse(line, "#" + std::string(name.text) + " under a condition that depends on the driver's macros");
            const Token& macro = operand(Is(name, "define") ? "define" : "undef");
            if (DriverName(macro.text) || Is(macro, "defined"))
                Refuse(line, "#" + std::string(name.text) + " of " + Quoted(macro.text) + ", a name the driver keeps");
            if (Is(name, "undef")) macros_.erase(macro.text);
            else Define(begin + 1, end, line);
        }
        // #version, #extension, #pragma, #line, #error: nothing to judge.
    }

    // #define: [begin, end) is the name, the parameters and the body.
    void Define(std::size_t begin, std::size_t end, std::uint32_t line) {
        const Token& name = tokens_[begin];
        Macro macro;
        std::size_t k = begin + 1;
        if (k < end && Is(tokens_[k], "(") && !tokens_[k].spaceBefore) {
            macro.function = true;
            ++k;
            bool expectName = true;
            while (true) {
                if (k >= end) Refuse(line, "#define " + Quoted(name.text) + ": its parameters are not closed");
                const Token& t = tokens_[k++];
                if (Is(t, ")") && (!expectName || macro.params.empty())) break;
                if (expectName && t.kind == Kind::Identifier) {
                    for (std::string_view p : macro.params)
                        if (p == t.text) Refuse(line, "#define " + Quoted(name.text) + ": parameter " + Quoted(t.text) + " twice");
                    macro.params.push_back(t.text);
                    expectName = false;
                } else if (!expectName && Is(t, ",")) {
                    expectName = true;
                } else {
                    Refuse(line, "#define " + Quoted(name.text) + ": a malformed parameter list");
                }
            }
        }
        for (; k < end; ++k) {
            if (Is(tokens_[k], "#") || Is(tokens_[k], "##"))
                Refuse(line, "#define " + Quoted(name.text) + ": '#' or '##' in a macro's body");
            macro.body.push_back(tokens_[k]);
        }
        macros_[name.text] = std::move(macro);
    }

    Tri Defined(const Token& name) const {
        if (macros_.count(name.text)) return Tri::Yes;
        return DriverName(name.text) ? Tri::Maybe : Tri::No;
    }

    // A #if or #elif condition, [begin, end) after its name.
    Tri Evaluate(std::size_t begin, std::size_t end, std::uint32_t line) {
        std::vector<Token> resolved;
        for (std::size_t k = begin; k < end; ++k) {
            if (!Is(tokens_[k], "defined")) {
                resolved.push_back(tokens_[k]);
                continue;
            }
            const bool paren = k + 1 < end && Is(tokens_[k + 1], "(");
            const std::size_t n = k + (paren ? 2 : 1);
            if (n >= end || tokens_[n].kind != Kind::Identifier || (paren && (n + 1 >= end || !Is(tokens_[n + 1], ")"))))
                Refuse(line, "#if expression: a malformed \"defined\"");
            const Tri d = Defined(tokens_[n]);
            resolved.push_back(d == Tri::Yes ? kOne : d == Tri::No ? kZero : kUnknown);
            k = n + (paren ? 1 : 0);
        }
        std::vector<Token> expanded;
        Expand(resolved, 0, [&](const Token& t) {
            Spend(1, line);
            if (Is(t, "defined")) Refuse(line, "#if expression: \"defined\" made by a macro");
            expanded.push_back(t.kind == Kind::Identifier && DriverName(t.text) ? kUnknown : t);
        });
        if (expanded.empty()) Refuse(line, "#if without a condition");
        return Condition(expanded, line).Evaluate();
    }

    std::vector<Token> tokens_;
    std::unordered_map<std::string_view, Macro> macros_;
    std::vector<Conditional> conditionals_;
    Nesting nesting_;
    std::size_t work_ = 0;
};

} // namespace

std::optional<std::string> CheckShaderSource(std::string_view source) {
    // A final line end is not counted: the reader adds one to every file (ReadTextFile), so a file
    // at the bound passes and a larger one is counted as the file was.
    const std::size_t bytes = source.size() - (!source.empty() && source.back() == '\n' ? 1 : 0);
    if (bytes > Limits::ShaderMaxSourceBytes)
        return std::to_string(bytes) + " bytes, more than " + std::to_string(Limits::ShaderMaxSourceBytes);
    const Text text = RemoveComments(JoinContinuedLines(source));
    try {
        Preprocessor(Tokenize(text)).Run();
    } catch (const Refused& refused) {
        return "line " + std::to_string(refused.line) + ": " + refused.reason;
    }
    return std::nullopt;
}
