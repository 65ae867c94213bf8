/*
 * Tests how shader files get from disk to a usable program: reading text with a size bound,
 * gathering the stages that belong to a .vert file, noticing changed files, compiling, moving the
 * files as a unit and binding the results by name. Tests of reading, time stamps and moving work
 * on tiny files in a temporary directory and use placeholder text, since nothing there is
 * compiled. Those that build programs ask for a GL context first. Log output is part of the
 * contract: a refused shader must give exactly one line with the expected words, a good one none.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/Limits.h"

#include "render/EngineShaders.h"
#include "render/ShaderIOHandler.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Ends in a slash because names are appended to it directly.
const std::string kEngineShaders = std::string(ENGINE_GAME_DIR) + "/Engine Assets/Shaders/";

// The reader returns the contents plus one line end, even when the text already ends in one. An
// empty file therefore reads as "\n", which keeps it apart from a missing file, which reads as "".
TEST(ReadTextFile, LineEndsAsSpecified) {
    TempDir dir;
    struct Case {
        const char* contents;
        const char* expected;
    } cases[] = {
        {"first\nsecond", "first\nsecond\n"},
        {"first\nsecond\n", "first\nsecond\n\n"},
        {"", "\n"},
        {"\n", "\n\n"},
    };
    for (const Case& c : cases) {
        const fs::path p = dir.Write("file.txt", c.contents);
        EXPECT_EQ(ReadTextFile(p.string()), c.expected) << c.contents;
    }
    EXPECT_EQ(ReadTextFile((dir / "missing.txt").string()), "");
}

// A file's size is looked at before it is read: a file too large, or not a regular file, is not
// read at all and says why.
TEST(ReadTextFile, RefusesWhatItShouldNotRead) {
    TempDir dir;
    const fs::path huge = dir / "huge.frag";
    // The temporary stream is closed at the end of this statement, so the file exists with its
    // byte written before resize_file extends it.
    std::ofstream(huge.string()).put('x');
    fs::resize_file(huge, std::uintmax_t{1} << 30);  // sparse: no disk is used
    fs::create_directories(dir / "folder.frag");
    const fs::path fifo = dir / "fifo.frag";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);  // opening it would wait for a writer for ever
    dir.Write("limit.frag", std::string(Limits::ShaderMaxSourceBytes, 'a'));
    // An empty `refused` means the file is read; the limit itself is still allowed.
    struct Case {
        fs::path path;
        const char* refused;
    } cases[] = {
        {huge, "1073741824 bytes, more than 65536"},
        {dir / "folder.frag", "not a regular file"},
        {fifo, "not a regular file"},
        {dir / "limit.frag", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string refused;
        const std::string text = ReadTextFile(c.path.string(), Limits::ShaderMaxSourceBytes, &refused);
        EXPECT_EQ(refused, c.refused);
        // A file at the limit comes back one character longer, 65537 for 65536 bytes, because of
        // the added line end. A refused file must give no text, not a truncated one.
        EXPECT_EQ(text.size(), refused.empty() ? Limits::ShaderMaxSourceBytes + 1 : 0u);
    }
}

// The caller names only the .vert file; the other stages are found beside it by extension. Reading
// the same path again after the .geom file appears must pick it up, so its absence may not be
// remembered. Reading alone builds no program, which is why one-letter sources and no GL context
// are enough.
TEST(ShaderSources, GeometryStageOnlyWhenTheGeomFileExists) {
    TempDir dir;
    const fs::path vert = dir.Write("Shaders/a.vert", "v");
    dir.Write("Shaders/a.frag", "f");
    Shader two = ReadShaderSources(vert.string());
    EXPECT_FALSE(two.HasGeometrySource());
    dir.Write("Shaders/a.geom", "g");
    Shader three = ReadShaderSources(vert.string());
    EXPECT_TRUE(three.HasGeometrySource());
    EXPECT_EQ(three.Program(), 0u);
}

TEST(ShaderCTime, EachFileOfTheShaderCounts) {
    TempDir dir;
    const fs::path vert = dir.Write("s.vert", "v");
    const fs::path frag = dir.Write("s.frag", "f");
    const ShaderCTime before(vert.string());
    EXPECT_NE(before.times[1], 0);
    EXPECT_NE(before.times[3], 0);
    EXPECT_EQ(before.times[4], 0);
    EXPECT_EQ(before.times[5], 0);
    // Two readings with nothing touched must agree, otherwise an unchanged shader would look
    // modified.
    EXPECT_EQ(ShaderCTime(vert.string()), before);

    // Setting the time back by an hour avoids depending on the file system's clock resolution. It
    // also requires an older time to count as a change, as when a file is replaced by an earlier
    // copy.
    fs::last_write_time(frag, fs::last_write_time(frag) - std::chrono::hours(1));
    const ShaderCTime fragTouched(vert.string());
    EXPECT_NE(fragTouched, before);

    const fs::path geom = dir.Write("s.geom", "g");
    const ShaderCTime withGeom(vert.string());
    EXPECT_NE(withGeom.times[5], 0);
    EXPECT_NE(withGeom, fragTouched);
    fs::last_write_time(geom, fs::last_write_time(geom) - std::chrono::hours(2));
    EXPECT_NE(ShaderCTime(vert.string()), withGeom);
}

// Builds the shaders from the engine's own asset folder, so a broken source or a listed name
// without its files fails here. A program that links but logs something fails as well.
TEST(EngineShaders, EveryShaderCompilesAndLinks) {
    REQUIRE_GL();
    for (EngineShader id : AllEngineShaders) {
        const char* name = EngineShaderName(id);
        const std::string path = kEngineShaders + name + ".vert";
        ASSERT_TRUE(fs::exists(path)) << path;
        ASSERT_TRUE(fs::exists(kEngineShaders + name + ".frag")) << name;
        Shader shader = ReadShaderSources(path);
        // Created after the reading, so it holds only what Compile logs for this shader.
        LogCapture capture;
        shader.Compile(name);
        const std::string err = capture.Text();
        EXPECT_NE(shader.Program(), 0u) << name << "\n" << err;
        EXPECT_TRUE(err.empty()) << err;
    }
    // Asked once after the loop: GL keeps an error flag until it is read, so one raised by an
    // earlier shader still shows here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace

#include <map>
#include <memory>

#include "assets/AssetWrapper.h"

namespace {

using ShaderWrapper = Corvath::AssetWrapper<Shader, ShaderIOHandler>;

// Loads and finalises a shader file as the engine walk does, and wraps it.
std::shared_ptr<ShaderWrapper> LoadShaderAsset(const fs::path& root, const std::string& relative) {
    ShaderIOHandler handler;
    auto result = handler.LoadWithMeta(root / relative, relative);
    // Works on result.asset in place, so it must come before the asset is moved into the wrapper.
    // The id from loading goes along, giving the wrapper the UUID that handles are bound by.
    handler.Finalize(root / relative, relative, result.asset);
    return std::make_shared<ShaderWrapper>(root, relative, std::move(result.asset), result.id);
}

// A shader file over the size bound goes through the loader and the compile as the game loads it:
// one line names its file (from its asset root), the stage and the reason; it is not read, builds
// nothing and the program goes on.
TEST(ShaderIOHandler, OversizedShadersAreRefusedByName) {
    REQUIRE_GL();
    TempDir dir;
    const std::string vertex = "#version 330 core\nlayout(location = 0) in vec2 p;\nvoid main() { gl_Position = vec4(p, 0.0, 1.0); }\n";
    dir.Write("Shaders/huge.vert", vertex);
    std::ofstream(dir.Write("Shaders/huge.frag", "").string()).put('x');
    fs::resize_file(dir / "Shaders/huge.frag", std::uintmax_t{1} << 30);
    // Captures from before the load, so a line logged while reading and a second one logged while
    // compiling would both be counted.
    LogCapture log;
    const auto shader = LoadShaderAsset(dir.Path(), "Shaders/huge.vert");
    EXPECT_EQ(shader->GetAsset()->Program(), 0u);
    ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
    EXPECT_EQ(log.Lines()[0].text, "shader \"Shaders/huge.frag\": fragment stage refused before reading: 1073741824 bytes, more than 65536");
}

// The size bound is the file's: a stage file of exactly Limits::ShaderMaxSourceBytes builds (the line
// end the reader adds is not counted), one byte more is refused with the file's own size.
TEST(ShaderIOHandler, SizeBoundCountsTheFileBytes) {
    REQUIRE_GL();
    TempDir dir;
    const std::string vertex = "#version 330 core\nlayout(location = 0) in vec2 p;\nvoid main() { gl_Position = vec4(p, 0.0, 1.0); }\n";
    // Ends inside a // comment, so the padding of x characters added below belongs to that comment
    // and the source stays valid GLSL at whatever length.
    const std::string fragment = "#version 330 core\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n// ";
    const struct {
        const char* name;
        std::size_t bytes;
        const char* warning;  // null: builds
    } rows[] = {
        {"Shaders/limit.vert", Limits::ShaderMaxSourceBytes, nullptr},
        {"Shaders/over.vert", Limits::ShaderMaxSourceBytes + 1,
         "shader \"Shaders/over.frag\": fragment stage refused before reading: 65537 bytes, more than 65536"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        dir.Write(row.name, vertex);
        // Pads to the exact byte count, the fixed text included; the size check after it guards
        // the sum, as one byte decides between the two rows.
        dir.Write(WithExtension(row.name, ".frag"), fragment + std::string(row.bytes - fragment.size(), 'x'));
        ASSERT_EQ(fs::file_size(dir / WithExtension(row.name, ".frag")), row.bytes);
        // A fresh capture for each row, so the refusal of one cannot be counted against another.
        LogCapture log;
        const auto shader = LoadShaderAsset(dir.Path(), row.name);
        if (!row.warning) {
            EXPECT_NE(shader->GetAsset()->Program(), 0u);
            EXPECT_TRUE(log.Lines().empty()) << log.Text();
            continue;
        }
        EXPECT_EQ(shader->GetAsset()->Program(), 0u);
        ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
        EXPECT_EQ(log.Lines()[0].text, row.warning);
    }
}

// Moving the .vert takes along the .frag and the .smeta sidecar, whose name is the full .vert name
// with .smeta appended. A .geom is optional: the first move runs without one and must neither fail
// nor create it, the second must carry it along.
TEST(ShaderIOHandler, MovesTheThreeFilesTogether) {
    TempDir dir;
    dir.Write("a.vert", "v");
    dir.Write("a.frag", "f");
    dir.Write("a.vert.smeta", "{\"uuid\": 7}");
    ShaderIOHandler().Move(dir / "a.vert", dir / "b.vert");
    EXPECT_TRUE(fs::exists(dir / "b.vert"));
    EXPECT_TRUE(fs::exists(dir / "b.frag"));
    EXPECT_TRUE(fs::exists(dir / "b.vert.smeta"));
    EXPECT_FALSE(fs::exists(dir / "a.frag"));
    EXPECT_FALSE(fs::exists(dir / "b.geom"));

    dir.Write("b.geom", "g");
    ShaderIOHandler().Move(dir / "b.vert", dir / "c.vert");
    EXPECT_TRUE(fs::exists(dir / "c.geom"));
    EXPECT_FALSE(fs::exists(dir / "b.geom"));
    // The moved file keeps its contents; the line end is the reader's.
    EXPECT_EQ(ReadTextFile((dir / "c.frag").string()), "f\n");
}

// Only b.frag is in the way; b.vert is free, so a move that looked at the .vert alone would
// succeed halfway and separate the pair. The whole move must throw, leaving both sources in place
// and the other file's contents untouched.
TEST(ShaderIOHandler, FailedMoveKeepsTheFilesTogether) {
    TempDir dir;
    dir.Write("a.vert", "v");
    dir.Write("a.frag", "f");
    dir.Write("b.frag", "someone else's");
    EXPECT_THROW(ShaderIOHandler().Move(dir / "a.vert", dir / "b.vert"), fs::filesystem_error);
    EXPECT_TRUE(fs::exists(dir / "a.vert"));
    EXPECT_TRUE(fs::exists(dir / "a.frag"));
    EXPECT_FALSE(fs::exists(dir / "b.vert"));
    EXPECT_EQ(ReadTextFile((dir / "b.frag").string()), "someone else's\n");
}

// The engine table binds by name from the store it is given; a name the store lacks empties the handle.
TEST(EngineShaderTable, BindsByNameAndEmptiesMissingNames) {
    REQUIRE_GL();
    const fs::path root = std::string(ENGINE_GAME_DIR) + "/Engine Assets";
    // Holds the only lasting references to the wrappers, so erasing an entry destroys its wrapper.
    // The last steps of the test rely on this.
    std::map<std::string, std::shared_ptr<ShaderWrapper>> store;
    for (EngineShader id : RendererShaders)
        store[EngineShaderAssetName(id)] = LoadShaderAsset(root, EngineShaderAssetName(id));
    const auto find = [&store](const std::string& name) -> Corvath::AssetUUID {
        const auto it = store.find(name);
        // 0 stands for no asset, and binding to it must leave the handle empty.
        return it == store.end() ? 0 : it->second->GetUUID();
    };
    BindEngineShaders(RendererShaders, find);
    for (EngineShader id : RendererShaders) {
        SCOPED_TRACE(EngineShaderName(id));
        ASSERT_TRUE(EngineShaders[id].IsBound());
        EXPECT_EQ(EngineShaders[id].GetWrapper()->GetName(), std::string("Shaders/") + EngineShaderName(id) + ".vert");
        EXPECT_NE(EngineShaders.Usable(id), nullptr);
    }
    // Written out in full because the loop builds its expected names with EngineShaderName, so a
    // mistake in that function could go unnoticed there.
    EXPECT_EQ(EngineShaders[EngineShader::shader_line].GetWrapper()->GetName(), "Shaders/shader_line.vert");

    // Binding again with the same store changes nothing; a store without shader_line empties it.
    const Corvath::AssetUUID gbuffer = EngineShaders[EngineShader::framebuffers_gbuffer].GetUUID();
    store.erase("Shaders/shader_line.vert");
    // Binding again must look each name up afresh: the G-buffer handle gets the same UUID as
    // before, while the erased name resets its handle to 0 instead of keeping the old one.
    BindEngineShaders(RendererShaders, find);
    EXPECT_EQ(EngineShaders[EngineShader::framebuffers_gbuffer].GetUUID(), gbuffer);
    EXPECT_EQ(EngineShaders[EngineShader::shader_line].GetUUID(), 0u);
    EXPECT_EQ(EngineShaders.Usable(EngineShader::shader_line), nullptr);

    store.clear();  // the wrappers go: every handle is emptied
    // No binding runs after the clear, so the handle itself has to notice that its wrapper is
    // gone; it does not keep the wrapper alive.
    EXPECT_FALSE(EngineShaders[EngineShader::framebuffers_gbuffer].IsBound());
}

} // namespace
