#pragma once
// Pieces of state-diagram documents written inline in tests.
#include <string>

// One transition entry: its id, the "from" value as written (a number or a list), the target state
// and any further fields.
inline std::string Edge(int id, const std::string& from, int to, const std::string& more = "") {
    return R"({"key": )" + std::to_string(id) + R"(, "value": {"from": )" + from + R"(, "to": )" + std::to_string(to) +
           (more.empty() ? "" : ", " + more) + "}}";
}
