#pragma once
// Text and arrays crossing between the engine and C#. Text is UTF-8 here and UTF-16 in C#. Malformed input on either side (invalid
// UTF-8, a lone UTF-16 surrogate) never fails: each bad sequence becomes U+FFFD.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <mono/metadata/object.h>

// The empty text that a null managed string reads as.
extern const std::string EmptyScriptString;

// A managed string with the text's characters, made in the script domain (or the current domain when
// there is none).
MonoString* ToMonoString(std::string_view text);
// The UTF-8 text of a managed string; a null reference gives EmptyScriptString.
std::string FromMonoString(MonoString* text);
// A new managed string array, one element per text in order, each stored through the write barrier.
MonoArray* ToMonoStringArray(const std::vector<std::string>& texts);
// A new managed uint[] (System.UInt32) holding the values in order, made like ToMonoString's strings.
MonoArray* ToMonoUIntArray(const std::vector<std::uint32_t>& values);

// The conversions themselves, usable without a runtime.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);
