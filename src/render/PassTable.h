#pragma once
// A frame pass as data, in the way of a view table: the target a pass draws into with its viewport,
// what it clears and to which colour, the engine shader it draws with, the textures it reads (each a
// sampler, a texture unit and a source), the uniforms it sets to fixed values, and the function that
// draws. The frame driver runs a table of them in order (FramePasses.h). Main thread, GL context
// current.
//
// Adding a full-screen pass, switched by a flag or not: the README's recipe.
#include <GL/glew.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "assets/AssetPointer.h"
#include "assets/Texture.h"
#include "render/EngineShaders.h"
#include "render/FrameFacts.h"
#include "render/FrameTargets.h"
#include "render/PassLocations.h"

struct ClearColour {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};
inline constexpr ClearColour OpaqueBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr ClearColour TransparentBlack{0.0f, 0.0f, 0.0f, 0.0f};

// What a pass clears when its target is opened.
enum class PassClear : std::uint8_t { Nothing, Colour, ColourAndDepth };

// When a row runs; a row without one always does.
using PassCondition = bool (*)();

// Where an input's texture comes from: output n of a frame target, the chain's current image (the
// output 0 of the last row run this frame that passes its image on: FramePass::passesImageOn), a
// texture asset behind a handle that lives for the run, the cleared image (an image no pass draws:
// FrameTargetSet::clearedImage), or nothing (texture 0 bound on the unit). A source with a condition
// binds its texture only while the condition holds, and texture 0 otherwise. Each is resolved when
// the row binds its inputs.
struct TextureSource {
    enum class Kind : std::uint8_t { Nothing, Target, Current, Asset, Cleared };
    Kind kind = Kind::Nothing;
    FrameTarget target = FrameTarget::Count;
    int output = 0;
    const Corvath::AssetPointer<Texture>* asset = nullptr;
    PassCondition onlyWhile = nullptr;
};
inline TextureSource Output(FrameTarget target, int n = 0) { return {TextureSource::Kind::Target, target, n, nullptr}; }
inline TextureSource CurrentImage() { return {TextureSource::Kind::Current, FrameTarget::Count, 0, nullptr}; }
inline TextureSource AssetTexture(const Corvath::AssetPointer<Texture>* handle) {
    return {TextureSource::Kind::Asset, FrameTarget::Count, 0, handle};
}
inline TextureSource ClearedImage() { return {TextureSource::Kind::Cleared, FrameTarget::Count, 0, nullptr}; }
inline TextureSource NoTexture() { return {}; }
// `source` while `condition` holds, nothing otherwise.
inline TextureSource OnlyWhile(PassCondition condition, TextureSource source) {
    source.onlyWhile = condition;
    return source;
}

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
    std::uint32_t texelUnits = 0;  // the units the build reads through the nearest sampler (PassBuild)
    PassLocations* cache = nullptr;  // the row's builds (UseRowBuild)
};
using PassDraw = void (*)(const PassContext&);

// One build of a row's shader: its definitions (Shader::Variant; empty: the shader as written) and
// the texture units it reads texel by texel, each at this pixel's own texel of an image the size of
// the target (bit n: unit n). While the row draws, those units sample through a nearest-filter
// sampler (FrameTargets.texelSampler), the cheapest read a software rasteriser offers; the
// textures keep their own filtering for every other pass.
struct PassBuild {
    std::string defines;
    std::uint32_t texelUnits = 0;
    // The outputs it writes as the row's clear colour (bit n: output n): their writes are masked off
    // while the row draws, so they keep that colour without being written pixel by pixel.
    std::uint8_t clearedOutputs = 0;
};
// The builds a row can draw with and which one this frame's facts ask for (an index into them).
// Without builds a row draws with its shader as written; without a choice, with build 0.
//
// A frame in play makes no build but the general one (PassLocations::madeOnly): a row whose chosen
// build is not made yet (by a map's preparation, PrepareFramesForMap, or the loading screen's)
// draws with its general build, which leaves nothing out (every image read, every light looped
// over as uploaded) and so draws what any other build of the row draws, within the rounding of its
// reads.
struct PassBuilds {
    int count = 0;
    std::function<PassBuild(int)> build;  // build i, for 0 <= i < count
    int (*choose)(const FrameFacts&) = nullptr;
    int general = 0;  // the general build's index
};
// Bit n set for each unit n.
inline std::uint32_t Units(std::initializer_list<int> units) {
    std::uint32_t mask = 0;
    for (const int unit : units) mask |= 1u << unit;
    return mask;
}

// GL state a pass sets when its target is opened.
enum PassState : std::uint8_t {
    NoBlending = 1,  // blending off, blend function (GL_ONE, GL_ZERO)
    DepthTest = 2,   // depth test on
};

inline constexpr EngineShader NoShader = EngineShader::Count;

// A row of the frame's pass table, built by name: FramePass(name, target, draw) holds the defaults
// below, and each setter sets the one value it names and returns the row, e.g.
//     FramePass("Downsample", FrameTarget::Bloom0, DrawScreenQuad)
//         .ViewportDivisor(BloomDivisor)
//         .DrawsWith(EngineShader::framebuffers_downsample)
//         .Reads({{"lBlurThreshold", 1, Output(FrameTarget::Lighting, 2)}})
struct FramePass {
    const char* name;    // what the pass record notes when the row draws
    FrameTarget target;  // a frame target, Screen, CurrentPanel, or ShadowMaps (the pass opens its own)
    int viewportDivisor = 1;  // viewport = framebuffer size / divisor (integer division)
    PassClear clear = PassClear::ColourAndDepth;
    ClearColour clearColour = OpaqueBlack;  // the colour the target is cleared to
    PassCondition clearColourWhile = nullptr;  // while it does not hold, the target is cleared to OpaqueBlack
    // Made current after the opening; NoShader for passes that choose their own.
    EngineShader shader = NoShader;
    std::vector<PassInput> inputs;
    std::vector<PassValue> values;
    PassDraw draw;
    PassCondition when = nullptr;  // when the row runs; a row without one always does
    std::uint8_t state = 0;        // PassState flags
    // The draw touches only the lower-left (viewport size / drawDivisor) of the target (a scissor
    // set after the clears): the rest keeps its clear colour and costs nothing. 1: the whole viewport.
    int drawDivisor = 1;
    PassBuilds builds;  // none: the shader as written
    // Whether the row can run while the map loaded is played: its builds are warmed when a map loads
    // (WarmPass). A row without one can.
    PassCondition mayRun = nullptr;
    // How the row's builds are warmed: its draw function when the row binds more than its inputs
    // before drawing (so the driver sees the state of a real frame); it must change nothing but GL
    // state and uniforms. Without one, the full-screen quad.
    PassDraw warmDraw = nullptr;
    // Whether the row's target (its output 0) becomes the chain's current image once the row has
    // run, for the rows after it that read CurrentImage(). A row that does not run leaves the
    // current image as it was, so the rows after a row switched off read the image before it.
    bool passesImageOn = false;

    FramePass(const char* passName, FrameTarget passTarget, PassDraw drawFunction)
        : name(passName), target(passTarget), draw(drawFunction) {}

    FramePass& ViewportDivisor(int divisor) { return Set(&FramePass::viewportDivisor, divisor); }
    FramePass& Clears(PassClear what) { return Set(&FramePass::clear, what); }
    FramePass& ClearTo(ClearColour colour) { return Set(&FramePass::clearColour, colour); }
    FramePass& ClearTo(ClearColour colour, PassCondition onlyWhile) {
        clearColourWhile = onlyWhile;
        return ClearTo(colour);
    }
    FramePass& DrawsWith(EngineShader id) { return Set(&FramePass::shader, id); }
    FramePass& Reads(std::vector<PassInput> list) { return Set(&FramePass::inputs, std::move(list)); }
    FramePass& Sets(std::vector<PassValue> list) { return Set(&FramePass::values, std::move(list)); }
    FramePass& RunsWhen(PassCondition condition) { return Set(&FramePass::when, condition); }
    FramePass& State(std::uint8_t flags) { return Set(&FramePass::state, flags); }
    FramePass& DrawDivisor(int divisor) { return Set(&FramePass::drawDivisor, divisor); }
    FramePass& Builds(PassBuilds choice) { return Set(&FramePass::builds, std::move(choice)); }
    FramePass& MayRunWhen(PassCondition condition) { return Set(&FramePass::mayRun, condition); }
    FramePass& WarmsWith(PassDraw warm) { return Set(&FramePass::warmDraw, warm); }
    FramePass& PassesImageOn() { return Set(&FramePass::passesImageOn, true); }

private:
    template <typename Field>
    FramePass& Set(Field FramePass::*field, Field value) {
        this->*field = std::move(value);
        return *this;
    }
};

// The framebuffer a row draws into (0 for Screen).
GLuint PassFramebuffer(FrameTarget target);
// Binds the framebuffer, applies the state flags, sets the viewport to (0, 0, w, h), the clear
// colour, and clears.
void OpenPassTarget(GLuint framebuffer, int w, int h, PassClear clear, const ClearColour& colour,
                    std::uint8_t state = 0);
// The texture behind a source as it stands (0 for nothing, an empty handle, a condition that does not
// hold, or no current image yet).
GLuint SourceTexture(const TextureSource& source);
// The colour the row clears its target to as the frame stands.
ClearColour PassClearColour(const FramePass& pass);

// The build of its shader a row draws with under `facts` (an index into its builds; 0 without).
int PassBuildIndex(const FramePass& pass, const FrameFacts& facts);
// The program of the row's build `index` as `cache` keeps it (made on first request, not made
// current), or null when the row names no shader or the build does not compile.
const Shader* RowBuild(const FramePass& pass, PassLocations& cache, int index);
// Whether `cache` holds the row's build `index` made (for the link of the row's shader it holds).
bool RowBuildMade(const FramePass& pass, const PassLocations& cache, int index);
// The build a frame draws with where it asks for build `index`: that build once it is made or
// while the cache lets frames make builds (PassLocations::madeOnly), the row's general build
// otherwise.
int DrawnBuild(const FramePass& pass, const PassLocations& cache, int index);

// Makes build `index` of the context's row (DrawnBuild: maybe the general build while it is not made)
// current with the row's inputs bound and values set in it, found once per link of the row's shader
// and kept with the row's own builds: for a draw function that draws part of its target with another
// build of its shader. Null (the current program left as it was) when the build does not compile or
// the context has no cache.
const Shader* UseRowBuild(const PassContext& context, int index);

// Runs one row: opens its target (unless it opens its own), makes its build current, binds its
// inputs (the build's texel units through the nearest sampler, until the full-screen quad is drawn)
// and sets its values, then calls its draw function, inside its scissor when it has one and with the
// build's cleared outputs masked off. The build is the one `facts` choose, or the row's general
// build while that one is not made and the cache holds frames to builds made (DrawnBuild); each
// build's program and
// uniform locations are found once per link of the row's shader and kept in `cache`. The row's
// condition is not tested here.
void RunPass(const FramePass& pass, PassLocations& cache, const FrameFacts& facts);

// Builds the row's programs for every set of facts in `facts` that `cache` does not hold yet, and
// draws each once into the row's target (with its warm draw, or the full-screen quad), with its
// inputs bound, its cleared outputs masked off as in a frame and nothing cleared, through an empty
// scissor: the driver prepares what it needs to
// draw with the program and no pixel changes. No pass is noted. At most `limit` builds are made;
// the number made.
int WarmPass(const FramePass& pass, PassLocations& cache, const std::vector<FrameFacts>& facts, int limit);

// A draw function for full-screen passes: notes the pass and draws the full-screen quad, when the
// row's shader is usable; then the texel units go back to their textures' own filtering, so what a
// draw function draws after the quad (widgets with material textures on those units) samples as
// usual.
void DrawScreenQuad(const PassContext& context);
