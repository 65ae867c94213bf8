#include "gameplay/QuorvelDiagram.h"

Json::Value QuorvelState::WriteData() const {
    if (!object) return Json::Value();
    Json::Value data(Json::objectValue);
    data["type"] = std::string(object->GetTypeName());
    data["data"] = object->ToJson();
    return data;
}

Json::Value QuorvelTransition::WriteData() const {
    Json::Value data(Json::objectValue);
    data["dontWaitForStateEnd"] = dontWaitForStateEnd;
    return data;
}
