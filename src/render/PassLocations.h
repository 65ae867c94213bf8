#pragma once
// What a row of the frame's pass table found for the shader it draws with: for each of its builds,
// the program and the uniform locations of its inputs and values, found once per link of the row's
// shader.
#include <cstdint>
#include <vector>

class Shader;

struct PassLocations {
    struct Build {
        bool made = false;              // looked up (the program may still be null: it does not build)
        const Shader* shader = nullptr;
        std::uint32_t texelUnits = 0;   // the units it reads texel by texel (PassBuild)
        std::uint8_t clearedOutputs = 0;  // the outputs it leaves as cleared (PassBuild)
        std::vector<std::int32_t> at;   // the row's inputs' samplers, then its values' uniforms
    };
    std::uint64_t shaderSerial = 0;  // the link of the row's shader the builds belong to (Shader::Serial)
    std::vector<Build> builds;       // by the row's build index
    // Whether the row's frames draw only with builds already made: the row's general build where
    // the one their facts choose is not (PassBuilds); otherwise that build is made on the spot.
    bool madeOnly = false;
};
