// The natives of the C# class Render: mesh paint and highlights. An entity that is not living or
// has no model renderer, a null reference or a non-finite value does nothing.
#include <cmath>

#include "ecs/ECS.h"
#include "render/MeshPaint.h"
#include "render/RenderManager.h"
#include "scene/Component_ModelRenderer.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeEntity.h"
#include "scripting/api/NativeRegistration.h"

namespace {

void Internal_Render_PaintArea(const Vector3* centre, const Vector3* colour, float range) {
    RenderManager* renderer = GetSystem<RenderManager>();
    if (!Usable(centre) || !Usable(colour) || !std::isfinite(range) || renderer == nullptr) return;
    renderer->PaintArea(*centre, *colour, range);
}

void Internal_Render_SetHighlightIntensity(Entity entity, float value) {
    Component_ModelRenderer* renderer = FindForScript<Component_ModelRenderer>(entity);
    if (renderer != nullptr && std::isfinite(value)) renderer->highlightIntensity = value;
}

// The colour arrives as the C# Color (r, g, b, a).
void Internal_Render_SetHighlightColor(Entity entity, const Vector4* colour) {
    Component_ModelRenderer* renderer = FindForScript<Component_ModelRenderer>(entity);
    if (renderer != nullptr && Usable(colour)) renderer->highlightColour = {colour->x, colour->y, colour->z, colour->w};
}

void Internal_Render_PaintEntity(Entity entity, const Vector3* colour) {
    Component_ModelRenderer* renderer = FindForScript<Component_ModelRenderer>(entity);
    if (renderer != nullptr && Usable(colour)) PaintEntity(*renderer, *colour);
}

} // namespace

void RegisterRenderCalls() {
    WithScriptClass("Render", [](const Kestrune::MonoClass& c) {
        ENGINE_NATIVE(c, Internal_Render_PaintArea);
        ENGINE_NATIVE(c, Internal_Render_SetHighlightIntensity);
        ENGINE_NATIVE(c, Internal_Render_SetHighlightColor);
        ENGINE_NATIVE(c, Internal_Render_PaintEntity);
    });
}
