#pragma once
// The uniform locations a pass of the frame's table resolved for the program it last ran with.
#include <cstdint>
#include <vector>

struct PassLocations {
    std::uint64_t shaderSerial = 0;  // the link the locations belong to (Shader::Serial)
    std::vector<std::int32_t> at;    // the row's inputs' samplers, then its values' uniforms
};
