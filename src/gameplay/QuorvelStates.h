#pragma once
// The seven kinds of sequence state: what a state of a sequence diagram does when it is entered and
// while it runs. A diagram's state objects are templates: a runtime works on its own Clone of the
// object of the state it is in, so every visit starts with elapsed 0 and the stored start values.
//
// Enter and Update run on the main thread inside the sequence system's update. A state that calls
// C# or reloads the map may see its own runtime (and so itself) destroyed during that call: such a
// state touches none of its members after the call.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <json/json.h>

#include "core/Vector.h"
#include "ecs/Entity.h"
#include "gameplay/Invoker.h"

namespace QuorvelStates {

class Base {
public:
    virtual ~Base() = default;
    // A heap copy with every field, running fields included.
    virtual std::unique_ptr<Base> Clone() const = 0;
    // The kind's type text ("Invoke C#", ...).
    virtual std::string_view GetTypeName() const = 0;
    // Once, when the state becomes current, before its first Update.
    virtual void Enter(Entity owner) = 0;
    // Once per sequence update until it returns true (finished).
    virtual bool Update(Entity owner) = 0;
    // The kind's own fields (the inner "data" object).
    virtual Json::Value ToJson() const = 0;
};

// Calls the invoker once when entered; finishes at once.
struct CSInvoke final : Base {
    Invoker invoker;

    std::unique_ptr<Base> Clone() const override { return std::make_unique<CSInvoke>(*this); }
    std::string_view GetTypeName() const override { return "Invoke C#"; }
    void Enter(Entity owner) override;
    bool Update(Entity) override { return true; }
    Json::Value ToJson() const override;
};

// Finishes in the update in which the summed scaled frame time reaches the duration.
struct WaitForDuration final : Base {
    float duration = 0.0f;
    float elapsed = 0.0f;

    std::unique_ptr<Base> Clone() const override { return std::make_unique<WaitForDuration>(*this); }
    std::string_view GetTypeName() const override { return "Wait For Duration"; }
    void Enter(Entity) override {}
    bool Update(Entity) override;
    Json::Value ToJson() const override;
};

// Sets a parameter of the animators of the selected entities when entered; finishes at once.
// Entities without an animator, and a single selection that finds none, are skipped.
struct SetAnimatorValue final : Base {
    SelectorInstructions instructions;
    bool single = false;
    std::string condition;
    bool value = false;
    std::string asset;  // the file it was read from (LoadingFile), for messages; not written

    std::unique_ptr<Base> Clone() const override { return std::make_unique<SetAnimatorValue>(*this); }
    std::string_view GetTypeName() const override { return "Set Animator Value"; }
    void Enter(Entity owner) override;
    bool Update(Entity) override { return true; }
    Json::Value ToJson() const override;
};

// A game-camera position and zoom.
struct CameraEndpoint {
    Vector3 position;
    float orthoSize = 0.0f;
};

// Moves the game camera from `start` (the camera's own position and zoom unless useStartValues) to
// `end` over `duration` seconds, linearly whatever the curve type.
struct SetCameraPosition final : Base {
    float duration = 0.0f;
    bool useStartValues = false;
    CameraEndpoint start;
    CameraEndpoint end;
    std::int32_t curveType = 0;  // stored and written back; the move is linear
    float elapsed = 0.0f;

    std::unique_ptr<Base> Clone() const override { return std::make_unique<SetCameraPosition>(*this); }
    std::string_view GetTypeName() const override { return "Set Camera Position"; }
    void Enter(Entity) override;
    bool Update(Entity) override;
    Json::Value ToJson() const override;
};

// Chooses the panel the final pass draws into when entered; finishes at once. A panel outside
// 0..PanelCount-1 changes nothing.
struct SetPanelWrite final : Base {
    std::int32_t panel = 0;

    std::unique_ptr<Base> Clone() const override { return std::make_unique<SetPanelWrite>(*this); }
    std::string_view GetTypeName() const override { return "Set Panel Write"; }
    void Enter(Entity) override;
    bool Update(Entity) override { return true; }
    Json::Value ToJson() const override;
};

// Requests a map when entered: "" the menu map, "-" a reload at once, any other name a change after
// the frame is drawn. Finishes at once.
struct LoadMap final : Base {
    std::string mapName;

    std::unique_ptr<Base> Clone() const override { return std::make_unique<LoadMap>(*this); }
    std::string_view GetTypeName() const override { return "Load Map"; }
    void Enter(Entity) override;
    bool Update(Entity) override { return true; }
    Json::Value ToJson() const override;
};

// Moves one panel's rectangle (x = minimum x, y = maximum x, z = minimum y, w = maximum y) from
// `start` to `end` over `duration` seconds, linearly. A panel outside 0..PanelCount-1 is not
// written; the state still runs its time.
struct SetPanelTarget final : Base {
    float duration = 0.0f;
    Vector4 start;
    Vector4 end;
    std::int32_t panel = 0;
    std::int32_t curveType = 0;
    float elapsed = 0.0f;

    std::unique_ptr<Base> Clone() const override { return std::make_unique<SetPanelTarget>(*this); }
    std::string_view GetTypeName() const override { return "Set Panel Target"; }
    void Enter(Entity) override {}
    bool Update(Entity) override;
    Json::Value ToJson() const override;
};

} // namespace QuorvelStates

// The steps of the state's selector: those of "Invoke C#" and "Set Animator Value"; 0 for the others.
std::size_t SelectorSteps(const QuorvelStates::Base& state);

// The state object of a state's "data" {"type": text, "data": fields}: the kind whose type text
// equals "type" byte for byte, built from the inner "data" (absent keys read 0, false, "", zero);
// none for any other text. A value of an incompatible JSON type throws Json::LogicError.
std::unique_ptr<QuorvelStates::Base> CreateQuorvelStateFromJson(const Json::Value& data);
