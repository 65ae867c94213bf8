/*
 * Reads JSON from streams and files and converts its values to numbers, strings and vectors.
 * ParseJsonStream runs a syntax check first and the library's reader second; bad text ends in a
 * warning and a null value. Conversions refuse differently: ConvertJsonNumber returns the reason
 * as text, while the JsonNumber and ReadJson functions throw it as Json::LogicError with the
 * field's name in front. Null and missing members read as zero, false or empty, so a document that
 * could not be read behaves like an empty one. JsonFieldScope objects form a per-thread chain that
 * WarnAtValue uses to say where a value stands.
 */
#include "core/Json.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/JsonSyntax.h"
#include "core/LoadingFile.h"
#include "core/Limits.h"
#include "core/Log.h"

namespace {

// The reader's first error in the form of the syntax check's: "line 3, column 7: <reason>", with
// "(see line 3, column 9)" when the reader points at a second place. The reader writes each error
// as "* Line 3, Column 7\n  <reason>\n" and, for a second place, "See Line 3, Column 9 for detail.\n".
std::string DescribeReaderError(const std::string& text) {
    std::vector<std::string> lines;
    // Three lines are enough for the first error: its place, its reason and perhaps a second
    // place. Later errors are dropped.
    for (std::size_t start = 0; start < text.size() && lines.size() < 3;) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    const auto place = [](std::string line, const char* prefix, const char* suffix) {
        if (line.rfind(prefix, 0) != 0) return std::string();
        line.erase(0, std::strlen(prefix));
        const std::size_t tail = std::strlen(suffix);
        if (line.size() < tail || line.compare(line.size() - tail, tail, suffix) != 0) return std::string();
        line.erase(line.size() - tail);
        for (const char* word : {"Line", "Column"}) {
            const std::size_t at = line.find(word);
            if (at != std::string::npos) line[at] = static_cast<char>(std::tolower(static_cast<unsigned char>(line[at])));
        }
        return line;
    };
    const std::string where = lines.empty() ? std::string() : place(lines[0], "* ", "");
    // Text that does not have the expected shape is quoted whole rather than lost.
    if (where.empty() || lines.size() < 2) return text.empty() ? "the reader gave no reason" : QuoteForLog(text);
    std::string reason = lines[1];
    // For a line of spaces alone the search gives npos; the minimum with the size then erases the
    // whole line instead of passing a huge count.
    reason.erase(0, std::min(reason.find_first_not_of(' '), reason.size()));
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
    std::string described = where + ": " + QuoteForLog(reason);
    if (lines.size() > 2) {
        const std::string second = place(lines[2], "See ", " for detail.");
        if (!second.empty()) described += " (see " + second + ")";
    }
    return described;
}

} // namespace

Json::Value ParseJsonStream(std::istream& in, const std::string& name) {
    // A stream that failed beforehand, such as a file that did not open, gives null without a
    // warning.
    if (!in) return Json::Value();
    try {
        std::string text;
        char buffer[64 * 1024];
        // The last, short block makes read fail, yet gcount still tells its length. A file of
        // 100000 bytes comes as 65536 and then 34464; without the second test the tail would be
        // dropped.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            // Tested before appending, so the text held in memory never grows past the limit.
            if (text.size() + static_cast<std::size_t>(in.gcount()) > Limits::JsonMaxFileBytes) {
                Debug::Warn(name + ": larger than " + std::to_string(Limits::JsonMaxFileBytes) +
                            " bytes; read as empty");
                return Json::Value();
            }
            text.append(buffer, static_cast<std::size_t>(in.gcount()));
        }

        const JsonSyntaxCheck check = CheckJsonSyntax(text, Limits::JsonMaxDepth, Limits::JsonMaxValues);
        if (check.error) {
            Debug::Warn(name + ": not valid JSON (" + check.error->Describe() + "); read as empty");
            return Json::Value();
        }

        // Numbers beyond the range of a double, which the reader refuses, are read as infinities (the
        // check refuses the reader's own words for them in the text, so only these become infinities).
        std::string rewritten;
        // This view may come to point into the rewritten text, which therefore has to live outside
        // the block below, until the parse is done.
        std::string_view document = check.document;
        if (!check.beyondDouble.empty()) {
            std::size_t from = 0;
            // Copies the text between the listed numbers and puts a word in place of each. In
            // [1e999,-1e999] the entries are (1, 5) and (7, 6), and the result is
            // [Infinity,-Infinity]. Entries must be in ascending order without overlap, or the
            // unsigned at - from would wrap.
            for (const auto& [at, length] : check.beyondDouble) {
                rewritten.append(document, from, at - from);
                rewritten += document[at] == '-' ? "-Infinity" : "Infinity";
                from = at + length;
            }
            rewritten.append(document, from, std::string_view::npos);
            document = rewritten;
        }

        Json::CharReaderBuilder builder;
        builder["collectComments"] = true;
        // Special words are allowed only when the step above wrote some.
        builder["allowSpecialFloats"] = !check.beyondDouble.empty();
        // One more than the check's depth: the reader counts the innermost value as a level too, and the
        // check is the one to refuse.
        builder["stackLimit"] = Limits::JsonMaxDepth + 1;
        // Text after the end of the top-level value is an error rather than ignored.
        builder["failIfExtra"] = true;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        std::string errors;
        if (!reader->parse(document.data(), document.data() + document.size(), &root, &errors)) {
            Debug::Warn(name + ": not valid JSON (" + DescribeReaderError(errors) + "); read as empty");
            // A fresh null, because a failed parse may have left part of the document in root.
            return Json::Value();
        }
        return root;
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so this handler has to stand before the
        // general one to be reached.
        Debug::Warn(name + ": too large to read in the memory available; read as empty");
    } catch (const std::exception& e) {
        // The reader throws when the nesting passes its stack limit.
        Debug::Warn(name + ": not valid JSON (" + QuoteForLog(e.what()) + "); read as empty");
    }
    return Json::Value();
}

// The words carry their article because callers put them straight into sentences, such as "a
// string is not a number". The default covers the signed, unsigned and real number types.
const char* JsonKindOf(const Json::Value& value) {
    switch (value.type()) {
    case Json::nullValue: return "null";
    case Json::booleanValue: return "a boolean";
    case Json::stringValue: return "a string";
    case Json::arrayValue: return "an array";
    case Json::objectValue: return "an object";
    default: return "a number";
    }
}

Json::Value ParseJsonObjectStream(std::istream& in, const std::string& name) {
    Json::Value document = ParseJsonStream(in, name);
    // Null passes without a second warning: it is what ParseJsonStream returns after warning, and
    // also what a text of just null gives.
    if (document.isObject() || document.isNull()) return document;
    Debug::Warn(name + ": the top level is " + JsonKindOf(document) + ", not an object; read as empty");
    return Json::Value();
}

// The path is used only for opening when a name is given; warnings then show the name. A file that
// cannot be opened reads as null, silently.
Json::Value ParseJsonObjectFile(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    return ParseJsonObjectStream(in, name.empty() ? path : name);
}

namespace {

// Left undefined in general, so a conversion to a type without a name below fails to compile.
template <class T>
struct NumberType;
template <>
struct NumberType<float> { static constexpr const char* name = "a float"; };
template <>
struct NumberType<double> { static constexpr const char* name = "a double"; };
template <>
struct NumberType<std::int32_t> { static constexpr const char* name = "a 32-bit integer"; };
template <>
struct NumberType<std::uint32_t> { static constexpr const char* name = "an unsigned 32-bit integer"; };
template <>
struct NumberType<std::int64_t> { static constexpr const char* name = "a 64-bit integer"; };
template <>
struct NumberType<std::uint64_t> { static constexpr const char* name = "an unsigned 64-bit integer"; };

// The shortest text that reads back as the same double.
std::string RealText(double d) {
    // The shortest form of a double takes at most 24 characters, so the buffer cannot run out and
    // the error code needs no test.
    char text[64];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, d);
    return std::string(text, written.ptr);
}


template <class T>
std::string OutOfRange(const std::string& text) {
    return text + " is out of the range of " + NumberType<T>::name;
}

// Whether the real lies in T's range as the library checks it, before truncation; 2^63 and 2^64,
// which the largest 64-bit integers round to as doubles, are outside.
template <class T>
bool RealInRange(double d) {
    if constexpr (std::is_floating_point_v<T>) {
        // Infinity and NaN fail this comparison. For float, 1e39 is refused here, before a cast
        // could leave the range.
        return std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max());
    } else if constexpr (sizeof(T) == 8) {
        constexpr double bound = std::is_signed_v<T> ? 9223372036854775808.0 : 18446744073709551616.0;  // 2^63, 2^64
        return d < bound && d >= (std::is_signed_v<T> ? -bound : 0.0);
    } else {
        // The limits apply to the real itself: 2147483647.5 is refused for a signed 32-bit integer
        // and -0.5 for an unsigned one, though cutting off the fraction would make both fit.
        return d >= static_cast<double>(std::numeric_limits<T>::min()) &&
               d <= static_cast<double>(std::numeric_limits<T>::max());
    }
}

} // namespace

// An infinity stands for a number whose digits ParseJsonStream has replaced, so a message can only
// describe it.
std::string JsonRealText(double d) {
    if (std::isinf(d)) return "a number beyond the range of a double";
    return RealText(d);
}

// Returns an empty string on success and otherwise the reason. On a refusal the output keeps its
// old value, so a caller can set a default beforehand and convert over it.
template <class T>
std::string ConvertJsonNumber(const Json::Value& value, T& out) {
    switch (value.type()) {
    case Json::nullValue:
        out = T(0);
        return {};
    case Json::booleanValue:
        out = value.asBool() ? T(1) : T(0);
        return {};
    case Json::intValue: {
        const Json::Int64 i = value.asInt64();
        if constexpr (!std::is_floating_point_v<T>) {
            // The sign is tested first for unsigned targets: -1 stops at i >= 0 and never reaches
            // the cast, where it would turn into a huge number.
            const bool fits = std::is_signed_v<T>
                                  ? i >= static_cast<Json::Int64>(std::numeric_limits<T>::min()) &&
                                        i <= static_cast<Json::Int64>(std::numeric_limits<T>::max())
                                  : i >= 0 && static_cast<Json::UInt64>(i) <= std::numeric_limits<T>::max();
            if (!fits) return OutOfRange<T>(std::to_string(i));
        }
        // Floating-point targets skip the range test but may round: 16777217 becomes 16777216 as a
        // float.
        out = static_cast<T>(i);
        return {};
    }
    case Json::uintValue: {
        const Json::UInt64 u = value.asUInt64();
        if constexpr (!std::is_floating_point_v<T>) {
            // Values above the signed 64-bit maximum arrive as this type, so even a 64-bit signed
            // target needs the test.
            if (u > static_cast<Json::UInt64>(std::numeric_limits<T>::max())) return OutOfRange<T>(std::to_string(u));
        }
        out = static_cast<T>(u);
        return {};
    }
    case Json::realValue: {
        const double d = value.asDouble();
        // Must precede the cast, since converting a real outside an integer's range is undefined
        // behaviour. Within the range the fraction is cut towards zero: 2.9 gives 2 and -2.9 gives
        // -2.
        if (!RealInRange<T>(d)) return OutOfRange<T>(JsonRealText(d));
        out = static_cast<T>(d);
        return {};
    }
    default:
        return std::string(JsonKindOf(value)) + " is not a number";
    }
}

template <class T>
T JsonNumber(const Json::Value& value, const std::string& field) {
    T out{};
    const std::string refused = ConvertJsonNumber(value, out);
    // An empty field name leaves the reason without a prefix, for values that have no key of their
    // own.
    if (!refused.empty()) throw Json::LogicError(field.empty() ? refused : field + ": " + refused);
    return out;
}


namespace {

// The value of a member looked up in `object`, which must be an object or null (null reads as an
// empty object).
const Json::Value& Member(const Json::Value& object, const char* key, const std::string& field) {
    // Checked here so that an array or a string gives a message with the field and the kind found,
    // instead of the library's own error.
    if (!object.isObject() && !object.isNull())
        throw Json::LogicError(field + ": looked up in " + JsonKindOf(object) + ", not in an object");
    // The const lookup inserts nothing and gives a shared null for a missing key, so missing and
    // null members cannot be told apart. A member that exists is returned by reference and lives
    // only as long as its document.
    return object[key];
}

std::string Quoted(const char* key) { return std::string("\"") + key + "\""; }

} // namespace

const Json::Value& JsonMember(const Json::Value& object, const char* key) { return Member(object, key, Quoted(key)); }

namespace {

// Being noreturn, it can end a branch of a function that must return a value, as in JsonBool's
// default case.
[[noreturn]] void Refuse(const std::string& field, const std::string& reason) {
    throw Json::LogicError(field.empty() ? reason : field + ": " + reason);
}

// Head of a linked list of the scopes open on this thread; null when none is open.
thread_local const JsonFieldScope* InnermostField = nullptr;

} // namespace

// The list holds this object's address, so scopes must end in the reverse order of their start and
// on the same thread, as local variables do. Otherwise the head would point at a dead scope.
JsonFieldScope::JsonFieldScope(std::string field) : field_(std::move(field)), outer_(InnermostField) {
    InnermostField = this;
}

JsonFieldScope::~JsonFieldScope() { InnermostField = outer_; }

// The links run from the innermost scope outwards, so the fields are collected first and joined in
// reverse. With "a" opened before "b" the result is "a: b"; with no scope open it is empty.
std::string JsonWay() {
    std::vector<const std::string*> fields;
    for (const JsonFieldScope* scope = InnermostField; scope; scope = scope->outer_) fields.push_back(&scope->field_);
    std::string way;
    for (auto it = fields.rbegin(); it != fields.rend(); ++it) way += (way.empty() ? "" : ": ") + **it;
    return way;
}

void WarnAtValue(const std::string& what) {
    const std::string way = JsonWay();
    Debug::Warn(InLoadingFile(way.empty() ? what : way + ": " + what));
}

// Numbers count as booleans, with zero as false. Strings are refused, even "true".
bool JsonBool(const Json::Value& value, const std::string& field) {
    switch (value.type()) {
    case Json::nullValue: return false;
    case Json::booleanValue: return value.asBool();
    case Json::intValue:
    case Json::uintValue:
    case Json::realValue: return value.asBool();
    default: Refuse(field, std::string(JsonKindOf(value)) + " is not a boolean");
    }
}

std::string JsonString(const Json::Value& value, const std::string& field) {
    // Only containers are refused: asString turns 5 into "5", true into "true" and null into an
    // empty string.
    if (value.isArray() || value.isObject()) Refuse(field, std::string(JsonKindOf(value)) + " is not a string");
    return value.asString();
}

// Hands back the same reference after the check, so the result must not outlive the document. Null
// passes, since lookups in it behave as in an empty object.
const Json::Value& JsonObject(const Json::Value& value, const std::string& field) {
    if (!value.isObject() && !value.isNull()) Refuse(field, std::string(JsonKindOf(value)) + " is not an object");
    return value;
}

const Json::Value& JsonArray(const Json::Value& value, const std::string& field) {
    if (!value.isArray() && !value.isNull()) Refuse(field, std::string(JsonKindOf(value)) + " is not an array");
    return value;
}

bool ReadJsonBool(const Json::Value& object, const char* key) {
    // The quoted key serves both possible messages: the lookup's, when the parent is not an
    // object, and the conversion's, when the value has the wrong kind.
    const std::string field = Quoted(key);
    return JsonBool(Member(object, key, field), field);
}

std::string ReadJsonString(const Json::Value& object, const char* key) {
    const std::string field = Quoted(key);
    return JsonString(Member(object, key, field), field);
}

const Json::Value& ReadJsonObject(const Json::Value& object, const char* key) {
    const std::string field = Quoted(key);
    return JsonObject(Member(object, key, field), field);
}

const Json::Value& ReadJsonArray(const Json::Value& object, const char* key) {
    const std::string field = Quoted(key);
    return JsonArray(Member(object, key, field), field);
}

template <class T>
T ReadJsonNumber(const Json::Value& object, const char* key) {
    const std::string field = Quoted(key);
    return JsonNumber<T>(Member(object, key, field), field);
}

// The template bodies are visible only in this file, so other files can link only against the
// types instantiated here. A new number type needs a line below and a NumberType name.
#define ENGINE_JSON_NUMBER(T)                                                   \
    template std::string ConvertJsonNumber<T>(const Json::Value&, T&);          \
    template T JsonNumber<T>(const Json::Value&, const std::string&);           \
    template T ReadJsonNumber<T>(const Json::Value&, const char*);
ENGINE_JSON_NUMBER(float)
ENGINE_JSON_NUMBER(double)
ENGINE_JSON_NUMBER(std::int32_t)
ENGINE_JSON_NUMBER(std::uint32_t)
ENGINE_JSON_NUMBER(std::int64_t)
ENGINE_JSON_NUMBER(std::uint64_t)
#undef ENGINE_JSON_NUMBER

Json::ArrayIndex BoundedCount(const Json::Value& array, std::size_t limit, const std::string& what) {
    // Objects have a size too, but they count as zero here, as null does.
    if (!array.isArray()) return 0;
    if (array.size() <= limit) return array.size();
    const std::string& file = LoadingFile::Current();
    // Avoids naming the file twice: with "a.json" loading, "a.json: items" stays as it is, while
    // "items" gets the file's name in front.
    const bool named = file.empty() || what.compare(0, file.size(), file) == 0;
    Debug::Warn((named ? what : file + ": " + what) + ": " + std::to_string(array.size()) + " entries; only the first " + std::to_string(limit) +
                " are read");
    // The cast cannot lose anything, as the limit is below the array's size here.
    return static_cast<Json::ArrayIndex>(limit);
}

// Does not look at the stream's state afterwards; WriteJsonFile does that for files.
void WriteJsonStream(const Json::Value& value, std::ostream& out) {
    Json::StreamWriterBuilder builder;
    const std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
    writer->write(value, &out);
}

Json::Value ParseJsonFile(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    return ParseJsonStream(in, name.empty() ? path : name);
}

bool WriteJsonFile(const Json::Value& value, const std::string& path) {
    // Opening empties an existing file at once, so a later false does not mean that the old
    // contents are still there.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    WriteJsonStream(value, out);
    // Buffered bytes may fail only when they reach the file, so the flush has to come before the
    // state is tested.
    out.flush();
    return static_cast<bool>(out);
}

namespace {
// Checks the whole value first, so that an array in a vector's place is reported as such and not
// as a failed lookup of "x".
float FloatMember(const Json::Value& value, const char* name) {
    // const lookup: never inserts; null reads as an empty object.
    if (!value.isObject() && !value.isNull())
        throw Json::LogicError(std::string(JsonKindOf(value)) + " is not a vector object");
    return ReadJsonNumber<float>(value, name);
}
} // namespace

// Components are found by key, in whatever order they stand, and missing ones are 0: {"y": 2}
// gives (0, 2), and null gives the zero vector.
Vector2 ReadVector2(const Json::Value& value) {
    Vector2 v = Vector2Zero;
    v.x = FloatMember(value, "x");
    v.y = FloatMember(value, "y");
    return v;
}

Vector3 ReadVector3(const Json::Value& value) {
    Vector3 v = Vector3Zero;
    v.x = FloatMember(value, "x");
    v.y = FloatMember(value, "y");
    v.z = FloatMember(value, "z");
    return v;
}

Vector4 ReadVector4(const Json::Value& value) {
    Vector4 v = Vector4Zero;
    v.x = FloatMember(value, "x");
    v.y = FloatMember(value, "y");
    v.z = FloatMember(value, "z");
    v.w = FloatMember(value, "w");
    return v;
}

Json::Value WriteVector2(const Vector2& v) {
    // Starts as null and becomes an object with the first key assigned.
    Json::Value out;
    // Widening a float to a double is exact, so the component itself loses nothing at this step.
    out["x"] = static_cast<double>(v.x);
    out["y"] = static_cast<double>(v.y);
    return out;
}

Json::Value WriteVector3(const Vector3& v) {
    Json::Value out;
    out["x"] = static_cast<double>(v.x);
    out["y"] = static_cast<double>(v.y);
    out["z"] = static_cast<double>(v.z);
    return out;
}

Json::Value WriteVector4(const Vector4& v) {
    Json::Value out;
    out["x"] = static_cast<double>(v.x);
    out["y"] = static_cast<double>(v.y);
    out["z"] = static_cast<double>(v.z);
    out["w"] = static_cast<double>(v.w);
    return out;
}
