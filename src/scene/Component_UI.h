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

    // "textCount", "allTextSize" (the widget count, written and not read) and "allText" (null when
    // empty): the widgets are the first "textCount" elements of "allText", the count clamped to
    // the elements present (a negative count reads none). A copy takes the widgets whole (same
    // ids, the own-material flag and a share of the same material instance) and the count.
    struct Widgets {
        static void Read(Component_UI& c, const Json::Value& object);
        static void Write(const Component_UI& c, Json::Value& object);
        static void Copy(Component_UI& to, const Component_UI& from);
    };
    // Stored and copied; hovered is neither.
    template <class V>
    static void Fields(V& v) {
        v.Rule(Widgets{});
        v("collision", &Component_UI::collision);
        v("alignment", &Component_UI::alignment);
        v("font", &Component_UI::font);
        v("alpha", &Component_UI::alpha);
    }

    Vector2 collision{100.0f, 100.0f};  // hover box, centred on the entity
    float alpha = 1.0f;
    bool hovered = false;  // written by UIManager every frame
    int alignment = 0;
    std::vector<UIWidget> widgets;
    int font = 0;
    int textCount = 0;  // UIManager draws nothing while it is 0 or less
};
