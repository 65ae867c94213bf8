#include "render/PassTable.h"

#include "core/Window.h"
#include "render/Panels.h"
#include "render/PassRecord.h"
#include "render/PostEffectTextures.h"
#include "render/Shader.h"

GLuint PassFramebuffer(FrameTarget target) {
    switch (target) {
    case FrameTarget::Screen: return 0;
    case FrameTarget::CurrentPanel: return FrameTargets.At(FrameTarget::Panel0, WrittenPanel()).framebuffer;
    default: return FrameTargets[target].framebuffer;
    }
}

void OpenPassTarget(GLuint framebuffer, int w, int h, PassClear clear, const ClearColour& colour, std::uint8_t state) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (state & NoBlending) {
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
    }
    if (state & DepthTest) glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, w, h);
    if (clear == PassClear::Nothing) return;
    glClearColor(colour.r, colour.g, colour.b, colour.a);
    glClear(clear == PassClear::Colour ? GL_COLOR_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

GLuint SourceTexture(const TextureSource& source) {
    switch (source.kind) {
    case TextureSource::Kind::Target: return FrameTargets.Texture(source.target, source.output);
    case TextureSource::Kind::Asset: return TextureName(*source.asset);
    case TextureSource::Kind::Nothing: break;
    }
    return 0;
}

namespace {

// The row's sampler and value locations in `shader`, looked up once per link of its program.
const std::vector<std::int32_t>& Locations(const FramePass& pass, const Shader& shader, PassLocations& cache) {
    if (cache.shaderSerial == shader.Serial()) return cache.at;
    cache.shaderSerial = shader.Serial();
    cache.at.clear();
    const GLuint program = shader.Program();
    for (const PassInput& input : pass.inputs) cache.at.push_back(glGetUniformLocation(program, input.sampler));
    for (const PassValue& value : pass.values) cache.at.push_back(glGetUniformLocation(program, value.uniform));
    return cache.at;
}

void BindInputsAndValues(const FramePass& pass, const Shader& shader, PassLocations& cache) {
    const std::vector<std::int32_t>& at = Locations(pass, shader, cache);
    std::size_t i = 0;
    for (const PassInput& input : pass.inputs) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(input.unit));
        glBindTexture(GL_TEXTURE_2D, SourceTexture(input.source));
        glUniform1i(at[i++], input.unit);
    }
    for (const PassValue& value : pass.values) {
        if (value.isInt)
            glUniform1i(at[i++], static_cast<GLint>(value.value));
        else
            glUniform1f(at[i++], value.value);
    }
}

} // namespace

const Shader* PassShader(const FramePass& pass) {
    const Shader* shader = pass.shader != NoShader ? EngineShaders.Usable(pass.shader) : nullptr;
    return shader != nullptr && pass.variant != nullptr ? shader->Variant(pass.variant()) : shader;
}

void RunPass(const FramePass& pass, PassLocations& cache) {
    const int w = FramebufferSize.width / pass.viewportDivisor, h = FramebufferSize.height / pass.viewportDivisor;
    if (pass.target != FrameTarget::ShadowMaps)
        OpenPassTarget(PassFramebuffer(pass.target), w, h, pass.clear, pass.clearColour, pass.state);
    const Shader* shader = PassShader(pass);
    if (shader != nullptr) {
        shader->Use();
        BindInputsAndValues(pass, *shader, cache);
    }
    const bool scissor = pass.drawDivisor > 1;
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, w / pass.drawDivisor, h / pass.drawDivisor);
    }
    pass.draw(PassContext{pass, shader});
    if (scissor) glDisable(GL_SCISSOR_TEST);
}

void DrawScreenQuad(const PassContext& context) {
    if (context.shader == nullptr) return;
    NotePass(context.pass.name);
    FrameTargets.screenQuad.Draw();
}
