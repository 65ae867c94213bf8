#include "render/EngineShaders.h"

#include "render/RebindByName.h"

ShaderHandle shader_meshPaint, shader_highlight, framebuffers_downsample, shader_picking, shader_pickingpivot,
    directional_shadow_map, directional_shadow_map_sprite, shader_cubemap_directional_shadow_map, skybox,
    framebuffers_gbuffer_lighting, framebuffers_gbuffer_ui, framebuffers_compositepass, framebuffers_finalpass,
    shader_line, framebuffers_volumetric, framebuffers_gbuffer, framebuffers_blur_heavy, framebuffers_blur_light,
    shader_flatcolour, framebuffers_postEffects, framebuffers_UIBlur, framebuffers_panels, shader_forward,
    ferrow_lighting, ferrow_prefilterCubemap, ferrow_irradianceCubemap, shader_planarReflection;

ShaderHandle shader_text, shader_ui, shader_ui_color;

#define SLOT(name) EngineShaderSlot{#name, &name}
const EngineShaderSlot RendererShaderTable[RendererShaderCount] = {
    SLOT(shader_meshPaint),
    SLOT(shader_highlight),
    SLOT(framebuffers_downsample),
    SLOT(shader_picking),
    SLOT(shader_pickingpivot),
    SLOT(directional_shadow_map),
    SLOT(directional_shadow_map_sprite),
    SLOT(shader_cubemap_directional_shadow_map),
    SLOT(skybox),
    SLOT(framebuffers_gbuffer_lighting),
    SLOT(framebuffers_gbuffer_ui),
    SLOT(framebuffers_compositepass),
    SLOT(framebuffers_finalpass),
    SLOT(shader_line),
    SLOT(framebuffers_volumetric),
    SLOT(framebuffers_gbuffer),
    SLOT(framebuffers_blur_heavy),
    SLOT(framebuffers_blur_light),
    SLOT(shader_flatcolour),
    SLOT(framebuffers_postEffects),
    SLOT(framebuffers_UIBlur),
    SLOT(framebuffers_panels),
    SLOT(shader_forward),
    SLOT(ferrow_lighting),
    SLOT(ferrow_prefilterCubemap),
    SLOT(ferrow_irradianceCubemap),
    SLOT(shader_planarReflection),
};
const EngineShaderSlot UIShaderTable[UIShaderCount] = {SLOT(shader_text), SLOT(shader_ui), SLOT(shader_ui_color)};
#undef SLOT

void BindEngineShaders(const EngineShaderSlot* slots, std::size_t count, const ShaderNameLookup& find) {
    for (std::size_t i = 0; i < count; ++i)
        RebindByName(*slots[i].handle, find, std::string("Shaders/") + slots[i].name + ".vert");
}
