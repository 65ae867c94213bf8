#pragma once
// Shader assets: the ".vert" file is the asset; the ".frag" beside it (same folder and stem) and an
// optional ".geom" belong to it and travel with it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "assets/AssetIO.h"
#include "core/Limits.h"
#include "render/Shader.h"

// The whole text of a file, line by line, each line followed by "\n": a file that ends with a line
// end reads with one extra "\n", an empty file reads as "\n", and a file that cannot be opened reads
// as the empty text. A file that is not a regular file or holds more than `maxBytes` is not read
// (its size is looked at first): it reads as the empty text and `refused`, when given, says why.
std::string ReadTextFile(const std::string& path, std::size_t maxBytes = Limits::ShaderMaxSourceBytes,
                         std::string* refused = nullptr);

// The path with its extension replaced ("a/b.vert" -> "a/b.frag").
std::string WithExtension(const std::string& path, const char* extension);

// The texts of a shader's stage files, read with ReadTextFile: a file it refuses is named in one
// warning (`label` as in ReadShaderSources) and makes `ok` false.
struct ShaderStageTexts {
    bool ok = true;
    std::string vertex, fragment;
    std::optional<std::string> geometry;  // when a ".geom" exists
};
ShaderStageTexts ReadShaderStageTexts(const std::string& vertexPath, const std::string& label);

// Reads the sources of the shader whose ".vert" is at path: vertex, fragment, and the geometry source
// when a ".geom" exists. The shader is not compiled (program 0); no GL call is made. When a file is
// refused (see ReadTextFile) a warning names it (`label` is the ".vert" path to show, relative to its
// asset root; the path itself when empty) and the shader has no sources, so it never builds.
Shader ReadShaderSources(const std::string& vertexPath, const std::string& label = std::string());

// Change record of a shader's files: ctime and mtime of the ".vert", the ".frag" and the ".geom"
// (0 for a file that is absent or cannot be examined).
struct ShaderCTime {
    std::int64_t times[6] = {};

    ShaderCTime() = default;
    explicit ShaderCTime(const std::string& vertexPath);

    bool operator==(const ShaderCTime& o) const;
    bool operator!=(const ShaderCTime& o) const { return !(*this == o); }
};

// Loads a shader's sources (any thread, no GL call), compiles them on the main thread when the load
// is finished, and moves the ".frag" and ".geom" with the ".vert". Shader files are never written.
class ShaderIOHandler : public Corvath::AssetIO<Shader, ShaderCTime> {
public:
    Shader Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                const Json::Value& meta) override;
    void Finalize(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                  Shader& shader) override;
    // The ".vert" with its sidecar, then the ".frag" and, when present, the ".geom". A rename that
    // fails throws std::filesystem::filesystem_error after moving back what had been moved.
    void Move(const std::filesystem::path& oldFullPath, const std::filesystem::path& newFullPath) override;
};
