#pragma once
// The engine's JSON stream helpers and the object form of its vectors.
// Reading is tolerant: a stream that failed to open, an empty or malformed document gives null,
// a document that breaks off gives the part read before the break, and nesting deeper than
// Limits::JsonMaxDepth gives the part read above that depth. No parse error is ever raised.
#include <iosfwd>
#include <string>

#include <json/json.h>

#include "core/Vector.h"

Json::Value ParseJsonStream(std::istream& in);
void WriteJsonStream(const Json::Value& value, std::ostream& out);

// Convenience over the stream helpers: a file that cannot be opened reads as null.
Json::Value ParseJsonFile(const std::string& path);
// Writes the value to the file (truncating it); returns false when the file could not be written.
bool WriteJsonFile(const Json::Value& value, const std::string& path);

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
