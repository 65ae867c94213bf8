/*
 * Writes the states and transitions of a diagram back to JSON, and bounds the selectors of a
 * loaded one. Load parses the file through the base handler first, then lets SelectorBoundFault
 * judge the finished diagram, so a refusal covers the diagram as a whole.
 */
#include "gameplay/QuorvelDiagram.h"

#include <utility>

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
        // One oversized selector ends the check at once; the total is judged only after each state
        // has passed alone.
        std::string fault = SelectorLengthFault(steps, "state " + std::to_string(id));
        if (!fault.empty()) return fault;
        total += steps;
    }
    return SelectorTotalFault(total);
}

QuorvelDiagram QuorvelDiagramIOHandler::Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                                             const Json::Value& meta) {
    QuorvelDiagram diagram = JsonFileIO<QuorvelDiagram>::Load(fullPath, relativePath, meta);
    const std::string fault = SelectorBoundFault(diagram);
    return RefuseWhenFaulty(std::move(diagram), fault, relativePath, "an empty diagram");
}
