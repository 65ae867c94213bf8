/*
 * Converts the clip name of a state and the loop and progress settings of a transition to and from
 * JSON; readers and writers use the same keys, so a key must change on both sides together.
 */
#include "gameplay/AnimationDiagram.h"

#include "core/Json.h"

void AnimationState::ReadData(const Json::Value& data) { clipName = ReadJsonString(data, "clipName"); }

Json::Value AnimationState::WriteData() const {
    Json::Value data(Json::objectValue);
    data["clipName"] = clipName;
    return data;
}

void AnimationTransition::ReadData(const Json::Value& data) {
    waitForLoopCount = ReadJsonNumber<std::int32_t>(data, "waitForLoopCount");
    preserveProgress = ReadJsonBool(data, "preserveProgress");
}

Json::Value AnimationTransition::WriteData() const {
    Json::Value data(Json::objectValue);
    data["waitForLoopCount"] = waitForLoopCount;
    data["preserveProgress"] = preserveProgress;
    return data;
}
