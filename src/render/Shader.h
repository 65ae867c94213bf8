#pragma once
// One linked OpenGL program built from a vertex, a fragment and an optional geometry source.
//
// A Shader is made with its sources (on any thread, no GL call) and compiled once on the main
// thread with the GL context current. Linking caches the location of every vocabulary uniform
// (UniformLocations) and records every active uniform of the program by name.
//
// A shader whose stage fails to compile or whose program fails to link is absent: its program is 0,
// every cached location is -1 and its active-uniform map is empty, so nothing draws with it. The GL
// info log is printed as a warning on standard error (never to the log file).
//
// A variant is the same sources built with some preprocessor definitions, so a pass can leave out at
// compile time what it knows on the CPU it does not need (a software rasteriser runs both sides of
// every branch). Variants are built on first request and live with the shader they came from.
//
// A shader may also carry the program's binary as the driver gave it where the program was already
// built (the compile guard's child, on the same driver): Compile then loads that binary and compiles
// from the sources only when the driver refuses it.
//
// Moved, never copied: a move takes the program, the sources, the active uniforms and the variants.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GlName.h"
#include "core/Matrix4.h"
#include "core/Vector.h"
#include "render/UniformLocations.h"

class DirectionalLight;
class PointLight;
class SpotLight;

// A linked program as glGetProgramBinary gives it.
struct ProgramBinary {
    std::uint32_t format = 0;
    std::vector<unsigned char> bytes;
};

struct ActiveUniform {
    std::uint32_t type = 0;    // as glGetActiveUniform reports it (GL_FLOAT, GL_SAMPLER_2D, ...)
    std::int32_t location = -1;
};

class Shader {
public:
    Shader() = default;
    Shader(std::optional<std::string> vertex, std::optional<std::string> fragment,
           std::optional<std::string> geometry = std::nullopt);

    // Hands the shader its program's binary (before Compile): Compile loads it in place of compiling.
    void SetBinary(ProgramBinary binary);

    // Compiles and links from the stored sources (or loads the binary handed over, when the driver
    // takes it), then releases them. Without a vertex or a fragment source it does nothing (and
    // keeps the sources); a second call finds no sources and does nothing.
    // `name` only labels the warnings of a failed build (a ".vert" path names each stage's file).
    // The driver works on RunOnCompileStack's stack.
    void Compile(const std::string& name = std::string());

    // Compiles one stage and attaches it to the program; false (with the log, at most
    // Limits::ShaderInfoLogBytes, as a warning) on failure. A source larger than
    // Limits::ShaderMaxSourceBytes (a final line end not counted: the reader adds one to every file)
    // never reaches the driver: false with its size as a warning.
    static bool AddStage(std::uint32_t program, const std::string& source, std::uint32_t kind, const std::string& name);
    // Links the program and fills the location table and the active-uniform map; false on failure.
    bool Link(const std::string& name);
    // Whether the binary was loaded (and the program linked from it) by the last Compile.
    bool BuiltFromBinary() const { return fromBinary_; }

    // Makes the program current; false (and nothing changed) for an absent shader.
    bool Use() const;

    // Light uploads to this shader's light uniforms; the program must be current.
    // The four "directionalLight." uniforms from `light`, whose direction (and lastAngles) are
    // brought up to date from its angles first.
    void SetDirectionalLight(DirectionalLight& light) const;
    // "pointLightCount" := min(count, list size, Limits::ShaderPointLights), then each of those
    // lights. A light's shadow map is bound on unit Limits::OmniShadowFirstUnit + slot and its
    // "shadowID" is its slot only when that slot has a map in OmniShadowMapPool and a sampler in
    // "shadowTexture[]"; otherwise "shadowID" is -1 and nothing is bound.
    void SetPointLights(std::vector<std::shared_ptr<PointLight>> lights, std::size_t count) const;
    // The same for "spotLightCount" (at most Limits::ShaderSpotLights) and the spot lights.
    void SetSpotLights(std::vector<std::shared_ptr<SpotLight>> lights, std::size_t count) const;

    std::uint32_t Program() const { return program_; }
    // A number no other link of any program shares (0 before the first successful link): what was
    // looked up in a program stays valid while its serial does.
    std::uint64_t Serial() const { return serial_; }
    const UniformLocations& Uniforms() const { return uniforms_; }
    const std::map<std::string, ActiveUniform>& ActiveUniforms() const { return active_; }
    const ActiveUniform* FindActive(const std::string& name) const;
    // The program built from this shader's sources with `defines` (lines such as "#define X\n")
    // placed after each stage's #version line: built on the first request, kept with this shader.
    // This shader itself for empty `defines`; null when it was not compiled or the variant does
    // not build (its warning is printed once).
    const Shader* Variant(const std::string& defines) const;

    bool HasSources() const { return sources_ && (sources_->vertex || sources_->fragment || sources_->geometry); }
    bool HasGeometrySource() const { return sources_ && sources_->geometry.has_value(); }

private:
    // Compile's work with the driver, from compiled_.
    void Build(const std::string& name);
    // Loads the binary into a fresh program; false (no program) when the driver refuses it.
    bool LoadBinary(const ProgramBinary& binary);
    // Of a linked program: the location table, the link's serial and the active-uniform map.
    void TakeLinked();
    // Deletes the program (if any) and forgets its locations and active uniforms.
    void DropProgram();

    struct Sources {
        std::optional<std::string> vertex, fragment, geometry;
        std::optional<ProgramBinary> binary;
    };

    UniformLocations uniforms_;
    std::unique_ptr<Sources> sources_;  // null once compiled
    std::unique_ptr<const Sources> compiled_;  // what Compile built from, for the variants
    mutable std::map<std::string, std::unique_ptr<Shader>> variants_;
    std::map<std::string, ActiveUniform> active_;
    GlProgram program_;
    std::uint64_t serial_ = 0;
    bool fromBinary_ = false;
};

// Runs `work` (GL calls of the current context) on a thread of its own whose stack holds
// Limits::ShaderCompileStackBytes: the driver's compiler recurses once per level of a shader's
// nesting, and a game shader is built here from its sources only once the compile guard built it on
// a smaller stack (Limits::ShaderGuardStackBytes), whatever the stack of the thread that loads it. The calling thread's context is made current there for
// the work and current here again after it; the caller waits. Exceptions of the work are rethrown
// here; std::system_error when no thread can be made. Without a current context the work runs here.
void RunOnCompileStack(const std::function<void()>& work);

// Names in the messages about shaders: "vertex", "geometry" or "fragment"; `shader "<name>"`; and
// the label of one stage: its own file when the shader is named by its ".vert" ("a/b.vert" and a
// fragment stage: `shader "a/b.frag"`).
const char* ShaderStageName(std::uint32_t kind);
std::string ShaderLabel(const std::string& name);
std::string ShaderStageLabel(const std::string& name, std::uint32_t kind);

// Guarded uploads to the current program: nothing happens when any component is not uploadable
// (zero or a normal float). Location -1 is ignored by GL.
void SetUniformMat4Checked(std::int32_t location, const Matrix4& matrix);
void SetUniformVec4Checked(std::int32_t location, const Vector4& v);
void SetUniformVec3Checked(std::int32_t location, const Vector3& v);
void SetUniformVec2Checked(std::int32_t location, const Vector2& v);
void SetUniformFloatChecked(std::int32_t location, float v);
