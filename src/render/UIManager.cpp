/*
 * Hover-tests UI components and turns their widgets into quads and text. Layer 1, layer 2 and the
 * final pass all start from ForEachDrawable, which applies IsDrawable and hands on the transform's
 * placement. The two layers then filter widgets by their flags in ForEachLayerWidget, while the
 * final pass hands whole components to DrawUIComponent. Image widgets from each path end in
 * DrawWidgetQuad. DrawLayer1 and DrawLayer2 record whether they drew a widget, so the two flags
 * describe the latest call of each.
 */
#include "render/UIManager.h"

#include <GL/glew.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "core/Clock.h"
#include "core/Input.h"
#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "ecs/TransformManager.h"
#include "ecs/View.h"
#include "render/Camera.h"
#include "render/EngineShaders.h"
#include "render/Material.h"
#include "render/UIQuad.h"
#include "render/UIResources.h"
#include "scene/Component_UI.h"

namespace {

// Where a component's widgets go: its transform's local values.
struct UIPlacement {
    float x, y, z, scaleX, scaleY, rotationZ;
};

UIPlacement PlacementOf(const Component_Transform& t) {
    return {t.position.x, t.position.y, t.position.z, t.scale.x, t.scale.y, t.rotation.z};
}

// One widget as a UI quad of its size, texture rectangle and cutoff.
void DrawWidgetQuad(const UIWidget& widget, Material* material, const UIPlacement& at, const Vector4& colour,
                    bool colourOnly) {
    UIQuadDesc quad;
    quad.model = &widget.model;
    quad.material = material;
    quad.anchorX = at.x;
    quad.anchorY = at.y;
    quad.z = at.z;
    quad.offsetX = widget.pos.x;
    quad.offsetY = widget.pos.y;
    // The transform's scale affects the size but not the offset: a widget 200 wide at scale 1.5
    // becomes 300 wide, while its pos is used as it stands.
    quad.width = widget.scale.x * at.scaleX;
    quad.height = widget.scale.y * at.scaleY;
    quad.uMin = widget.min.x;
    quad.vMin = widget.min.y;
    quad.uMax = widget.max.x;
    quad.vMax = widget.max.y;
    quad.colour = colour;
    quad.colourOnly = colourOnly;
    // DrawUIQuad reads the kind only for quads that are colour-only or have no material. Both
    // callers pass a material, so here it matters for blank widgets alone.
    quad.textureKind = UITextureHud;
    quad.rotation = at.rotationZ;
    quad.cutoff = widget.cutoff;
    DrawUIQuad(quad);
}

Vector4 Scaled(const Vector4& v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }

} // namespace

bool UIManager::IsDrawable(Entity entity, const Component_UI& ui) const {
    return transformManager_ && transformManager_->IsActive(entity) && ui.textCount > 0 && ui.alpha >= UIMinDrawnAlpha;
}

template <class Visit>
void UIManager::ForEachDrawable(Visit&& visit) {
    ECS::ForEachMember<Component_UI, Component_Transform>(
        entities, [this, &visit](Entity e, Component_UI& ui, Component_Transform& t) {
            if (IsDrawable(e, ui)) visit(ui, PlacementOf(t));
        });
}

void UIManager::Update() {
    if (!Cameras.game || !Cameras.active || !transformManager_) return;
    // Flips the cursor's y to count from the bottom, as the positions do: with a viewport height
    // of 1080, a cursor y of 100 becomes 980.
    const Vector2 mouse{Input.CursorPosition.x, Cameras.game->viewportHeight - Input.CursorPosition.y};
    ECS::ForEachMember<Component_UI, Component_Transform>(
        entities, [this, &mouse](Entity e, Component_UI& ui, const Component_Transform& t) {
            if (!transformManager_->IsActive(e)) return;
            // With a viewport 1920 wide, position x 0.5 and a collision width of 200, the centre
            // is 960 and the box covers 860 to 1060, both edges included.
            const float cx = Cameras.active->viewportWidth * t.position.x;
            const float cy = Cameras.active->viewportHeight * t.position.y;
            const float hx = ui.collision.x * 0.5f, hy = ui.collision.y * 0.5f;
            ui.hovered = cx - hx <= mouse.x && mouse.x <= cx + hx && cy - hy <= mouse.y && mouse.y <= cy + hy;
        });
}

template <class Visit>
void UIManager::ForEachLayerWidget(bool normal, bool blurmask, Visit&& visit) {
    ForEachDrawable([&](Component_UI& ui, const UIPlacement& at) {
        for (const UIWidget& widget : ui.widgets) {
            // Both flags must match exactly. An image widget with both set fits neither layer, and
            // the final pass leaves it out too.
            if (widget.normal != normal || widget.blurmask != blurmask) continue;
            if (Material* shared = widget.material.GetAsset()) visit(ui, widget, *shared, at);
        }
    });
}

bool UIManager::DrawLayerWidgets(bool normal, bool blurmask) {
    bool drawn = false;
    ForEachLayerWidget(normal, blurmask, [&drawn](Component_UI& ui, const UIWidget& widget, Material& shared,
                                                  const UIPlacement& at) {
        // The component's alpha fills all four channels; the widget's own colour and pingPong play
        // no part in the layers.
        DrawWidgetQuad(widget, &shared, at, {ui.alpha, ui.alpha, ui.alpha, ui.alpha}, false);
        drawn = true;
    });
    return drawn;
}

// Uses the same filter as DrawLayer2, so the two agree on which widgets belong to the layer, but
// draws nothing and leaves maskWidgetsDrawn alone.
bool UIManager::HasMaskWidgets() {
    bool found = false;
    ForEachLayerWidget(false, true, [&found](Component_UI&, const UIWidget&, Material&, const UIPlacement&) {
        found = true;
    });
    return found;
}

void UIManager::DrawLayer1() {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    const Vector4 background{UILayer1Background[0], UILayer1Background[1], UILayer1Background[2], UILayer1Background[3]};
    UIQuadDesc backdrop;
    // Quads are centred on their anchor, so this one reaches 5000 pixels to each side of it.
    backdrop.width = backdrop.height = 10000.0f;
    backdrop.uMax = backdrop.vMax = 0.0f;
    backdrop.colour = background;
    backdrop.colourOnly = true;
    backdrop.textureKind = UITextureHud;
    DrawUIQuad(backdrop);
    normalWidgetsDrawn = DrawLayerWidgets(true, false);
    // DrawUIQuad switches blending on for each quad, so the state can be restored only after the
    // last widget.
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_ONE, GL_ZERO);
}

void UIManager::DrawLayer2() { maskWidgetsDrawn = DrawLayerWidgets(false, true); }

void UIManager::DrawWidgets() {
    if (!Cameras.game || Cameras.game->uiOff) return;
    ForEachDrawable([](Component_UI& ui, const UIPlacement& at) {
        DrawUIComponent(ui.alpha, ui.widgets, at.x, at.y, at.z, at.scaleX, at.scaleY, at.rotationZ);
    });
}

// The cosine is mapped to 0..1 and then to 0.5..1. At time 0 the factor is 1; at pi / 5 seconds
// the cosine is -1 and the factor 0.5.
float PingPongFactor(float totalTime) { return (std::cos(5.0f * totalTime) * 0.5f + 0.5f) * 0.5f + 0.5f; }

void DrawUIComponent(float alpha, const std::vector<UIWidget>& widgets, float x, float y, float z, float scaleX,
                     float scaleY, float rotationZ) {
    std::string line;
    // The text of image widgets is joined in as well, so the running start below has to count
    // every widget.
    for (const UIWidget& widget : widgets) line += widget.text;
    // Character indices are 32-bit: a line longer than that is not drawn as text.
    const bool textFits = line.size() <= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    const Font* font = UIResources.fonts[UITextFont].get();
    const Shader* textShader = EngineShaders.Usable(EngineShader::shader_text);
    const UIPlacement at{x, y, z, scaleX, scaleY, rotationZ};
    // Taken once per call, so all pulsing widgets of the component stay in phase.
    const float pulse = PingPongFactor(TotalTime);

    std::size_t start = 0;
    for (const UIWidget& widget : widgets) {
        const std::size_t length = widget.text.size();
        Vector4 colour = Scaled(widget.colour, alpha);
        if (widget.pingPong) colour = Scaled(colour, pulse);
        if (widget.type) {
            if (!widget.normal && !widget.blurmask) {
                Material* material = widget.ownMaterial ? widget.materialInstance.get() : widget.material.GetAsset();
                // A blank widget also needs a material to be drawn, although it shows only a plain
                // colour.
                if (material != nullptr) DrawWidgetQuad(widget, material, at, colour, widget.blank);
            }
        } else if (length > 0 && textFits && font != nullptr && textShader != nullptr) {
            // The last two arguments are the first and last character, inclusive. Texts "HP" and
            // "100" form "HP100" and draw 0 to 1 and 2 to 4. An empty text would give an end
            // before its start, hence the length test.
            font->DrawText(textShader, line, x, y, z, widget.pos.x, widget.pos.y, scaleX, colour,
                           static_cast<std::int32_t>(start), static_cast<std::int32_t>(start + length - 1));
        }
        start += length;
    }
}

Material* EnsureWidgetMaterial(Component_UI& ui, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= ui.widgets.size()) return nullptr;
    UIWidget& widget = ui.widgets[static_cast<std::size_t>(index)];
    if (!widget.ownMaterial) {
        const Material* shared = widget.material.GetAsset();
        // Returning before the flag is set lets a later call try again once the shared material
        // has loaded.
        if (shared == nullptr) return nullptr;
        widget.materialInstance = std::make_shared<Material>(*shared);
        widget.ownMaterial = true;
    }
    return widget.materialInstance.get();
}
