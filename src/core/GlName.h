#pragma once
// Ownership of one OpenGL object name. A GlName holds one name of one kind (buffer, vertex array,
// texture, framebuffer, renderbuffer, program, sampler); 0 is "no object". It is moved, never copied: a move
// takes the name and leaves 0 behind, so a type made of GlNames gets correct default moves.
//
// Deleting happens on destruction, on Reset and when a name is moved over. It calls GL only when
// the name is not 0 and a GL context is current on the calling thread; without one (after the
// window closed, or in tests without GL) the name is forgotten, since GL has released it with its
// context.
//
// A GlName reads as its name wherever GL expects a GLuint.
#include <cstdint>
#include <utility>

// Whether an OpenGL context is current on the calling thread. Safe at any time, also before the
// window library starts and after it has shut down.
bool HasCurrentGlContext();

enum class GlKind { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer, Program, Sampler };

// One new object of the kind (glGen* / glCreateProgram), and the deletion of one.
std::uint32_t GlMakeName(GlKind kind);
void GlDeleteName(GlKind kind, std::uint32_t name);

template <GlKind Kind>
class GlName {
public:
    GlName() = default;
    // Takes ownership of an existing name.
    explicit GlName(std::uint32_t name) : name_(name) {}
    ~GlName() { Reset(); }
    GlName(GlName&& other) noexcept : name_(std::exchange(other.name_, 0u)) {}
    GlName& operator=(GlName&& other) noexcept {
        if (this != &other) {
            Reset();
            name_ = std::exchange(other.name_, 0u);
        }
        return *this;
    }
    GlName(const GlName&) = delete;
    GlName& operator=(const GlName&) = delete;

    // A new object of the kind (the old one deleted first). Main thread, context current.
    static GlName Make() { return GlName(GlMakeName(Kind)); }
    void Generate() { *this = Make(); }

    // Deletes the object (see above) and holds 0.
    void Reset() {
        if (name_ != 0 && HasCurrentGlContext()) GlDeleteName(Kind, name_);
        name_ = 0;
    }

    std::uint32_t Get() const { return name_; }
    operator std::uint32_t() const { return name_; }  // NOLINT(google-explicit-constructor)

private:
    std::uint32_t name_ = 0;
};

using GlBuffer = GlName<GlKind::Buffer>;
using GlVertexArray = GlName<GlKind::VertexArray>;
using GlTexture = GlName<GlKind::Texture>;
using GlFramebuffer = GlName<GlKind::Framebuffer>;
using GlRenderbuffer = GlName<GlKind::Renderbuffer>;
using GlProgram = GlName<GlKind::Program>;
using GlSampler = GlName<GlKind::Sampler>;
