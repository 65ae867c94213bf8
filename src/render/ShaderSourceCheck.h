#pragma once
// Checks a shader stage's source before it reaches the driver, whose compiler recurses once per
// level of nesting (and overflows the stack some thousands of levels down) and expands macros
// without a bound on their size.
//
// The check judges the text the driver's compiler will see: comments removed, line continuations
// joined, conditional sections chosen and macros expanded (object-like and function-like, their
// arguments included). A source is refused when:
// - it is larger than Limits::ShaderMaxSourceBytes (a final line end not counted: the reader adds
//   one to every file), or expands to more than that;
// - expanding its macros takes more than Limits::ShaderMaxExpansionTokens tokens of work, or nests
//   macro calls in arguments deeper than Limits::ShaderMaxMacroNesting;
// - the nesting depth at some point passes Limits::ShaderMaxExpressionDepth: every bracket, brace
//   or parenthesis open around it counts one, and so does every operator chained before it in each
//   of them (members '.', indices and calls closed, unary, binary and assignment operators, until
//   ',' or ';'), and every control statement (if, else, for, while, do, switch) it lies in;
// - its directives are malformed or go where no shader needs to: conditionals nested deeper than
//   Limits::ShaderMaxConditionalNesting, '#' or '##' in a macro's body, a macro named for the
//   driver ("GL_..."), a #define that depends on what the driver defines.
// A section under a condition that depends on the driver (an extension's macro, "__VERSION__")
// is judged with every branch taken. The check neither compiles nor validates GLSL: a source it
// passes may still fail in the driver. It is bounded in time and memory by the limits above and
// is safe on any thread.
#include <optional>
#include <string>
#include <string_view>

// Why the source is refused ("line 12: ..."), or nothing.
std::optional<std::string> CheckShaderSource(std::string_view source);
