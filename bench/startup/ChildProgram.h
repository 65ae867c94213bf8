#pragma once
// The path of a child program built next to the benchmark program (empty when unknown).
#include <filesystem>
#include <system_error>

inline std::filesystem::path ChildProgram(const char* name) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path() / name;
}
