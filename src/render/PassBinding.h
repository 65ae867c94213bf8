#pragma once
// Small helpers the render passes share: textures on numbered units and the uniforms that name them.
#include <GL/glew.h>

#include <cstdint>

#include "core/Limits.h"
#include "core/Matrix4.h"
#include "core/Vector.h"
#include "render/EngineShaders.h"
#include "render/Shader.h"

// Makes GL_TEXTURE0 + unit active and binds the 2D texture there (0 unbinds).
inline void BindTextureUnit(int unit, GLuint texture) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Binds the texture on the unit and points the sampler uniform at it.
inline void BindSampler(std::int32_t location, int unit, GLuint texture) {
    BindTextureUnit(unit, texture);
    glUniform1i(location, unit);
}

// "shadowTexture[i]" = Limits::OmniShadowFirstUnit + i for every i: the omni shadow maps' units.
inline void SetShadowTextureUnits(const Shader& shader) {
    for (int i = 0; i < Limits::ShaderShadowTextures; ++i)
        glUniform1i(shader.Uniforms().shadowTexture[i], Limits::OmniShadowFirstUnit + i);
}

// A uniform outside the vocabulary, by name, from what the program's link found active (no call
// into GL); -1 when absent.
inline std::int32_t FindUniform(const Shader& shader, const char* name) {
    const ActiveUniform* uniform = shader.FindActive(name);
    return uniform != nullptr ? uniform->location : -1;
}

// Plain 4x4 upload (no finiteness test).
inline void SetUniformMat4(std::int32_t location, const Matrix4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, m.m); }

// Makes the engine shader's program current; null (and nothing changed) when it is not compiled.
inline const Shader* UseEngineShader(EngineShader id) {
    const Shader* shader = EngineShaders.Usable(id);
    if (shader) shader->Use();
    return shader;
}
