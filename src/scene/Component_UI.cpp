#include "scene/Component_UI.h"

#include <algorithm>
#include <limits>

#include "core/Json.h"
#include "core/Limits.h"
#include "render/Material.h"

void Component_UI::ToJson(Json::Value& object) const {
    Component::ToJson(object);
    object["textCount"] = textCount;
    object["allTextSize"] = static_cast<Json::Int>(widgets.size());
    Json::Value all;  // null when empty
    for (const UIWidget& widget : widgets) all.append(widget.ToJson());
    object["allText"] = all;
    object["collision"] = WriteVector2(collision);
    object["alignment"] = alignment;
    object["font"] = font;
    object["alpha"] = alpha;
}

void Component_UI::FromJson(const Json::Value& object) {
    Component::FromJson(object);
    const Json::Value& all = object["allText"];
    const int present = static_cast<int>(BoundedCount(all, Limits::MaxUITextsPerComponent, "UI component \"allText\""));
    textCount = std::clamp(ReadJsonNumber<std::int32_t>(object, "textCount"), 0, present);
    widgets.clear();
    widgets.reserve(static_cast<std::size_t>(textCount));
    for (int i = 0; i < textCount; ++i) widgets.push_back(UIWidget::FromJson(all[static_cast<Json::ArrayIndex>(i)]));
    collision = ReadVector2(object["collision"]);
    alignment = ReadJsonNumber<std::int32_t>(object, "alignment");
    font = ReadJsonNumber<std::int32_t>(object, "font");
    alpha = ReadJsonNumber<float>(object, "alpha");
}

void Component_UI::CopyFrom(Component& source) {
    const Component_UI& from = SourceAs<Component_UI>(source);
    Component::CopyFrom(source);
    if (&from == this) return;
    alpha = from.alpha;
    collision = from.collision;
    widgets = from.widgets;
    textCount = from.textCount;
    alignment = from.alignment;
    font = from.font;
}
