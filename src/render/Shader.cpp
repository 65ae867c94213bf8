/*
 * Turns stored stage sources into a linked GL program, or leaves the shader without one. Compile
 * sets the sources aside for later variants, tries a supplied binary first and otherwise has Build
 * run on a thread with a large stack; either way a successful link goes through TakeLinked, which
 * fills the uniform tables and numbers the link. A failed Build goes through DropProgram, so a
 * zero program_ is what Use and Variant test for. The context has to be current for Compile and
 * for a variant's first request.
 */
#include "render/Shader.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <pthread.h>

#include <exception>
#include <functional>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "core/Limits.h"
#include "core/Log.h"
#include "render/Uploadable.h"

namespace {

// `source` with `defines` after its #version line (in front of it when it has none).
std::string WithDefines(const std::string& source, const std::string& defines) {
    // GLSL lets only comments and white space stand before #version, so the definitions cannot
    // simply go first. With "#define X\n", the source "#version 330\nvoid main(){}" becomes
    // "#version 330\n#define X\nvoid main(){}"; anything ahead of #version stays where it was.
    const std::size_t version = source.find("#version");
    if (version == std::string::npos) return defines + source;
    const std::size_t lineEnd = source.find('\n', version);
    // A #version line that ends the source without a line end gets one, or the first definition
    // would run into the directive.
    if (lineEnd == std::string::npos) return source + "\n" + defines;
    return source.substr(0, lineEnd + 1) + defines + source.substr(lineEnd + 1);
}

// An absent stage stays absent, so a variant has a geometry stage exactly when its parent has one.
std::optional<std::string> StageWithDefines(const std::optional<std::string>& source, const std::string& defines) {
    if (!source) return std::nullopt;
    return WithDefines(*source, defines);
}

} // namespace

const char* ShaderStageName(std::uint32_t kind) {
    switch (kind) {
    case GL_VERTEX_SHADER: return "vertex";
    case GL_GEOMETRY_SHADER: return "geometry";
    case GL_FRAGMENT_SHADER: return "fragment";
    default: return "unknown";
    }
}

namespace {

const char* ShaderStageExtension(std::uint32_t kind) {
    switch (kind) {
    case GL_VERTEX_SHADER: return ".vert";
    case GL_GEOMETRY_SHADER: return ".geom";
    default: return ".frag";
    }
}

} // namespace

std::string ShaderLabel(const std::string& name) { return name.empty() ? std::string("shader") : "shader \"" + name + "\""; }

std::string ShaderStageLabel(const std::string& name, std::uint32_t kind) {
    const std::string vert = ".vert";
    // The size test comes first so that the subtraction cannot wrap for short names, and it is
    // strict so that a bare ".vert" is kept whole. A name without the ending, such as a variant's,
    // labels all its stages alike.
    if (name.size() > vert.size() && name.compare(name.size() - vert.size(), vert.size(), vert) == 0)
        return ShaderLabel(name.substr(0, name.size() - vert.size()) + ShaderStageExtension(kind));
    return ShaderLabel(name);
}

Shader::Shader(std::optional<std::string> vertex, std::optional<std::string> fragment,
               std::optional<std::string> geometry)
    : sources_(new Sources{std::move(vertex), std::move(fragment), std::move(geometry)}) {}

// Leaves compiled_ and variants_ alone; only what belongs to the link goes, and serial 0 marks
// lookups made in the old program as out of date.
void Shader::DropProgram() {
    program_.Reset();
    serial_ = 0;
    uniforms_.Clear();
    active_.clear();
}


void RunOnCompileStack(const std::function<void()>& work) {
    GLFWwindow* const context = glfwGetCurrentContext();
    if (!context) {
        work();  // no context of the window library to hand over: nothing here can reach a driver
        return;
    }
    // Lives on the caller's stack, which is enough because the caller joins the thread before it
    // returns or throws.
    struct Job {
        GLFWwindow* context;
        const std::function<void()>* work;
        std::exception_ptr error;
    } job{context, &work, nullptr};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, Limits::ShaderCompileStackBytes);
    // A context can be current on one thread at a time, so the caller lets go of it before the new
    // thread exists and can ask for it.
    glfwMakeContextCurrent(nullptr);
    pthread_t thread;
    const int made = pthread_create(
        &thread, &attributes,
        [](void* data) -> void* {
            Job& job = *static_cast<Job*>(data);
            glfwMakeContextCurrent(job.context);
            try {
                (*job.work)();
            } catch (...) {
                // An exception that left the thread's start function would end the process, so it
                // is carried to the caller in the job and rethrown after the join.
                job.error = std::current_exception();
            }
            // The caller can take the context back after the join only if this thread has released
            // it.
            glfwMakeContextCurrent(nullptr);
            return nullptr;
        },
        &job);
    pthread_attr_destroy(&attributes);
    if (made == 0) pthread_join(thread, nullptr);
    // Comes before both throws, so the caller has its context again on failure too. pthread_create
    // returns its error number instead of setting errno, hence `made` in the exception.
    glfwMakeContextCurrent(context);
    if (made != 0) throw std::system_error(made, std::generic_category(), "no thread for the shader compiler");
    if (job.error) std::rethrow_exception(job.error);
}

// The binary does not replace the sources: Compile returns early without a vertex and a fragment
// source, even when a binary is waiting.
void Shader::SetBinary(ProgramBinary binary) {
    if (!sources_) sources_ = std::make_unique<Sources>();
    sources_->binary = std::move(binary);
}

void Shader::Compile(const std::string& name) {
    if (!sources_ || !sources_->vertex || !sources_->fragment) return;
    // Taken out before the sources move to compiled_, which lives as long as the shader and would
    // otherwise hold on to the binary's bytes.
    std::optional<ProgramBinary> binary = std::move(sources_->binary);
    sources_->binary.reset();
    compiled_ = std::make_unique<const Sources>(std::move(*sources_));
    sources_.reset();
    variants_.clear();
    fromBinary_ = false;
    // A binary the driver takes is the program, linked: no compile, no stack of its own needed.
    if (binary && LoadBinary(*binary)) {
        TakeLinked();
        fromBinary_ = true;
        return;
    }
    // A refused binary can leave an unlinked program behind; it is dropped here, before the
    // context moves to the other thread.
    DropProgram();
    try {
        RunOnCompileStack([&] { Build(name); });
    } catch (const std::system_error& e) {
        // A thread that cannot be made ends like a failed build: a warning and no program.
        // Exceptions of other types go on to the caller.
        Debug::Warn(ShaderLabel(name) + ": not compiled: " + e.what());
        DropProgram();
    }
}

void Shader::Build(const std::string& name) {
    const Sources& sources = *compiled_;
    program_ = GlProgram::Make();
    bool ok = program_ != 0;
    if (!ok) Debug::Warn(ShaderLabel(name) + ": glCreateProgram gave no program");
    GLuint stages[3] = {};
    int stageCount = 0;
    // Once a stage has failed the later ones are skipped, so a build warns about its first failure
    // only, yet still reaches the cleanup below.
    const auto add = [&](const std::string& source, GLenum kind) {
        if (!ok) return;
        ok = AddStage(program_, source, kind, name);
    };
    add(*sources.vertex, GL_VERTEX_SHADER);
    if (sources.geometry) add(*sources.geometry, GL_GEOMETRY_SHADER);
    add(*sources.fragment, GL_FRAGMENT_SHADER);
    if (ok) ok = Link(name);
    if (program_ != 0) {
        // The stage objects are no longer needed once the program is linked (or given up).
        GLint attached = 0;
        glGetProgramiv(program_, GL_ATTACHED_SHADERS, &attached);
        // GL is asked what is attached, since a failure may have left fewer than three stages. A
        // stage that did not compile is not among them: AddStage deleted it. Detaching matters
        // because GL keeps a deleted shader alive while it is attached.
        glGetAttachedShaders(program_, 3, nullptr, stages);
        stageCount = attached < 3 ? attached : 3;
        for (int i = 0; i < stageCount; ++i) {
            glDetachShader(program_, stages[i]);
            glDeleteShader(stages[i]);
        }
    }
    if (!ok) DropProgram();
}

const Shader* Shader::Variant(const std::string& defines) const {
    if (defines.empty()) return program_ != 0 ? this : nullptr;
    // compiled_ holds the text even when the program came from a binary, so such a shader can
    // still have variants.
    if (!compiled_ || program_ == 0) return nullptr;
    // The key is the exact text: the same definitions in another order make a second variant. A
    // variant that failed keeps its entry too, so asking again costs a lookup and not another
    // compile.
    std::unique_ptr<Shader>& variant = variants_[defines];
    if (!variant) {
        variant = std::make_unique<Shader>(StageWithDefines(compiled_->vertex, defines),
                                           StageWithDefines(compiled_->fragment, defines),
                                           StageWithDefines(compiled_->geometry, defines));
        variant->Compile("variant " + defines);
    }
    return variant->Program() != 0 ? variant.get() : nullptr;
}

bool Shader::LoadBinary(const ProgramBinary& binary) {
    program_ = GlProgram::Make();
    // On every false return program_ may still hold an unlinked program, which Compile drops.
    if (program_ == 0 || binary.bytes.empty()) return false;
    glProgramBinary(program_, binary.format, binary.bytes.data(), static_cast<GLsizei>(binary.bytes.size()));
    GLint linked = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) return true;
    glGetError();  // a format the driver does not know is an error of the call; the sources serve
    return false;
}

bool Shader::AddStage(GLuint program, const std::string& source, GLenum kind, const std::string& name) {
    // The file's bytes: the line end the reader adds to every file is not counted.
    const std::size_t bytes = source.size() - (!source.empty() && source.back() == '\n' ? 1 : 0);
    if (bytes > Limits::ShaderMaxSourceBytes) {
        Debug::Warn(ShaderStageLabel(name, kind) + ": " + ShaderStageName(kind) + " stage refused before compiling: " +
                    std::to_string(bytes) + " bytes, more than " + std::to_string(Limits::ShaderMaxSourceBytes));
        return false;
    }
    const GLuint stage = glCreateShader(kind);
    if (stage == 0) return false;
    const char* text = source.c_str();
    // The length is passed explicitly and includes the final line end that the size check above
    // leaves out; a source one byte over the limit passes if that byte is the line end.
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(stage, 1, &text, &length);
    glCompileShader(stage);
    GLint status = GL_FALSE;
    glGetShaderiv(stage, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        char log[Limits::ShaderInfoLogBytes] = {};
        // GL cuts the log to the buffer, terminator included; the zeroed array reads as empty text
        // if there is no log.
        glGetShaderInfoLog(stage, sizeof log, nullptr, log);
        Debug::Warn(ShaderStageLabel(name, kind) + ": " + ShaderStageName(kind) + " stage does not compile: " + log);
        glDeleteShader(stage);
        return false;
    }
    // From here the stage object is Build's to detach and delete.
    glAttachShader(program, stage);
    return true;
}

bool Shader::Link(const std::string& name) {
    glLinkProgram(program_);
    GLint status = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        char log[Limits::ShaderInfoLogBytes] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        Debug::Warn(ShaderLabel(name) + ": program does not link: " + log);
        return false;
    }
    TakeLinked();
    return true;
}

void Shader::TakeLinked() {
    uniforms_.Fill(program_);
    static std::uint64_t links = 0;  // one compile at a time (see RunOnCompileStack)
    // Counting up before the assignment makes the first serial 1 and leaves 0 to mean "not
    // linked".
    serial_ = ++links;

    GLint maxLength = 0, count = 0;
    glGetProgramiv(program_, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    glGetProgramiv(program_, GL_ACTIVE_UNIFORMS, &count);
    // The reported maximum counts the terminator; a program without uniforms reports 0 and still
    // gets a buffer of one byte.
    std::vector<char> buffer(static_cast<std::size_t>(maxLength > 0 ? maxLength : 1));
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program_, static_cast<GLuint>(i), static_cast<GLsizei>(buffer.size()), &length, &size, &type,
                           buffer.data());
        std::string uniformName(buffer.data(), static_cast<std::size_t>(length));
        // An array of a basic type is listed once, under its first element ("a[0]"), and that is
        // the spelling FindActive needs. Members of a uniform block get location -1.
        const GLint location = glGetUniformLocation(program_, uniformName.c_str());
        active_.emplace(std::move(uniformName), ActiveUniform{type, location});
    }
}

bool Shader::Use() const {
    if (program_ == 0) return false;
    glUseProgram(program_);
    return true;
}

// The result points into active_, so it must not be kept past the next DropProgram or the shader's
// end.
const ActiveUniform* Shader::FindActive(const std::string& name) const {
    const auto it = active_.find(name);
    return it == active_.end() ? nullptr : &it->second;
}

void SetUniformMat4Checked(GLint location, const Matrix4& matrix) {
    // GL_FALSE means no transpose: matrix.m has to be in column-major order. A skipped upload
    // leaves the uniform's previous value in place, here and in the functions below.
    if (IsUploadable(matrix)) glUniformMatrix4fv(location, 1, GL_FALSE, matrix.m);
}

void SetUniformVec4Checked(GLint location, const Vector4& v) {
    if (IsUploadable(v)) glUniform4f(location, v.x, v.y, v.z, v.w);
}

void SetUniformVec3Checked(GLint location, const Vector3& v) {
    if (IsUploadable(v)) glUniform3f(location, v.x, v.y, v.z);
}

void SetUniformVec2Checked(GLint location, const Vector2& v) {
    if (IsUploadable(v)) glUniform2f(location, v.x, v.y);
}

void SetUniformFloatChecked(GLint location, float v) {
    if (IsUploadable(v)) glUniform1f(location, v);
}
