/*
 * Writes, reads and copies the diagram handle along with the base part; the runtime is only
 * copied, so reading leaves it as it was.
 */
#include "scene/Component_Quorvel.h"

void Component_Quorvel::ToJson(Json::Value& object) const {
    Component::ToJson(object);
    object["diagram"] = diagram.ToJson();
}

void Component_Quorvel::FromJson(const Json::Value& object) {
    Component::FromJson(object);
    diagram.FromJson(object["diagram"]);
}

void Component_Quorvel::CopyFrom(Component& source) {
    const Component_Quorvel& from = SourceAs<Component_Quorvel>(source);
    Component::CopyFrom(source);
    diagram = from.diagram;
    runtime = from.runtime;
}
