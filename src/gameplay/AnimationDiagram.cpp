#include "gameplay/AnimationDiagram.h"

#include "gameplay/DiagramFile.h"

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

AnimationDiagram AnimationDiagramIOHandler::Load(const std::filesystem::path& fullPath, const std::filesystem::path&,
                                                 const Json::Value&) {
    return AnimationDiagram(ReadDataFile(fullPath));
}

void AnimationDiagramIOHandler::Save(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                                     const AnimationDiagram& asset, Json::Value& meta) {
    meta = Json::Value();
    WriteDataFile(fullPath, relativePath, asset.ToJson());
}
