#include "gameplay/AnimationDiagram.h"

void AnimationState::ReadData(const Json::Value& data) { clipName = data["clipName"].asString(); }

Json::Value AnimationState::WriteData() const {
    Json::Value data(Json::objectValue);
    data["clipName"] = clipName;
    return data;
}

void AnimationTransition::ReadData(const Json::Value& data) {
    waitForLoopCount = data["waitForLoopCount"].asInt();
    preserveProgress = data["preserveProgress"].asBool();
}

Json::Value AnimationTransition::WriteData() const {
    Json::Value data(Json::objectValue);
    data["waitForLoopCount"] = waitForLoopCount;
    data["preserveProgress"] = preserveProgress;
    return data;
}
