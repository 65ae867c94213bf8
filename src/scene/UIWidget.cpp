#include "scene/UIWidget.h"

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
    object["pingPong"] = pingPong ? 1 : 0;
    object["type"] = type ? 1 : 0;
    return object;
}

UIWidget UIWidget::FromJson(const Json::Value& object) {
    UIWidget widget;
    widget.text = object["textString"].asString();
    widget.pos = ReadVector2(object["pos"]);
    widget.scale = ReadVector2(object["scale"]);
    widget.blank = object["blank"].asBool();
    widget.normal = object["normal"].asBool();
    widget.blurmask = object["blurmask"].asBool();
    widget.material.FromJson(object["materialName"]);
    widget.model.FromJson(object["modelName"]);
    widget.cutoff = ReadJsonNumber<float>(object, "cutoff");
    widget.colour = ReadVector4(object["color"]);
    widget.min = ReadVector2(object["min"]);
    widget.max = ReadVector2(object["max"]);
    widget.pingPong = object["pingPong"].asBool();
    widget.type = object["type"].asBool();
    return widget;
}
