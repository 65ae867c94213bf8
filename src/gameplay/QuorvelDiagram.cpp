#include "gameplay/QuorvelDiagram.h"

#include "core/Limits.h"
#include "core/Log.h"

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

std::string SelectorBoundFault(const QuorvelDiagram& diagram) {
    std::size_t total = 0;
    for (const auto& [id, state] : diagram.states) {
        if (!state.object) continue;
        const std::size_t steps = SelectorSteps(*state.object);
        if (steps > Limits::MaxSelectorSteps)
            return "the selector of state " + std::to_string(id) + " has " + std::to_string(steps) + " steps (at most " +
                   std::to_string(Limits::MaxSelectorSteps) + ")";
        total += steps;
    }
    if (total > Limits::MaxDiagramSelectorSteps)
        return "its selectors have " + std::to_string(total) + " steps in all (at most " +
               std::to_string(Limits::MaxDiagramSelectorSteps) + ")";
    return std::string();
}

QuorvelDiagram QuorvelDiagramIOHandler::Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                                             const Json::Value& meta) {
    QuorvelDiagram diagram = JsonFileIO<QuorvelDiagram>::Load(fullPath, relativePath, meta);
    const std::string fault = SelectorBoundFault(diagram);
    if (fault.empty()) return diagram;
    Debug::Warn(relativePath.generic_string() + ": refused, read as an empty diagram: " + fault);
    return QuorvelDiagram();
}
