/*
 * Converts a widget to and from a JSON object, with the same keys in both directions. ownMaterial
 * and materialInstance are not written, so a widget saved and read back draws with its shared
 * material.
 */
#include "scene/UIWidget.h"

#include <string>

#include "core/Json.h"
#include "render/Material.h"

Json::Value UIWidget::ToJson() const {
    Json::Value object;
    object["textString"] = text;
    object["pos"] = WriteVector2(pos);
    object["scale"] = WriteVector2(scale);
    object["blank"] = blank;
    object["normal"] = normal;
    object["blurmask"] = blurmask;
    object["materialName"] = material.ToJson();
    object["modelName"] = model.ToJson();
    object["cutoff"] = cutoff;
    object["color"] = WriteVector4(colour);
    object["min"] = WriteVector2(min);
    object["max"] = WriteVector2(max);
    // This and type go out as integers, unlike blank, normal and blurmask, which are written
    // directly as booleans.
    object["pingPong"] = pingPong ? 1 : 0;
    object["type"] = type ? 1 : 0;
    return object;
}

namespace {
Vector2 Vector2Member(const Json::Value& object, const char* key) {
    // Stays the result if the callback assigns nothing. The caller stores it either way, so the
    // (1, 1) defaults of scale and max do not survive.
    Vector2 v = Vector2Zero;
    ReadInField(std::string("\"") + key + "\"", [&] { v = ReadVector2(JsonMember(object, key)); });
    return v;
}
} // namespace

UIWidget UIWidget::FromJson(const Json::Value& value) {
    const Json::Value& object = JsonObject(value, {});
    UIWidget widget;
    widget.text = ReadJsonString(object, "textString");
    widget.pos = Vector2Member(object, "pos");
    widget.scale = Vector2Member(object, "scale");
    widget.blank = ReadJsonBool(object, "blank");
    widget.normal = ReadJsonBool(object, "normal");
    widget.blurmask = ReadJsonBool(object, "blurmask");
    widget.material.FromJson(object, "materialName");
    widget.model.FromJson(object, "modelName");
    widget.cutoff = ReadJsonNumber<float>(object, "cutoff");
    // Assigned inside the callback, not through a zeroed local: colour keeps its default of four
    // ones if the callback does not get as far as assigning.
    ReadInField("\"color\"", [&] { widget.colour = ReadVector4(JsonMember(object, "color")); });
    widget.min = Vector2Member(object, "min");
    widget.max = Vector2Member(object, "max");
    widget.pingPong = ReadJsonBool(object, "pingPong");
    widget.type = ReadJsonBool(object, "type");
    return widget;
}
