#pragma once
// One widget of a Component_UI: a text, or an image quad drawn with its model and material.
#include <memory>
#include <string>

#include <json/value.h>

#include "assets/AssetPointer.h"
#include "assets/Model.h"
#include "core/Vector.h"

class Material;

struct UIWidget {
    // Writes "textString", "pos", "scale", "blank", "normal", "blurmask", "materialName",
    // "modelName", "cutoff", "color", "min", "max", and "pingPong" and "type" as the integers 0/1.
    Json::Value ToJson() const;
    // A widget from its object: every key read by the component value rules (a missing key reads
    // 0 or false, so a widget without "scale" has scale (0, 0)); no own material.
    static UIWidget FromJson(const Json::Value& object);

    std::string text;
    bool type = false;  // true: image widget; false: text widget
    bool blank = false;
    bool normal = false;    // drawn in the first UI layer pass
    bool blurmask = false;  // drawn in the second UI layer pass
    bool ownMaterial = false;
    Corvath::AssetPointer<Model> model;
    Corvath::AssetPointer<Material> material;
    std::shared_ptr<Material> materialInstance;  // used instead of material while ownMaterial is set
    Vector4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    Vector2 pos{0.0f, 0.0f};
    Vector2 scale{1.0f, 1.0f};
    float cutoff = 1.0f;
    Vector2 min{0.0f, 0.0f};
    Vector2 max{1.0f, 1.0f};
    bool pingPong = false;
};
