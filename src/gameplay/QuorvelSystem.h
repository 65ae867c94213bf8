#pragma once
// Runs the scripted sequences: every entity with a Component_Quorvel runs the sequence diagram its
// component names. A sequence restarts from its start state whenever its entity joins the system.
#include <string>

#include "ecs/System_Base.h"

class QuorvelSystem : public System_Base {
public:
    // A fresh runtime from the component's diagram (none when the diagram is not loaded); the
    // previous runtime and its state object go.
    void OnEntityAdded(Entity entity) override;
    // One tick of every sequence with a diagram, in ascending entity order, inactive entities
    // included. Entities that a tick destroys or creates (a map reload, a spawn) are skipped until
    // the next frame.
    void Update() override;
    // In every sequence of the system, in ascending entity order, the parameter of that name takes
    // the value where it exists.
    void SetParameter(const std::string& name, bool value);
};
