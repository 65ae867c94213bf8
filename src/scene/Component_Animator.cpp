/*
 * Saves, loads and copies an animator's two asset handles on top of the base component's data; the
 * runtime state is copied too but is not written to JSON.
 */
#include "scene/Component_Animator.h"

void Component_Animator::ToJson(Json::Value& object) const {
    Component::ToJson(object);
    object["diagram"] = diagram.ToJson();
    object["animSet"] = animSet.ToJson();
}

void Component_Animator::FromJson(const Json::Value& object) {
    Component::FromJson(object);
    diagram.FromJson(object["diagram"]);
    animSet.FromJson(object["animSet"]);
}

void Component_Animator::CopyFrom(Component& source) {
    const Component_Animator& from = SourceAs<Component_Animator>(source);
    Component::CopyFrom(source);
    diagram = from.diagram;
    animSet = from.animSet;
    runtime = from.runtime;
}
