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

// Numbers read from a file. A value converts as the library's reading rules say (absent or null: 0; a
// boolean: 1 or 0; a real into an integer type: truncated toward zero) when the target type holds it.
// Refused, with the reason: a string, an array or an object ("a string is not a number"), and a number
// the type cannot hold ("2e+64 is out of the range of an unsigned 32-bit integer", "-1 is out of the
// range of an unsigned 64-bit integer", "1e+39 is out of the range of a float").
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

// Runs read(); a Json::LogicError it raises is raised again as "<field>: <its message>", so that an
// error deep in a document names the way to the value.
template <class Read>
void ReadInField(const std::string& field, Read&& read) {
    try {
        read();
    } catch (const Json::LogicError& error) {
        throw Json::LogicError(field + ": " + error.what());
    }
}

// Readers start from zero; an absent or null member reads as 0, a boolean as 1 or 0.
// A member that JsonNumber refuses as a float, or a value that is neither object nor null, throws
// Json::LogicError naming the member or saying what the value is.
Vector2 ReadVector2(const Json::Value& value);
Vector3 ReadVector3(const Json::Value& value);
Vector4 ReadVector4(const Json::Value& value);

// Each component is written as the double of its float.
Json::Value WriteVector2(const Vector2& v);
Json::Value WriteVector3(const Vector3& v);
Json::Value WriteVector4(const Vector4& v);
