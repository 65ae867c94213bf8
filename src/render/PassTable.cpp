/*
 * Runs the rows of the pass table and keeps their shader builds. RunPass opens the row's target,
 * picks a build from the frame's facts, binds inputs and values, then calls the row's draw
 * function. Builds are made lazily in the row's PassLocations cache and dropped when the base
 * shader is linked again; WarmPass fills the same cache ahead of time. GL state set for one row,
 * such as scissor, output masks and texel samplers, has to be undone before the next row, because
 * clears and texture reads there would obey it.
 */
#include "render/PassTable.h"

#include <algorithm>

#include "core/Window.h"
#include "render/Panels.h"
#include "render/PassRecord.h"
#include "render/PostEffectTextures.h"
#include "render/Shader.h"

GLuint PassFramebuffer(FrameTarget target) {
    switch (target) {
    case FrameTarget::Screen: return 0;
    // The panel is looked up at each call, so a change to ScreenPanels.current takes effect the
    // next time a target is opened.
    case FrameTarget::CurrentPanel: return FrameTargets.At(FrameTarget::Panel0, WrittenPanel()).framebuffer;
    default: return FrameTargets[target].framebuffer;
    }
}

void OpenPassTarget(GLuint framebuffer, int w, int h, PassClear clear, const ClearColour& colour, std::uint8_t state) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // The flags only act when set: a row without NoBlending or DepthTest draws with whatever
    // blending and depth test state is already in force.
    if (state & NoBlending) {
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
    }
    if (state & DepthTest) glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, w, h);
    if (clear == PassClear::Nothing) return;
    glClearColor(colour.r, colour.g, colour.b, colour.a);
    // glClear ignores the viewport but obeys the scissor and the colour masks, so both must be
    // back to normal when a target is opened.
    glClear(clear == PassClear::Colour ? GL_COLOR_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

GLuint SourceTexture(const TextureSource& source) {
    if (source.onlyWhile != nullptr && !source.onlyWhile()) return 0;
    switch (source.kind) {
    case TextureSource::Kind::Target: return FrameTargets.Texture(source.target, source.output);
    case TextureSource::Kind::Current:
        // FrameTarget::Count stands for "no image yet" and must not be used to look up a target.
        return FrameTargets.currentImage < FrameTarget::Count ? FrameTargets.Texture(FrameTargets.currentImage) : 0;
    case TextureSource::Kind::Asset: return TextureName(*source.asset);
    case TextureSource::Kind::Cleared: return FrameTargets.clearedImage;
    case TextureSource::Kind::Nothing: break;
    }
    return 0;
}

ClearColour PassClearColour(const FramePass& pass) {
    return pass.clearColourWhile == nullptr || pass.clearColourWhile() ? pass.clearColour : OpaqueBlack;
}

namespace {

// The row's sampler and value locations in `shader`.
std::vector<std::int32_t> LocationsIn(const FramePass& pass, const Shader& shader) {
    std::vector<std::int32_t> at;
    const GLuint program = shader.Program();
    for (const PassInput& input : pass.inputs) at.push_back(glGetUniformLocation(program, input.sampler));
    for (const PassValue& value : pass.values) at.push_back(glGetUniformLocation(program, value.uniform));
    return at;
}

// The row's build `index` as `cache` holds it, made on first request (with its locations). The
// builds are dropped when the row's shader was linked again.
const PassLocations::Build& CachedBuild(const FramePass& pass, const Shader& base, int index, PassLocations& cache) {
    if (cache.shaderSerial != base.Serial()) {
        cache.shaderSerial = base.Serial();
        // A row without builds still needs one slot for its shader as written, hence at least 1.
        cache.builds.assign(static_cast<std::size_t>(std::max(pass.builds.count, 1)), PassLocations::Build{});
    }
    PassLocations::Build& build = cache.builds[static_cast<std::size_t>(index)];
    if (!build.made) {
        // Set before the build is attempted, so one that does not compile is remembered as null
        // and not tried again on every frame, only after the next link.
        build.made = true;
        if (pass.builds.count == 0) {
            build.shader = &base;
        } else {
            const PassBuild made = pass.builds.build(index);
            build.shader = base.Variant(made.defines);
            build.texelUnits = made.texelUnits;
            build.clearedOutputs = made.clearedOutputs;
        }
        if (build.shader != nullptr) build.at = LocationsIn(pass, *build.shader);
    }
    return build;
}

// Binds the row's inputs (the texel units through the nearest sampler) and sets its values.
void BindInputsAndValues(const FramePass& pass, const std::vector<std::int32_t>& at, std::uint32_t texelUnits) {
    std::size_t i = 0;
    for (const PassInput& input : pass.inputs) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(input.unit));
        glBindTexture(GL_TEXTURE_2D, SourceTexture(input.source));
        // A sampler object overrides the filtering of any texture on its unit, and stays until
        // UnbindTexelSampler removes it.
        if (texelUnits & (1u << input.unit)) glBindSampler(static_cast<GLuint>(input.unit), FrameTargets.texelSampler);
        glUniform1i(at[i++], input.unit);
    }
    for (const PassValue& value : pass.values) {
        if (value.isInt)
            glUniform1i(at[i++], static_cast<GLint>(value.value));
        else
            glUniform1f(at[i++], value.value);
    }
}

// Makes the row's build `index` current with the row's inputs bound and values set in it; the build
// as `cache` holds it (without a program, and nothing made current, when it does not compile).
const PassLocations::Build& UseBuild(const FramePass& pass, const Shader& base, int index, PassLocations& cache) {
    const PassLocations::Build& build = CachedBuild(pass, base, index, cache);
    if (build.shader != nullptr) {
        build.shader->Use();
        BindInputsAndValues(pass, build.at, build.texelUnits);
    }
    return build;
}

// The row's shader as written, or null when the row names none or it is not compiled.
const Shader* RowShader(const FramePass& pass) {
    return pass.shader != NoShader ? EngineShaders.Usable(pass.shader) : nullptr;
}

// Writes to the outputs in `outputs` (bit n: output n) masked off, or back on.
void MaskOutputs(std::uint8_t outputs, bool masked) {
    const GLboolean write = masked ? GL_FALSE : GL_TRUE;
    for (GLuint output = 0; outputs != 0; ++output, outputs >>= 1)
        if (outputs & 1u) glColorMaski(output, write, write, write, write);
}

// Units back to the textures' own filtering.
void UnbindTexelSampler(std::uint32_t texelUnits) {
    for (GLuint unit = 0; texelUnits != 0; ++unit, texelUnits >>= 1)
        if (texelUnits & 1u) glBindSampler(unit, 0);
}

} // namespace

int PassBuildIndex(const FramePass& pass, const FrameFacts& facts) {
    return pass.builds.choose != nullptr ? pass.builds.choose(facts) : 0;
}

// The serial test makes builds from an earlier link count as not made, though the cache still
// holds them. A build that failed to compile does count as made.
bool RowBuildMade(const FramePass& pass, const PassLocations& cache, int index) {
    const Shader* base = RowShader(pass);
    return base != nullptr && cache.shaderSerial == base->Serial() && index >= 0 &&
           static_cast<std::size_t>(index) < cache.builds.size() && cache.builds[static_cast<std::size_t>(index)].made;
}

// With madeOnly set, general 0 and build 3 not made yet, asking for 3 gives 0. The general build
// itself may still be made during the frame, by CachedBuild.
int DrawnBuild(const FramePass& pass, const PassLocations& cache, int index) {
    return pass.builds.count == 0 || !cache.madeOnly || RowBuildMade(pass, cache, index) ? index : pass.builds.general;
}

const Shader* RowBuild(const FramePass& pass, PassLocations& cache, int index) {
    const Shader* base = RowShader(pass);
    return base != nullptr ? CachedBuild(pass, *base, index, cache).shader : nullptr;
}

const Shader* UseRowBuild(const PassContext& context, int index) {
    const Shader* base = RowShader(context.pass);
    if (base == nullptr || context.cache == nullptr) return nullptr;
    return UseBuild(context.pass, *base, DrawnBuild(context.pass, *context.cache, index), *context.cache).shader;
}

void RunPass(const FramePass& pass, PassLocations& cache, const FrameFacts& facts) {
    // Integer division: a 1920 x 1080 framebuffer with divisor 4 gives 480 x 270.
    const int w = FramebufferSize.width / pass.viewportDivisor, h = FramebufferSize.height / pass.viewportDivisor;
    if (pass.target != FrameTarget::ShadowMaps)
        OpenPassTarget(PassFramebuffer(pass.target), w, h, pass.clear, PassClearColour(pass), pass.state);
    const Shader* base = RowShader(pass);
    const Shader* shader = nullptr;
    std::uint32_t texelUnits = 0;
    std::uint8_t cleared = 0;
    if (base != nullptr) {
        const PassLocations::Build& build = UseBuild(pass, *base, DrawnBuild(pass, cache, PassBuildIndex(pass, facts)), cache);
        shader = build.shader;
        if (shader != nullptr) {
            texelUnits = build.texelUnits;
            cleared = build.clearedOutputs;
        }
    }
    const bool scissor = pass.drawDivisor > 1;
    // Set after the target was opened, so the clear covers all of it. With a 480 x 270 viewport
    // and drawDivisor 2, only the lower-left 240 x 135 is drawn.
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, w / pass.drawDivisor, h / pass.drawDivisor);
    }
    // Masked only after the clear: these outputs must first receive the clear colour they are
    // meant to keep.
    MaskOutputs(cleared, true);
    // Called even when the shader is null, so draw functions must handle that case.
    pass.draw(PassContext{pass, shader, texelUnits, &cache});
    MaskOutputs(cleared, false);
    if (scissor) glDisable(GL_SCISSOR_TEST);
    // Changed after the draw, so a row that reads CurrentImage() and passes its own image on still
    // reads the image before it.
    if (pass.passesImageOn) FrameTargets.currentImage = pass.target;
}

// Facts that choose the same build cost one build: with a limit of 2 and facts choosing 2, 2 and
// 5, it makes 2, skips the repeat, makes 5 and returns 2. Builds that fail to compile count
// towards the limit too.
int WarmPass(const FramePass& pass, PassLocations& cache, const std::vector<FrameFacts>& facts, int limit) {
    const Shader* base = RowShader(pass);
    if (base == nullptr || pass.target == FrameTarget::ShadowMaps) return 0;
    int made = 0;
    for (const FrameFacts& f : facts) {
        if (made >= limit) break;
        const int index = PassBuildIndex(pass, f);
        if (RowBuildMade(pass, cache, index)) continue;
        const PassLocations::Build& build = UseBuild(pass, *base, index, cache);
        ++made;
        if (build.shader == nullptr) continue;
        const int w = FramebufferSize.width / pass.viewportDivisor, h = FramebufferSize.height / pass.viewportDivisor;
        OpenPassTarget(PassFramebuffer(pass.target), w, h, PassClear::Nothing, pass.clearColour, pass.state);
        const std::uint32_t texelUnits = build.texelUnits;
        glEnable(GL_SCISSOR_TEST);
        // An empty scissor rejects every fragment, yet the draw call is still issued with the real
        // program, target and inputs.
        glScissor(0, 0, 0, 0);
        MaskOutputs(build.clearedOutputs, true);
        if (pass.warmDraw != nullptr) {
            const auto observer = std::move(PassObserver);
            // A moved-from std::function has unspecified contents, so it is emptied explicitly;
            // NotePass then stays silent during the warm draw.
            PassObserver = nullptr;
            pass.warmDraw(PassContext{pass, build.shader, texelUnits, &cache});
            PassObserver = observer;
        } else {
            // Draws the quad directly because DrawScreenQuad would note the pass.
            FrameTargets.screenQuad.Draw();
            UnbindTexelSampler(texelUnits);
        }
        MaskOutputs(build.clearedOutputs, false);
        glDisable(GL_SCISSOR_TEST);
    }
    return made;
}

void DrawScreenQuad(const PassContext& context) {
    if (context.shader == nullptr) return;
    // Noted before the draw, while the framebuffer, viewport and program it will use are current.
    NotePass(context.pass.name);
    FrameTargets.screenQuad.Draw();
    UnbindTexelSampler(context.texelUnits);
}
