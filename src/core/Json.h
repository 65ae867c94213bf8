#pragma once
// The engine's JSON stream helpers and the object form of its vectors.
// Reading never throws: a stream that failed to open gives null silently; a document that is not
// whole, valid JSON (empty, malformed, broken off, text after the value, see JsonSyntax.h; nesting
// deeper than Limits::JsonMaxDepth, larger than Limits::JsonMaxFileBytes, of more values than
// Limits::JsonMaxValues, or too large for the memory there is) gives null with a warning naming the
// source, the line and column and what is wrong. A partial document is never returned. Comments
// and a comma after the last element are accepted.
#include <iosfwd>
#include <string>

#include <json/json.h>

#include "core/Vector.h"

// `name` names the source in warnings (a file's path).
Json::Value ParseJsonStream(std::istream& in, const std::string& name = "JSON document");
void WriteJsonStream(const Json::Value& value, std::ostream& out);

// Convenience over the stream helpers: a file that cannot be opened reads as null (no warning).
// Warnings name the file by `name`, or by its path when no name is given.
Json::Value ParseJsonFile(const std::string& path, const std::string& name = std::string());

// A document of one of the engine's own formats, whose top level is an object (settings, sidecars,
// prefabs, materials, diagrams, animation sets, banks): the parsed value when it is an object or null;
// any other value reads as null after a warning naming the source, for example
// "Animations/Hero.adg: the top level is an array, not an object; read as empty".
Json::Value ParseJsonObjectStream(std::istream& in, const std::string& name);
Json::Value ParseJsonObjectFile(const std::string& path, const std::string& name = std::string());
// Writes the value to the file (truncating it); returns false when the file could not be written.
bool WriteJsonFile(const Json::Value& value, const std::string& path);

// How many elements of `array` a reader takes: all of them, or the first `limit` with a warning that
// names `what` (the list) when there are more, after the file being read (LoadingFile) unless `what`
// begins with it. Not an array: 0.
Json::ArrayIndex BoundedCount(const Json::Value& array, std::size_t limit, const std::string& what);

// Values read from a file.
//
// The way to a value: ReadInField scopes nest on each thread, and the way is their fields, outermost
// first, joined by ": " (for example "\"clips\" entry 0: \"value\": \"spritesheet\""). A refusal
// thrown inside a scope is raised again with the scope's field in front; a value that reads as its
// default with a warning (WarnAtValue) is named by the way around it. So every message names the
// file (LoadingFile), the way to the value and the reason, whatever its depth.
//
// How a refusal ends depends on the kind of file: in an asset it ends the load (the asset load
// report names the asset and the way); in a settings file the value reads as its default with one
// warning (ReadOrWarn).

// One step of the way to the values read on this thread while it lives.
class JsonFieldScope {
public:
    explicit JsonFieldScope(std::string field);
    ~JsonFieldScope();
    JsonFieldScope(const JsonFieldScope&) = delete;
    JsonFieldScope& operator=(const JsonFieldScope&) = delete;

private:
    std::string field_;
    const JsonFieldScope* outer_;
    friend std::string JsonWay();
};

// The fields of this thread's scopes, outermost first, joined by ": "; "" outside every scope.
std::string JsonWay();

// Runs read() with `field` as the next step of the way; a Json::LogicError it raises is raised again
// as "<field>: <its message>".
template <class Read>
void ReadInField(const std::string& field, Read&& read) {
    const JsonFieldScope scope(field);
    try {
        read();
    } catch (const Json::LogicError& error) {
        throw Json::LogicError(field + ": " + error.what());
    }
}

// One warning for a value that reads as its default: "<file>: <way>: <what>", where the file is
// LoadingFile's and the way JsonWay's (each left out when empty).
void WarnAtValue(const std::string& what);

// Runs read(); a Json::LogicError it raises becomes one warning "<file>: <way>: <its message>;
// <fallback>" (WarnAtValue) and the answer is false. For the files whose mistakes read as the
// default (settings): the caller keeps its default when the answer is false.
template <class Read>
bool ReadOrWarn(const std::string& fallback, Read&& read) {
    try {
        read();
        return true;
    } catch (const Json::LogicError& error) {
        WarnAtValue(std::string(error.what()) + "; " + fallback);
        return false;
    }
}

// Numbers read from a file. A value converts as the library's reading rules say (absent or null: 0; a
// boolean: 1 or 0; a real into an integer type: truncated toward zero) when the target type holds it.
// Refused, with the reason: a string, an array or an object ("a string is not a number"), and a number
// the type cannot hold ("2e+64 is out of the range of an unsigned 32-bit integer", "-1 is out of the
// range of an unsigned 64-bit integer", "1e+39 is out of the range of a float"). A number beyond the
// range of a double (1e400) reads as one too: it is refused by every type, as "a number beyond the
// range of a double is out of the range of a float".
// T: float, double, std::int32_t, std::uint32_t, std::int64_t or std::uint64_t.

// The reason `value` is refused as T, or "" with `out` set.
template <class T>
std::string ConvertJsonNumber(const Json::Value& value, T& out);

// `value` as T; a refusal throws Json::LogicError "<field>: <reason>" (the reason alone when `field`
// is empty, for a caller that names the field itself).
template <class T>
T JsonNumber(const Json::Value& value, const std::string& field);

// Member `key` of `object` as T; a refusal, or an `object` that is neither object nor null, throws
// Json::LogicError "\"<key>\": <reason>".
template <class T>
T ReadJsonNumber(const Json::Value& object, const char* key);

// Member `key` of `object`, which must be an object or null (null reads as an empty object, an absent
// member as null); any other `object` throws Json::LogicError "\"<key>\": looked up in an array, not
// in an object".
const Json::Value& JsonMember(const Json::Value& object, const char* key);

// Booleans and text, by the same rules: absent or null reads as false or ""; a number as a boolean
// is true when it is not 0; a boolean or a number as text is its written form ("true", "12").
// Refused: a string, an array or an object as a boolean ("a string is not a boolean"), an array or
// an object as text ("an object is not a string").
bool JsonBool(const Json::Value& value, const std::string& field);
std::string JsonString(const Json::Value& value, const std::string& field);
bool ReadJsonBool(const Json::Value& object, const char* key);
std::string ReadJsonString(const Json::Value& object, const char* key);

// What a value is, for messages: "null", "a boolean", "a number", "a string", "an array", "an object".
const char* JsonKindOf(const Json::Value& value);
// A real for messages: the shortest text that reads back as it; an infinity (a number beyond the
// range of a double in the file) as "a number beyond the range of a double".
std::string JsonRealText(double d);

// Containers: `value` itself when it is an object (an array) or null, so that members (elements)
// are then looked up safely; any other value is refused ("an array is not an object", "a string is
// not an array").
const Json::Value& JsonObject(const Json::Value& value, const std::string& field);
const Json::Value& JsonArray(const Json::Value& value, const std::string& field);
const Json::Value& ReadJsonObject(const Json::Value& object, const char* key);
const Json::Value& ReadJsonArray(const Json::Value& object, const char* key);

// Readers start from zero; an absent or null member reads as 0, a boolean as 1 or 0.
// A member that JsonNumber refuses as a float, or a value that is neither object nor null, throws
// Json::LogicError naming the member ("\"x\": 1e+39 is out of the range of a float") or saying what
// the value is ("an array is not a vector object").
Vector2 ReadVector2(const Json::Value& value);
Vector3 ReadVector3(const Json::Value& value);
Vector4 ReadVector4(const Json::Value& value);

// Each component is written as the double of its float.
Json::Value WriteVector2(const Vector2& v);
Json::Value WriteVector3(const Vector3& v);
Json::Value WriteVector4(const Vector4& v);
