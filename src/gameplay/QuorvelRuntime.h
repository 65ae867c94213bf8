#pragma once
// The running state of one scripted sequence: its parameters, the current state with the runtime's
// own clone of its state object, and the transitions that can leave it.
//
// A tick enters the current state on its first tick, updates it until it reports that it has
// finished, then takes at most one leaving transition (Tick). A state may call C# or reload the map:
// when that destroys or rebuilds this runtime, the tick stops at once and touches nothing more.
#include "ecs/Entity.h"
#include "gameplay/QuorvelDiagram.h"
#include "gameplay/RuntimeIdentity.h"

class QuorvelRuntime : public Nerith::DiagramRuntime<QuorvelState, QuorvelTransition> {
public:
    // A runtime at rest; given a diagram, with every parameter at its default and the start state
    // current (none when the diagram has no state of that id), about to be entered.
    explicit QuorvelRuntime(const QuorvelDiagram* diagram = nullptr);

    // One tick. Without a diagram nothing happens. False when a state's call destroyed or replaced
    // this runtime (the caller must not touch it again).
    bool Tick();
    // An existing parameter takes the value; other names change nothing.
    void SetParameter(const std::string& name, bool value) { SetExistingParameter(parameters, name, value); }

    bool enterPending = true;  // the current state's Enter has still to run
    bool finished = false;     // the current state's Update returned true, or it has no object
    Entity owner = NoEntity;   // set by the system before every tick

private:
    RuntimeIdentity identity_;
};
