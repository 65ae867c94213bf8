#pragma once
// JSON documents written inline in tests, read through the engine's tolerant reader.
#include <sstream>
#include <string>

#include "core/Json.h"

inline Json::Value ParseJsonText(const std::string& text) {
    std::istringstream in(text);
    return ParseJsonStream(in);
}
