/*
 * Reads the text of a shader's stage files, bundles it into a Shader, and moves the files as one
 * set. Load only gathers sources; Finalize must follow on the loaded shader before it has a
 * compiled program. Each sibling path is derived from the ".vert" path by swapping the extension,
 * so the stages must share a folder and stem. A refused file travels upward as a reason string,
 * then as a false ok flag, and ends as a Shader without sources.
 */
#include "render/ShaderIOHandler.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>

#include "assets/AssetFiles.h"
#include "core/Log.h"

// `refused` is written only on a refusal and never cleared, so pass in an empty string. A missing
// or unopenable file also gives empty text but leaves it untouched, which is how callers tell the
// two apart.
std::string ReadTextFile(const std::string& path, std::size_t maxBytes, std::string* refused) {
    namespace fs = std::filesystem;
    const auto refuse = [&](std::string why) {
        if (refused) *refused = std::move(why);
        return std::string();
    };
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return std::string();
    // Checked before opening, because opening something like a named pipe could block. The status
    // follows symbolic links, so a link to a regular file passes.
    if (!fs::is_regular_file(status)) return refuse("not a regular file");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return std::string();
    const auto tooLarge = [&](std::uintmax_t bytes) {
        return refuse(std::to_string(bytes) + " bytes, more than " + std::to_string(maxBytes));
    };
    if (size > maxBytes) return tooLarge(size);
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string();
    // Every line with its "\n", the last one too: the file's bytes and one "\n" more. At most one
    // byte past the limit is read, should the file have grown since its size was taken.
    std::string text(maxBytes + 1, '\0');
    in.read(&text[0], static_cast<std::streamsize>(text.size()));
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    // With a limit of 10, a file that grew to 15 after the size check yields 11 here and is
    // reported as 11 bytes.
    if (got > maxBytes) return tooLarge(got);
    text.resize(got);
    text += '\n';
    return text;
}

std::string WithExtension(const std::string& path, const char* extension) {
    // Only the last extension is swapped: "a/b.c.vert" becomes "a/b.c.frag".
    return std::filesystem::path(path).replace_extension(extension).string();
}

ShaderStageTexts ReadShaderStageTexts(const std::string& vertexPath, const std::string& label) {
    ShaderStageTexts texts;
    const auto read = [&](const char* extension, const char* stage) {
        std::string refused;
        std::string text = ReadTextFile(WithExtension(vertexPath, extension), Limits::ShaderMaxSourceBytes, &refused);
        // Testing ok limits the warnings to the first refused stage; later stages are still read.
        if (!refused.empty() && texts.ok) {
            Debug::Warn("shader \"" + WithExtension(label.empty() ? vertexPath : label, extension) + "\": " + stage +
                        " stage refused before reading: " + refused);
            texts.ok = false;
        }
        return text;
    };
    texts.vertex = read(".vert", "vertex");
    texts.fragment = read(".frag", "fragment");
    std::error_code ec;
    // The geometry stage stays unset without a file, whereas a missing ".frag" gives empty text
    // and leaves ok true.
    if (std::filesystem::exists(WithExtension(vertexPath, ".geom"), ec)) texts.geometry = read(".geom", "geometry");
    return texts;
}

Shader ReadShaderSources(const std::string& vertexPath, const std::string& label) {
    ShaderStageTexts texts = ReadShaderStageTexts(vertexPath, label);
    if (!texts.ok) return Shader();
    return Shader(std::move(texts.vertex), std::move(texts.fragment), std::move(texts.geometry));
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
    // Slots 0-1 hold the ".vert", 2-3 the ".frag" and 4-5 the ".geom", each as ctime then mtime.
    StatTimes(vertexPath, times);
    StatTimes(WithExtension(vertexPath, ".frag"), times + 2);
    StatTimes(WithExtension(vertexPath, ".geom"), times + 4);
}

bool ShaderCTime::operator==(const ShaderCTime& o) const {
    for (int i = 0; i < 6; ++i)
        if (times[i] != o.times[i]) return false;
    return true;
}

Shader ShaderIOHandler::Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                             const Json::Value&) {
    return ReadShaderSources(fullPath.string(), relativePath.generic_string());
}

void ShaderIOHandler::Finalize(const std::filesystem::path&, const std::filesystem::path& relativePath,
                               Shader& shader) {
    shader.Compile(relativePath.generic_string());
}

void ShaderIOHandler::Move(const std::filesystem::path& oldFullPath, const std::filesystem::path& newFullPath) {
    namespace fs = std::filesystem;
    if (oldFullPath.lexically_normal() == newFullPath.lexically_normal()) return;
    // Outside the try: if this throws, neither sibling has been touched yet.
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
        // Moved last, so a failure here leaves only the earlier moves to undo and needs no flag of
        // its own.
        if (fs::exists(oldGeom, ec)) Corvath::RenameNoReplace(oldGeom, newGeom);
    } catch (...) {
        // Keep the shader's files together where they were.
        std::error_code ignored;
        // The error_code overload keeps a failed undo from throwing and hiding the original error.
        if (fragMoved) fs::rename(newFrag, oldFrag, ignored);
        try {
            Corvath::MoveAssetFiles(newFullPath, oldFullPath);
        } catch (...) {
        }
        // The inner handler has finished by now, so this rethrows the failure that started the
        // rollback.
        throw;
    }
}
