#pragma once
// The syntax the engine's JSON reader accepts, checked in one pass over the text before a document
// is built: standard JSON, plus comments ("//" to the end of the line, a line feed or a carriage
// return, and "/* ... */"), a comma after the last element of an array or object, a UTF-8
// byte-order mark at the start, and NUL bytes that only pad the end. Refused, so that a document
// never reads as something else: a NUL byte with text after it, numbers outside the JSON number
// form ("-", "+1", "-01", "2.", ".5"), raw control characters and unknown escapes in strings, the
// first half of a surrogate pair (\uD800 to \uDBFF) without a \u escape after it, keys that are
// not strings, text after the value, nesting deeper than maxDepth and more than maxValues values
// (each element, member and container counts one); and, since the reader refuses them, a comment
// between a key and its ':' and a comment right before the ']' of an array that is empty or ends
// in a comma. A number beyond the range of a double (1e400) passes: the check lists where such
// numbers stand, and the reader reads them as infinities, which every numeric read refuses as out
// of range (see Json.h), as it refuses a number beyond the range of a float.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct JsonSyntaxError {
    std::size_t line = 1;    // 1-based
    std::size_t column = 1;  // 1-based, in bytes
    std::string reason;

    // "line 3, column 7: <reason>"
    std::string Describe() const;
};

struct JsonSyntaxCheck {
    std::optional<JsonSyntaxError> error;
    // The document without its padding NUL bytes (the whole text when it has none).
    std::string_view document;
    // Where the numbers beyond the range of a double stand in `document`: offset and length.
    std::vector<std::pair<std::size_t, std::size_t>> beyondDouble;
};

JsonSyntaxCheck CheckJsonSyntax(std::string_view text, int maxDepth, std::size_t maxValues);
