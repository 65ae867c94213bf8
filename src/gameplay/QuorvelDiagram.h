#pragma once
// The sequence instance of the state diagram (".mdg" files): each state owns a state object of one
// of the seven kinds (none when its stored type names no kind: such a state does nothing and
// finishes at once); transitions may leave a state before it has finished.
#include <filesystem>
#include <memory>
#include <string>

#include "gameplay/JsonFileIO.h"
#include "gameplay/Diagram.h"
#include "gameplay/QuorvelStates.h"

struct QuorvelState : Nerith::StateBase {
    std::unique_ptr<QuorvelStates::Base> object;  // owned; a copy of the state holds a Clone

    QuorvelState() = default;
    QuorvelState(const QuorvelState& other) : StateBase(other), object(other.object ? other.object->Clone() : nullptr) {}
    QuorvelState(QuorvelState&&) = default;
    QuorvelState& operator=(const QuorvelState& other) {
        if (&other != this) {
            StateBase::operator=(other);
            object = other.object ? other.object->Clone() : nullptr;
        }
        return *this;
    }
    QuorvelState& operator=(QuorvelState&&) = default;
    ~QuorvelState() = default;

    // {"type": text, "data": fields} (CreateQuorvelStateFromJson); written as null without an object.
    void ReadData(const Json::Value& data) { object = CreateQuorvelStateFromJson(data); }
    Json::Value WriteData() const;
};

struct QuorvelTransition : Nerith::TransitionBase {
    bool dontWaitForStateEnd = false;  // may leave the state while it still runs

    // {"dontWaitForStateEnd": bool}
    void ReadData(const Json::Value& data) { dontWaitForStateEnd = ReadJsonBool(data, "dontWaitForStateEnd"); }
    Json::Value WriteData() const;
};

using QuorvelDiagram = Nerith::Diagram<QuorvelState, QuorvelTransition>;

// Why the diagram's selectors are over their bounds (a selector of more than Limits::MaxSelectorSteps
// steps, or more than Limits::MaxDiagramSelectorSteps in all); empty when they are within them.
std::string SelectorBoundFault(const QuorvelDiagram& diagram);

// Loads ".mdg" files on the load workers, as AnimationDiagramIOHandler does ".adg" files. A diagram
// whose selectors are over their bounds is refused: it reads as an empty diagram, with a warning
// naming the file and the reason.
class QuorvelDiagramIOHandler : public JsonFileIO<QuorvelDiagram> {
public:
    QuorvelDiagram Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                        const Json::Value& meta) override;
};
