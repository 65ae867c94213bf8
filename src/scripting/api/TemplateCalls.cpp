// The animator natives of the C# class Template. Each looks the entity's component up through the
// script checks (in range, living, with the component); a miss does nothing and answers "" or the
// zero vector.
#include <mono/metadata/object.h>

#include "scene/Component_Animator.h"
#include "scene/Component_ModelRenderer.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeEntity.h"
#include "scripting/api/NativeRegistration.h"
#include "scripting/mono/ScriptString.h"

namespace {

// An existing parameter of the entity's animator takes the value; other names change nothing.
void Internal_AnimatorSetValue(Entity entity, MonoString* name, MonoBoolean value) {
    if (Component_Animator* animator = FindForScript<Component_Animator>(entity))
        animator->runtime.SetParameter(FromMonoString(name), (value & 0xFF) != 0);
}

// The current clip plays again from its first frame at the next animator update.
void Internal_AnimatorRestartAnimation(Entity entity) {
    if (Component_Animator* animator = FindForScript<Component_Animator>(entity)) animator->runtime.RestartClip();
}

// The diagram's name of the current state; "" without a running diagram, a current state or a name.
MonoString* Internal_AnimatorGetCurrentStateName(Entity entity) {
    const Component_Animator* animator = FindForScript<Component_Animator>(entity);
    const AnimationDiagram* diagram = animator ? animator->RunningDiagram() : nullptr;
    if (!diagram || !animator->runtime.currentState) return ToMonoString(EmptyScriptString);
    return ToMonoString(diagram->GetStateName(animator->runtime.currentState->id));
}

// Anchor `index` of the renderer's current sprite as (x, y, angle): entry index * spriteCount +
// spriteIndex of its sheet's anchors. The zero vector without a loaded sheet, for an index at or
// above the anchor count, or for a sprite index outside the sheet.
Vector3 Internal_AnimatorGetAnchor(Entity entity, std::uint32_t index) {
    const Component_ModelRenderer* renderer = FindForScript<Component_ModelRenderer>(entity);
    const Texture* sheet = renderer ? renderer->texture.GetAsset() : nullptr;
    if (!sheet) return Vector3Zero;
    const AnchorTable& table = sheet->anchors;
    if (index >= table.anchorCount || renderer->spriteIndex >= table.spriteCount) return Vector3Zero;
    const std::uint64_t entry = std::uint64_t{index} * table.spriteCount + renderer->spriteIndex;
    if (entry >= table.anchors.size()) return Vector3Zero;
    const Anchor& anchor = table.anchors[entry];
    return Vector3{anchor.x, anchor.y, anchor.angle};
}

void RegisterTemplateAnimatorCalls(const Kestrune::MonoClass& c) {
    ENGINE_NATIVE(c, Internal_AnimatorSetValue);
    ENGINE_NATIVE(c, Internal_AnimatorRestartAnimation);
    ENGINE_NATIVE(c, Internal_AnimatorGetCurrentStateName);
    ENGINE_NATIVE(c, Internal_AnimatorGetAnchor);
}

} // namespace

void RegisterAnimatorCalls() { WithScriptClass("Template", RegisterTemplateAnimatorCalls); }
