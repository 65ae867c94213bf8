#pragma once
// Where the tests' own data files are.
#include <filesystem>

inline const std::filesystem::path kFixtures = std::filesystem::path(ENGINE_TEST_DATA_DIR) / "assets";
