#pragma once
// Invokers: calls of a named C# method on entities found by a selector, fired by sprite clips and
// by sequence states. A selector is a list of steps (SelectorInstruction), each walking the
// transform hierarchy from the entities it is given (to their parent, to their children) or
// searching all living entities, optionally keeping only entities of a given name.
//
// An entity's name is the name of its Component_Transform; an entity without one has no parent,
// no children and only matches the empty filter. Main thread only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <json/json.h>

#include "ecs/Entity.h"

struct SelectorInstruction {
    // Where a step looks.
    enum Source : std::int32_t { Parent = 0, Children = 1, Living = 2 };

    std::string filter;         // the entity name to keep; empty keeps every entity
    std::int32_t source = Parent;

    // The step for one entity: the parent when its name matches; the first matching child; the first
    // matching living entity (creation order); NoEntity otherwise, for NoEntity and for any other
    // source.
    Entity SelectOne(Entity entity) const;
    // The step for a list: each input's matching parent; each input's matching children in order;
    // every matching living entity whatever the input; nothing for any other source. An entity
    // found more than once is kept at its first place only, so a step yields at most
    // Limits::MaxEntities entities.
    std::vector<Entity> SelectAll(const std::vector<Entity>& entities) const;

    // {"filter", "source"}: absent "filter" reads empty, absent "source" 0.
    static SelectorInstruction FromJson(const Json::Value& object);
    Json::Value ToJson() const;
};

using SelectorInstructions = std::vector<SelectorInstruction>;

// Starts from the owner alone and replaces the list by SelectAll of each step in turn. A selection
// is refused before the step that would take its work (the entities its steps look at; the owner
// alone counts one) past Limits::MaxSelectionWork, or that of the open SelectionUpdate, or the
// frame's past Limits::MaxFrameSelectionWork: it then selects nothing. The frame's work is shared in
// turn among its claims (each SelectionUpdate, and each selection made outside one, in the order
// they begin): a frame serves first the claim at which the frame before ran out, and the claims
// before it take no more than leaves room for one selection at its bound; so under a load above the
// frame's bound the claims served go round, and none is refused in every frame while others spend
// the work. One of more than
// Limits::MaxSelectedEntities entities is cut to its first ones. Each is reported once per asset,
// naming `asset`, the file the selector was read from.
std::vector<Entity> SelectEntities(const SelectorInstructions& instructions, Entity owner,
                                   const std::string& asset = std::string());
// The owner followed through SelectOne of each step in turn (NoEntity once a step finds none); empty
// when refused as above.
std::optional<Entity> SelectOneEntity(const SelectorInstructions& instructions, Entity owner,
                                      const std::string& asset = std::string());

// While one lives, the selections made share one Limits::MaxSelectionWork and are one claim on the
// frame's work: those of one animator update. Main thread only; scopes nest, the innermost counts.
class SelectionUpdate {
public:
    SelectionUpdate();
    ~SelectionUpdate();
    SelectionUpdate(const SelectionUpdate&) = delete;
    SelectionUpdate& operator=(const SelectionUpdate&) = delete;

private:
    std::size_t spent_ = 0;
    std::size_t* outer_;
    std::size_t outerClaim_;
};

// Counts the frame's selection work afresh, and the next turn of its share begins. Called once at the start of each frame, where every
// per-frame state restarts (StartFrame, engine/FrameStart.h); everything selected between two starts,
// by systems, scripts or a map load, is charged to the frame between them.
void StartSelectionFrame();
// The selection work counted in this frame so far.
std::size_t FrameSelectionWork();

// Why the selectors of one file are over their bounds: one of `steps` steps, `where` naming it ("state
// 3"), over Limits::MaxSelectorSteps; `total` steps in all over Limits::MaxDiagramSelectorSteps. Empty
// within them.
std::string SelectorLengthFault(std::size_t steps, const std::string& where);
std::string SelectorTotalFault(std::size_t total);

// The selector object {"instructions": [...]}; absent or null instructions read as no steps, and no
// steps are written as null.
SelectorInstructions ReadSelector(const Json::Value& selector);
Json::Value WriteSelector(const SelectorInstructions& instructions);

struct Invoker {
    std::string className;      // simple name of the C# class
    std::string functionName;   // method called without arguments
    SelectorInstructions instructions;
    bool single = false;        // follow one entity through the steps, else carry the whole selection
    std::string asset;          // the file it was read from (LoadingFile), for messages; not written

    // Single: one call on the entity the steps lead to, the class's static method when they lead
    // to none. Otherwise one call per selected entity (SelectEntities), in order; an entity a
    // previous call of this invoke destroyed is skipped. A refused selection calls nothing. Calls
    // that find no class, method or script are skipped, reported once per file (InvokeScriptMethod).
    // False when the selection was refused.
    bool Invoke(Entity owner) const;

    // Reads "function" {"className", "functionName"}, "selector" and "single"; "className" (with
    // "functionName") on the object itself replaces the names of "function".
    static Invoker FromJson(const Json::Value& object);
    // Writes "function", "selector" and "single" into the object.
    void WriteJson(Json::Value& object) const;
    Json::Value ToJson() const;
};
