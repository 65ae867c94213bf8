// The natives of the C# class UI: an entity's Component_UI (hovered flag, alpha, placement), its
// widgets (text, colour, rectangle, offset, size, cutoff) and their own material copies, and the
// conversions between world and screen through the active camera.
//
// Every call checks the entity (in range, living, with the component it uses) and the widget index
// against the widget list; a miss does nothing and answers false or the zero vector. Values that
// are not finite are refused like a miss. Null strings read as empty.
#include <cmath>
#include <string>

#include <mono/metadata/object.h>

#include "engine/AssetRoots.h"
#include "core/Input.h"
#include "ecs/Component_Transform.h"
#include "render/Camera.h"
#include "render/Material.h"
#include "render/UIManager.h"
#include "scene/Component_UI.h"
#include "scene/EntityTransform.h"
#include "scripting/mono/NativeCall.h"
#include "scripting/api/NativeEntity.h"
#include "scripting/api/NativeRegistration.h"
#include "scripting/mono/ScriptString.h"

namespace {

// The widget at the index of the entity's component, or null.
UIWidget* FindWidget(Entity entity, int index) {
    Component_UI* ui = FindForScript<Component_UI>(entity);
    if (!ui || index < 0 || static_cast<std::size_t>(index) >= ui->widgets.size()) return nullptr;
    return &ui->widgets[static_cast<std::size_t>(index)];
}

// The widget's own material copy, made on first use; null when the widget is missing or its shared
// material is not loaded.
Material* OwnMaterial(Entity entity, int index) {
    Component_UI* ui = FindForScript<Component_UI>(entity);
    return ui ? EnsureWidgetMaterial(*ui, index) : nullptr;
}

// x, y, z of m * (v, w).
Vector3 Apply(const Matrix4& m, const Vector3& v, float w, float* outW = nullptr) {
    const float x = m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z + m.m[12] * w;
    const float y = m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z + m.m[13] * w;
    const float z = m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z + m.m[14] * w;
    if (outW) *outW = m.m[3] * v.x + m.m[7] * v.y + m.m[11] * v.z + m.m[15] * w;
    return {x, y, z};
}

Vector3 FiniteOrZero(const Vector3& v) { return IsFinite(v) ? v : Vector3Zero; }

// The entity's world position as fractions of the active camera's view (0 at the left and bottom,
// 1 at the right and top); z is 0.
Vector3 Internal_UI_ScreenPosFromEntity(Entity entity) {
    Component_Transform* t = FindForScript<Component_Transform>(entity);
    if (!t || !Cameras.active) return Vector3Zero;
    const Vector3 p = WorldPosition(t);
    const Matrix4 vp = Matrix4::Multiply(Cameras.active->projection, Cameras.active->view);
    float w = 0.0f;
    const Vector3 c = Apply(vp, p, 1.0f, &w);
    const float k = 0.5f / w;
    return FiniteOrZero({c.x * k + 0.5f, c.y * k + 0.5f, 0.0f});
}

MonoBoolean Internal_UIisMouseOver(Entity entity) {
    const Component_UI* ui = FindForScript<Component_UI>(entity);
    return ui && ui->hovered;
}

// Local position := (x, y, 0). UI drawing and hover testing read the local values, so the world
// matrix is not marked for an update.
void Internal_UI_SetPosition(Entity entity, int, Vector2 position) {
    Component_Transform* t = FindForScript<Component_Transform>(entity);
    if (t && IsFinite(position)) t->position = {position.x, position.y, 0.0f};
}

// Local scale := (x, y, 0): the z scale becomes 0.
void Internal_UI_SetScale(Entity entity, int, Vector2 scale) {
    Component_Transform* t = FindForScript<Component_Transform>(entity);
    if (t && IsFinite(scale)) t->scale = {scale.x, scale.y, 0.0f};
}

// Unclamped; below 0.01 the component is not drawn.
void Internal_UI_SetAlpha(Entity entity, int, float alpha) {
    Component_UI* ui = FindForScript<Component_UI>(entity);
    if (ui && std::isfinite(alpha)) ui->alpha = alpha;
}

// The own copy's diffuse texture := the game texture of that name (none found: no texture).
void Internal_UI_UpdateDiffuse(Entity entity, int widget, MonoString* textureName) {
    if (Material* own = OwnMaterial(entity, widget))
        own->Diffuse() = GameAssetManager.Store<Texture>().FindUUIDByName(FromMonoString(textureName));
}

// The own copy's cutoff; the widget's own cutoff stays.
void Internal_UI_UpdateCutoff(Entity entity, int widget, float value) {
    if (!std::isfinite(value)) return;
    if (Material* own = OwnMaterial(entity, widget)) own->cutoff = value;
}

void Internal_UIWidget_UpdateText(Entity entity, int widget, MonoString* text) {
    if (UIWidget* w = FindWidget(entity, widget)) w->text = FromMonoString(text);
}

void Internal_UIWidget_UpdateCutoff(Entity entity, int widget, float value) {
    UIWidget* w = FindWidget(entity, widget);
    if (w && std::isfinite(value)) w->cutoff = value;
}

// Widget vector fields: a value that is not finite is refused.
template <Vector2 UIWidget::*Field>
void SetWidgetVector(Entity entity, int widget, Vector2 value) {
    UIWidget* w = FindWidget(entity, widget);
    if (w && IsFinite(value)) w->*Field = value;
}

constexpr auto Internal_UIWidget_SetMin = &SetWidgetVector<&UIWidget::min>;
constexpr auto Internal_UIWidget_SetMax = &SetWidgetVector<&UIWidget::max>;
constexpr auto Internal_UIWidget_SetPosition = &SetWidgetVector<&UIWidget::pos>;
constexpr auto Internal_UIWidget_SetScale = &SetWidgetVector<&UIWidget::scale>;

void Internal_UIWidget_SetColor(Entity entity, int widget, const Vector4* colour) {
    UIWidget* w = FindWidget(entity, widget);
    if (w && colour && std::isfinite(colour->x) && std::isfinite(colour->y) && std::isfinite(colour->z) &&
        std::isfinite(colour->w))
        w->colour = *colour;
}

Vector3 Internal_UIWidget_GetPosition(Entity entity, int widget) {
    const UIWidget* w = FindWidget(entity, widget);
    return w ? Vector3{w->pos.x, w->pos.y, 0.0f} : Vector3Zero;
}

Vector3 Internal_UIWidget_GetScale(Entity entity, int widget) {
    const UIWidget* w = FindWidget(entity, widget);
    return w ? Vector3{w->scale.x, w->scale.y, 0.0f} : Vector3Zero;
}

// The same field as Internal_UIWidget_UpdateCutoff.
void Internal_UIWidget_SetCutoff(Entity entity, int widget, float value) {
    Internal_UIWidget_UpdateCutoff(entity, widget, value);
}

// A float uniform of the own copy; a name the material lacks changes nothing.
void Internal_UIWidget_UpdateUniform(Entity entity, int widget, MonoString* name, float value) {
    if (!std::isfinite(value)) return;
    if (Material* own = OwnMaterial(entity, widget)) own->SetUniform(FromMonoString(name), value);
}

// The cursor's normalised position (y up) times the active camera's projection and view: the product
// with the matrix itself, not its inverse, and no division by w.
Vector3 Internal_UI_WorldPosFromMousePos() {
    if (!Cameras.active || !Cameras.game) return Vector3Zero;
    const float mx = Input.CursorPosition.x, my = Cameras.game->viewportHeight - Input.CursorPosition.y;
    const Vector3 n{2.0f * mx / Cameras.active->viewportWidth - 1.0f, 2.0f * my / Cameras.active->viewportHeight - 1.0f,
                    1.0f};
    const Matrix4 m = Matrix4::Multiply(Cameras.active->projection, Cameras.active->view);
    return FiniteOrZero(Apply(m, n, 1.0f));
}

} // namespace

void RegisterUICalls() {
    WithScriptClass("UI", [](const Kestrune::MonoClass& c) {
        ENGINE_NATIVE(c, Internal_UI_ScreenPosFromEntity);
        ENGINE_NATIVE(c, Internal_UIisMouseOver);
        ENGINE_NATIVE(c, Internal_UI_SetPosition);
        ENGINE_NATIVE(c, Internal_UI_SetScale);
        ENGINE_NATIVE(c, Internal_UI_SetAlpha);
        ENGINE_NATIVE(c, Internal_UI_UpdateDiffuse);
        ENGINE_NATIVE(c, Internal_UI_UpdateCutoff);
        ENGINE_NATIVE(c, Internal_UIWidget_UpdateText);
        ENGINE_NATIVE(c, Internal_UIWidget_UpdateCutoff);
        ENGINE_NATIVE(c, Internal_UIWidget_SetMin);
        ENGINE_NATIVE(c, Internal_UIWidget_SetMax);
        ENGINE_NATIVE(c, Internal_UIWidget_SetColor);
        ENGINE_NATIVE(c, Internal_UIWidget_SetPosition);
        ENGINE_NATIVE(c, Internal_UIWidget_SetScale);
        ENGINE_NATIVE(c, Internal_UIWidget_GetPosition);
        ENGINE_NATIVE(c, Internal_UIWidget_GetScale);
        ENGINE_NATIVE(c, Internal_UIWidget_SetCutoff);
        ENGINE_NATIVE(c, Internal_UIWidget_UpdateUniform);
        ENGINE_NATIVE(c, Internal_UI_WorldPosFromMousePos);
    });
}
