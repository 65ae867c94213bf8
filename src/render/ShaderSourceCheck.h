#pragma once
// Checks a shader stage's source before it reaches the driver, whose compiler can exhaust the
// stack on a deep expression (one expression of many terms, deep nesting) or take minutes on a
// chain of macros that doubles at each step. A source is refused when it is larger than
// Limits::ShaderMaxSourceBytes, or when the depth of some expression (brackets, braces and parentheses
// open around it plus the operators chained in it, macros counted as what they expand to) passes
// Limits::ShaderMaxExpressionDepth. Comments are skipped; the check neither compiles nor
// validates GLSL. Safe on any thread.
#include <optional>
#include <string>
#include <string_view>

// Why the source is refused ("line 12: ..."), or nothing.
std::optional<std::string> CheckShaderSource(std::string_view source);
