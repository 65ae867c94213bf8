#pragma once
// Screen-space UI: the Component_UI widgets under the mouse, and their drawing in three passes.
//
// A component is drawable when its entity is active in the hierarchy, its textCount is above 0 and
// its alpha is at least 0.01. Widgets flagged "normal" (and not "blurmask") go to UI layer 1, those
// flagged "blurmask" (and not "normal") to UI layer 2; DrawWidgets draws the other image widgets and
// every text over the finished image. Components are placed by their transform's local values:
// position x, y anchor (fractions of the game camera's viewport), position z depth, scale x, y
// size factors (x is also the text scale), rotation z the turn of image widgets.
//
// The frame driver and the panel pass reach the system through GetSystem<UIManager>(); the
// hierarchy's active state comes through the base's TransformManager handle. Main thread.
#include <cstddef>
#include <vector>

#include "ecs/System_Base.h"

class Component_UI;
struct UIWidget;

// Below this alpha a component is not drawn (it is still hover-tested).
inline constexpr float UIMinDrawnAlpha = 0.01f;
// The colour UI layer 1 is filled with before its widgets: the neutral value of a normal map.
inline constexpr float UILayer1Background[4] = {0.5f, 0.5f, 1.0f, 1.0f};

class UIManager : public System_Base {
public:
    // Hover test of every active component against the cursor (y measured from the bottom): a box
    // of "collision" pixels centred at position x, y times the active camera's viewport size, edges
    // included. Inactive entities keep their last hovered value.
    void Update() override;

    // Layer 1: blending on, depth test off, the whole layer filled with UILayer1Background, then
    // each drawable component's "normal" widgets with their shared material and the component's
    // alpha as colour; leaves blending off, the depth test on and the function (GL_ONE, GL_ZERO).
    void DrawLayer1();
    // Layer 2: the "blurmask" widgets the same way, without background or state changes of its own.
    void DrawLayer2();
    // Every drawable component's final-pass widgets (DrawUIComponent); nothing while the game
    // camera's UI-off flag is set or there is no game camera.
    void DrawWidgets();

    // Whether the entity's component is drawn (see the file comment).
    bool IsDrawable(Entity entity, const Component_UI& ui) const;

    // Whether the last DrawLayer1 drew a widget over the background (else the layer is the flat
    // background), and the last DrawLayer2 a widget (else the layer is as cleared).
    bool normalWidgetsDrawn = false;
    bool maskWidgetsDrawn = false;
    // Whether DrawLayer2 would draw a widget now.
    bool HasMaskWidgets();

private:
    template <class Visit>
    void ForEachDrawable(Visit&& visit);
    // Each widget a layer draws (its flags `normal` and `blurmask`, its shared material loaded), with
    // its component, placement and shared material.
    template <class Visit>
    void ForEachLayerWidget(bool normal, bool blurmask, Visit&& visit);
    // True when a widget was drawn.
    bool DrawLayerWidgets(bool normal, bool blurmask);
};

// One component's final-pass widgets. The texts of all widgets form one line, centred as a whole;
// each text widget draws its own characters with its own offset and colour. Image widgets without
// "normal" and "blurmask" are drawn with their own material copy when they have one, else the
// shared material (none: not drawn); "blank" ones as a plain colour. A widget's colour is its colour
// times alpha, pulsing between half and full with period 2 pi / 5 seconds of scaled time when
// "pingPong" is set.
void DrawUIComponent(float alpha, const std::vector<UIWidget>& widgets, float x, float y, float z, float scaleX,
                     float scaleY, float rotationZ);

// The factor a pulsing widget's colour is multiplied by at the given scaled time: 0.5 .. 1.
float PingPongFactor(float totalTime);

// Gives the widget its own copy of its shared material, once: nothing when the index is outside the
// widget list, the widget already has its copy, or its shared material is not loaded. Returns the
// widget's own copy, or null when it has none.
class Material;
Material* EnsureWidgetMaterial(Component_UI& ui, int index);
