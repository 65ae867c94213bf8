#pragma once
#include <vector>

#include "core/Vector.h"
#include "ecs/ComponentOf.h"
#include "scene/UIWidget.h"

class UIManager;

// A piece of the 2D interface: widgets drawn by UIManager at the entity's transform, an opacity
// for all of them and the box in which the mouse counts as hovering.
class Component_UI : public ComponentOf<Component_UI, UIManager> {
public:
    static constexpr const char* TypeNameValue = "Component_UI";

    // Base keys, then "textCount", "allTextSize" (the widget count), "allText" (null when empty),
    // "collision", "alignment", "font" and "alpha".
    void ToJson(Json::Value& object) const override;
    // Base keys; the widgets become the first "textCount" elements of "allText", the count
    // clamped to the elements present (a negative count reads none); then "collision",
    // "alignment", "font" and "alpha". "allTextSize" is not read.
    void FromJson(const Json::Value& object) override;
    // Base part, then alpha, collision, the widgets (whole: same ids, the own-material flag and a
    // share of the same material instance), textCount, alignment and font; hovered is not copied.
    void CopyFrom(Component& source) override;

    Vector2 collision{100.0f, 100.0f};  // hover box, centred on the entity
    float alpha = 1.0f;
    bool hovered = false;  // written by UIManager every frame
    int alignment = 0;
    std::vector<UIWidget> widgets;
    int font = 0;
    int textCount = 0;  // UIManager draws nothing while it is 0 or less
};
