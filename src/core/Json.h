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
// Writes the value to the file (truncating it); returns false when the file could not be written.
bool WriteJsonFile(const Json::Value& value, const std::string& path);

// How many elements of `array` a reader takes: all of them, or the first `limit` with a warning that
// names `what` (the list) when there are more, after the file being read (LoadingFile) unless `what`
// begins with it. Not an array: 0.
Json::ArrayIndex BoundedCount(const Json::Value& array, std::size_t limit, const std::string& what);

// Readers start from zero; an absent or null member reads as 0, a boolean as 1 or 0.
// A member holding a string, array or object, or a value that is neither object nor null,
// throws Json::LogicError.
Vector2 ReadVector2(const Json::Value& value);
Vector3 ReadVector3(const Json::Value& value);
Vector4 ReadVector4(const Json::Value& value);

// Each component is written as the double of its float.
Json::Value WriteVector2(const Vector2& v);
Json::Value WriteVector3(const Vector3& v);
Json::Value WriteVector4(const Vector4& v);
