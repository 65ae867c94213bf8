/*
 * Stores a UI component's widgets as a JSON array beside a separate count, and restores or copies
 * the two together. After a read the count equals the number of widgets held.
 */
#include "scene/Component_UI.h"

#include <algorithm>
#include <limits>
#include <string>

#include "core/Json.h"
#include "core/Limits.h"
#include "render/Material.h"

void Component_UI::Widgets::Write(const Component_UI& c, Json::Value& object) {
    object["textCount"] = c.textCount;
    object["allTextSize"] = static_cast<Json::Int>(c.widgets.size());
    Json::Value all;  // null when empty
    for (const UIWidget& widget : c.widgets) all.append(widget.ToJson());
    object["allText"] = all;
}

void Component_UI::Widgets::Read(Component_UI& c, const Json::Value& object) {
    const Json::Value& all = ReadJsonArray(object, "allText");
    const int present = static_cast<int>(BoundedCount(all, Limits::MaxUITextsPerComponent, "UI component \"allText\""));
    // With 3 elements present, a stored count of 5 becomes 3 and one of -1 becomes 0. This keeps
    // the index below inside the array and the reserve size from going negative.
    c.textCount = std::clamp(ReadJsonNumber<std::int32_t>(object, "textCount"), 0, present);
    c.widgets.clear();
    c.widgets.reserve(static_cast<std::size_t>(c.textCount));
    for (int i = 0; i < c.textCount; ++i)
        ReadInField("\"allText\" entry " + std::to_string(i),
                    [&] { c.widgets.push_back(UIWidget::FromJson(all[static_cast<Json::ArrayIndex>(i)])); });
}

void Component_UI::Widgets::Copy(Component_UI& to, const Component_UI& from) {
    to.widgets = from.widgets;
    to.textCount = from.textCount;
}
