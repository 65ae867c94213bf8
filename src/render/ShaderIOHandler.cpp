#include "render/ShaderIOHandler.h"

#include <filesystem>
#include <fstream>

#include "assets/AssetFiles.h"

std::string ReadTextFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::string();
    std::string text, line;
    while (!in.eof()) {
        if (!std::getline(in, line) && !in.eof()) break;
        text += line;
        text += '\n';
    }
    return text;
}

std::string WithExtension(const std::string& path, const char* extension) {
    return std::filesystem::path(path).replace_extension(extension).string();
}

Shader ReadShaderSources(const std::string& vertexPath) {
    std::string vertex = ReadTextFile(vertexPath);
    std::string fragment = ReadTextFile(WithExtension(vertexPath, ".frag"));
    const std::string geometryPath = WithExtension(vertexPath, ".geom");
    std::error_code ec;
    if (std::filesystem::exists(geometryPath, ec))
        return Shader(std::move(vertex), std::move(fragment), ReadTextFile(geometryPath));
    return Shader(std::move(vertex), std::move(fragment));
}

namespace {

// The file's status-change and modification times into out[0] and out[1]; zeros when unreadable.
void StatTimes(const std::string& path, std::int64_t* out) {
    const Corvath::DefaultCTime record(path);
    out[0] = record.ctime;
    out[1] = record.mtime;
}

} // namespace

ShaderCTime::ShaderCTime(const std::string& vertexPath) {
    StatTimes(vertexPath, times);
    StatTimes(WithExtension(vertexPath, ".frag"), times + 2);
    StatTimes(WithExtension(vertexPath, ".geom"), times + 4);
}

bool ShaderCTime::operator==(const ShaderCTime& o) const {
    for (int i = 0; i < 6; ++i)
        if (times[i] != o.times[i]) return false;
    return true;
}

Shader ShaderIOHandler::Load(const std::filesystem::path& fullPath, const std::filesystem::path&,
                             const Json::Value&) {
    return ReadShaderSources(fullPath.string());
}

void ShaderIOHandler::Finalize(const std::filesystem::path&, const std::filesystem::path& relativePath,
                               Shader& shader) {
    shader.Compile(relativePath.generic_string());
}

void ShaderIOHandler::Move(const std::filesystem::path& oldFullPath, const std::filesystem::path& newFullPath) {
    namespace fs = std::filesystem;
    if (oldFullPath.lexically_normal() == newFullPath.lexically_normal()) return;
    Corvath::MoveAssetFiles(oldFullPath, newFullPath);
    const fs::path oldFrag = WithExtension(oldFullPath.string(), ".frag");
    const fs::path newFrag = WithExtension(newFullPath.string(), ".frag");
    const fs::path oldGeom = WithExtension(oldFullPath.string(), ".geom");
    const fs::path newGeom = WithExtension(newFullPath.string(), ".geom");
    bool fragMoved = false;
    try {
        Corvath::RenameNoReplace(oldFrag, newFrag);
        fragMoved = true;
        std::error_code ec;
        if (fs::exists(oldGeom, ec)) Corvath::RenameNoReplace(oldGeom, newGeom);
    } catch (...) {
        // Keep the shader's files together where they were.
        std::error_code ignored;
        if (fragMoved) fs::rename(newFrag, oldFrag, ignored);
        try {
            Corvath::MoveAssetFiles(newFullPath, oldFullPath);
        } catch (...) {
        }
        throw;
    }
}
