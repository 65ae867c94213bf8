#pragma once
// A frame pass as data, in the way of a view table: the target a pass draws into with its viewport,
// what it clears and to which colour, the engine shader it draws with, the textures it reads (each a
// sampler, a texture unit and a source), the uniforms it sets to fixed values, and the function that
// draws. The frame driver runs a table of them in order (FramePasses.h). Main thread, GL context
// current.
//
// Adding a full-screen pass: a row in the table, an entry in the engine shader list, and a draw
// function (DrawScreenQuad when the row's inputs and values are all the shader needs).
#include <GL/glew.h>

#include <cstdint>
#include <vector>

#include "assets/AssetPointer.h"
#include "assets/Texture.h"
#include "render/EngineShaders.h"
#include "render/FrameTargets.h"
#include "render/PassLocations.h"

struct ClearColour {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};
inline constexpr ClearColour OpaqueBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr ClearColour TransparentBlack{0.0f, 0.0f, 0.0f, 0.0f};

// What a pass clears when its target is opened.
enum class PassClear : std::uint8_t { Nothing, Colour, ColourAndDepth };

// Where an input's texture comes from: output n of a frame target, a texture asset behind a handle
// that lives for the run, or nothing (texture 0 bound on the unit).
struct TextureSource {
    enum class Kind : std::uint8_t { Nothing, Target, Asset };
    Kind kind = Kind::Nothing;
    FrameTarget target = FrameTarget::Count;
    int output = 0;
    const Corvath::AssetPointer<Texture>* asset = nullptr;
};
inline TextureSource Output(FrameTarget target, int n = 0) { return {TextureSource::Kind::Target, target, n, nullptr}; }
inline TextureSource AssetTexture(const Corvath::AssetPointer<Texture>* handle) {
    return {TextureSource::Kind::Asset, FrameTarget::Count, 0, handle};
}
inline TextureSource NoTexture() { return {}; }

// A texture the pass reads: bound on `unit`, with the sampler uniform of that name set to the unit.
struct PassInput {
    const char* sampler;
    int unit;
    TextureSource source;
};

// A uniform the pass sets to the same value every frame (an int when `isInt`, else a float).
struct PassValue {
    const char* uniform;
    float value;
    bool isInt = false;
};
inline PassValue IntValue(const char* uniform, int value) { return {uniform, static_cast<float>(value), true}; }
inline PassValue FloatValue(const char* uniform, float value) { return {uniform, value, false}; }

struct FramePass;
class Shader;

// What a draw function is handed: its row, and the row's shader, current, or null when the row names
// none or its shader is not compiled.
struct PassContext {
    const FramePass& pass;
    const Shader* shader;
};
using PassDraw = void (*)(const PassContext&);
// When a row runs; a row without one always does.
using PassCondition = bool (*)();
// The variant of its shader a row draws with (Shader::Variant): the definitions, chosen from what the
// CPU knows this frame; a row without one draws with the shader as written.
using PassVariant = const char* (*)();

// GL state a pass sets when its target is opened.
enum PassState : std::uint8_t {
    NoBlending = 1,  // blending off, blend function (GL_ONE, GL_ZERO)
    DepthTest = 2,   // depth test on
};

inline constexpr EngineShader NoShader = EngineShader::Count;

struct FramePass {
    const char* name;        // what the pass record notes when the row draws
    FrameTarget target;      // a frame target, Screen, CurrentPanel, or ShadowMaps (the pass opens its own)
    int viewportDivisor;     // viewport = framebuffer size / divisor (integer division)
    PassClear clear;
    ClearColour clearColour;  // the colour the target is cleared to
    EngineShader shader;      // made current after the opening; NoShader for passes that choose their own
    std::vector<PassInput> inputs;
    std::vector<PassValue> values;
    PassDraw draw;
    PassCondition when = nullptr;
    std::uint8_t state = 0;  // PassState flags
    // The draw touches only the lower-left (viewport size / drawDivisor) of the target (a scissor
    // set after the clears): the rest keeps its clear colour and costs nothing. 1: the whole viewport.
    int drawDivisor = 1;
    PassVariant variant = nullptr;
};

// The framebuffer a row draws into (0 for Screen).
GLuint PassFramebuffer(FrameTarget target);
// Binds the framebuffer, applies the state flags, sets the viewport to (0, 0, w, h), the clear
// colour, and clears.
void OpenPassTarget(GLuint framebuffer, int w, int h, PassClear clear, const ClearColour& colour,
                    std::uint8_t state = 0);
// The texture behind a source (0 for nothing or an empty handle).
GLuint SourceTexture(const TextureSource& source);

// The program a row draws with: its shader's variant for this frame, or null when the row names no
// shader or it is not compiled.
const Shader* PassShader(const FramePass& pass);

// Runs one row: opens its target (unless it opens its own), makes its shader (the row's variant of
// it) current, binds its inputs and sets its values (resolving their locations once per program
// link into `cache`), then calls its draw function, inside its scissor when it has one. The row's
// condition is not tested here.
void RunPass(const FramePass& pass, PassLocations& cache);

// A draw function for full-screen passes: notes the pass and draws the full-screen quad, when the
// row's shader is usable.
void DrawScreenQuad(const PassContext& context);
