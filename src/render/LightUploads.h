#pragma once
// The scene's lights written into a program's light uniforms (the program is current).
class Shader;

// The main directional light: colour, intensities and direction (the direction is derived from the
// light's angles and stored back into the light).
void UploadDirectionalLight(const Shader& shader);
// The point-light list and "pointLightCount"; binds the omni shadow maps of the shadow casters.
void UploadPointLights(const Shader& shader);
// The spot-light list and "spotLightCount".
void UploadSpotLights(const Shader& shader);
