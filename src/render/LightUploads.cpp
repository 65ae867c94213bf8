#include "render/LightUploads.h"

#include <GL/glew.h>

#include "render/Shader.h"

void UploadDirectionalLight(const Shader&) {}

void UploadPointLights(const Shader& shader) { glUniform1i(shader.Uniforms().pointLightCount, 0); }

void UploadSpotLights(const Shader& shader) { glUniform1i(shader.Uniforms().spotLightCount, 0); }
