#include "gameplay/Invoker.h"

#include <algorithm>
#include <bitset>
#include <utility>

#include "core/Json.h"
#include "core/Limits.h"
#include "core/LoadingFile.h"
#include "core/Log.h"

#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "ecs/EntityRef.h"
#include "gameplay/KeyedArray.h"
#include "scripting/MonoSystem.h"

namespace {

bool NameMatches(Entity entity, const std::string& filter) {
    if (filter.empty()) return true;
    const Component_Transform* transform = LivingComponent<Component_Transform>(entity);
    return transform && transform->name == filter;
}

Entity MatchingParent(Entity entity, const std::string& filter) {
    const Component_Transform* transform = LivingComponent<Component_Transform>(entity);
    if (!transform || transform->parent == NoEntity) return NoEntity;
    return NameMatches(transform->parent, filter) ? transform->parent : NoEntity;
}

// The entities a step looks at for its input (at least one, so that every step counts).
std::size_t StepWork(const SelectorInstruction& step, const std::vector<Entity>& input) {
    std::size_t work = 0;
    switch (step.source) {
    case SelectorInstruction::Parent:
        work = input.size();
        break;
    case SelectorInstruction::Children:
        work = input.size();
        for (const Entity entity : input)
            if (const Component_Transform* transform = LivingComponent<Component_Transform>(entity))
                work += transform->children.size();
        break;
    case SelectorInstruction::Living:
        work = LivingEntities.size();
        break;
    default:
        break;
    }
    return std::max<std::size_t>(work, 1);
}

constexpr std::size_t NoClaim = static_cast<std::size_t>(-1);

// The selection work counted in the present frame and in the open SelectionUpdate, and the frame's
// claims numbered in the order they begin: a claim is a SelectionUpdate with all its selections, or
// a selection made outside one, so that a refusal, which ends an update's selections, does not
// change the numbers of the claims after it. The frame serves first the claim at
// which the frame before ran out of work (`first`): the claims before it may take the frame's work
// only up to what leaves room for one selection at its bound, so that one goes through; the claims
// from it on may take all that is left. The next frame then starts at the first claim refused from
// `first` on, or else at the first refused before it, so the claims served go round and no claim is
// refused in every frame while others spend the work. Main thread only.
struct SelectionLedger {
    std::size_t frame = 0;
    std::size_t claims = 0;                // begun in this frame
    std::size_t first = 0;                 // served first in this frame
    std::size_t refusedFromFirst = NoClaim;  // the first claim from `first` on refused for the frame's work
    std::size_t refusedBeforeFirst = NoClaim;
    std::size_t* update = nullptr;         // the open SelectionUpdate's count
    std::size_t updateClaim = 0;           // and its claim

    // The frame work the claim may reach.
    std::size_t Bound(std::size_t claim) const {
        return claim < first ? Limits::MaxFrameSelectionWork - Limits::MaxSelectionWork : Limits::MaxFrameSelectionWork;
    }
    void Refused(std::size_t claim) {
        std::size_t& earliest = claim < first ? refusedBeforeFirst : refusedFromFirst;
        earliest = std::min(earliest, claim);
    }
    void StartFrame() {
        first = refusedFromFirst != NoClaim ? refusedFromFirst : refusedBeforeFirst != NoClaim ? refusedBeforeFirst : 0;
        frame = 0;
        claims = 0;
        refusedFromFirst = refusedBeforeFirst = NoClaim;
    }
};

static_assert(Limits::MaxFrameSelectionWork > Limits::MaxSelectionWork,
              "the claims before the frame's first leave room for one selection at its bound");

SelectionLedger& Ledger() {
    static SelectionLedger ledger;
    return ledger;
}

// Warns once per kind of limit and file.
void WarnOnce(const char* kind, const std::string& asset, const std::string& what) {
    Debug::WarnOnce(std::string("selection ") + kind + "\n" + asset,
                    (asset.empty() ? std::string("A selector") : asset + ": a selector") + " " + what);
}

// Adds up the work of a selection; false, reported, once the next step would pass a bound: the
// selection's own (or its update's), or the frame's.
class SelectionWork {
public:
    explicit SelectionWork(const std::string& asset)
        : asset_(asset), claim_(Ledger().update ? Ledger().updateClaim : Ledger().claims++) {}
    bool Take(std::size_t work) {
        SelectionLedger& ledger = Ledger();
        std::size_t& spent = ledger.update ? *ledger.update : own_;
        if (spent + work > Limits::MaxSelectionWork) {
            if (ledger.update)
                WarnOnce("update", asset_, "would take the selections of one animator update past " +
                                               std::to_string(Limits::MaxSelectionWork) + " entities looked at" + Living() +
                                               "; refused, it selects nothing");
            else
                WarnOnce("work", asset_, "would look at more than " + std::to_string(Limits::MaxSelectionWork) +
                                             " entities in one selection" + Living() + "; refused, it selects nothing");
            return false;
        }
        if (ledger.frame + work > ledger.Bound(claim_)) {
            ledger.Refused(claim_);
            WarnOnce("frame", asset_, "would take the selections of one frame, all sequences and animators together, past " +
                                          std::to_string(Limits::MaxFrameSelectionWork) + " entities looked at" + Living() +
                                          "; refused, it selects nothing in that frame");
            return false;
        }
        spent += work;
        ledger.frame += work;
        return true;
    }
    bool Take(const SelectorInstruction& step, const std::vector<Entity>& input) { return Take(StepWork(step, input)); }

private:
    static std::string Living() { return " (" + std::to_string(LivingEntities.size()) + " living)"; }

    const std::string& asset_;
    std::size_t claim_;  // its number in the frame
    std::size_t own_ = 0;
};

} // namespace

Entity SelectorInstruction::SelectOne(Entity entity) const {
    if (entity == NoEntity) return NoEntity;
    switch (source) {
    case Parent:
        return MatchingParent(entity, filter);
    case Children:
        if (const Component_Transform* transform = LivingComponent<Component_Transform>(entity))
            for (const Entity child : transform->children)
                if (NameMatches(child, filter)) return child;
        return NoEntity;
    case Living:
        for (const Entity living : LivingEntities)
            if (NameMatches(living, filter)) return living;
        return NoEntity;
    default:
        return NoEntity;
    }
}

std::vector<Entity> SelectorInstruction::SelectAll(const std::vector<Entity>& entities) const {
    std::vector<Entity> selected;
    std::bitset<Limits::MaxEntities> found;
    const auto add = [&](Entity e) {
        if (e >= Limits::MaxEntities || found.test(e)) return;
        found.set(e);
        selected.push_back(e);
    };
    switch (source) {
    case Parent:
        for (const Entity entity : entities)
            if (const Entity parent = MatchingParent(entity, filter); parent != NoEntity) add(parent);
        break;
    case Children:
        for (const Entity entity : entities)
            if (const Component_Transform* transform = LivingComponent<Component_Transform>(entity))
                for (const Entity child : transform->children)
                    if (NameMatches(child, filter)) add(child);
        break;
    case Living:
        for (const Entity living : LivingEntities)
            if (NameMatches(living, filter)) add(living);
        break;
    default:
        break;
    }
    return selected;
}

SelectorInstruction SelectorInstruction::FromJson(const Json::Value& object) {
    SelectorInstruction instruction;
    instruction.filter = ReadJsonString(object, "filter");
    instruction.source = ReadJsonNumber<std::int32_t>(object, "source");
    return instruction;
}

Json::Value SelectorInstruction::ToJson() const {
    Json::Value object(Json::objectValue);
    object["filter"] = filter;
    object["source"] = source;
    return object;
}

namespace {

// SelectEntities; none when the selection is refused.
std::optional<std::vector<Entity>> Select(const SelectorInstructions& instructions, Entity owner, const std::string& asset) {
    std::vector<Entity> selected{owner};
    SelectionWork work(asset);
    if (instructions.empty() && !work.Take(1)) return std::nullopt;
    for (const SelectorInstruction& instruction : instructions) {
        if (!work.Take(instruction, selected)) return std::nullopt;
        selected = instruction.SelectAll(selected);
    }
    if (selected.size() > Limits::MaxSelectedEntities) {
        WarnOnce("result", asset, "selects " + std::to_string(selected.size()) + " entities; only the first " +
                                      std::to_string(Limits::MaxSelectedEntities) + " are used");
        selected.resize(Limits::MaxSelectedEntities);
    }
    return selected;
}

} // namespace

std::vector<Entity> SelectEntities(const SelectorInstructions& instructions, Entity owner, const std::string& asset) {
    return Select(instructions, owner, asset).value_or(std::vector<Entity>());
}

std::optional<Entity> SelectOneEntity(const SelectorInstructions& instructions, Entity owner, const std::string& asset) {
    std::vector<Entity> entity{owner};
    SelectionWork work(asset);
    if (instructions.empty() && !work.Take(1)) return std::nullopt;
    for (const SelectorInstruction& instruction : instructions) {
        if (entity[0] == NoEntity) break;  // every later step finds none without looking
        if (!work.Take(instruction, entity)) return std::nullopt;
        entity[0] = instruction.SelectOne(entity[0]);
    }
    return entity[0];
}

SelectionUpdate::SelectionUpdate() : outer_(Ledger().update), outerClaim_(Ledger().updateClaim) {
    Ledger().update = &spent_;
    Ledger().updateClaim = Ledger().claims++;
}

SelectionUpdate::~SelectionUpdate() {
    Ledger().update = outer_;
    Ledger().updateClaim = outerClaim_;
}

void StartSelectionFrame() { Ledger().StartFrame(); }

std::size_t FrameSelectionWork() { return Ledger().frame; }

std::string SelectorLengthFault(std::size_t steps, const std::string& where) {
    if (steps <= Limits::MaxSelectorSteps) return std::string();
    return "the selector of " + where + " has " + std::to_string(steps) + " steps (at most " +
           std::to_string(Limits::MaxSelectorSteps) + ")";
}

std::string SelectorTotalFault(std::size_t total) {
    if (total <= Limits::MaxDiagramSelectorSteps) return std::string();
    return "its selectors have " + std::to_string(total) + " steps in all (at most " +
           std::to_string(Limits::MaxDiagramSelectorSteps) + ")";
}

SelectorInstructions ReadSelector(const Json::Value& selector) {
    SelectorInstructions instructions;
    KeyedArray::ReadMember(selector, "instructions", [&](const Json::Value& array) {
        KeyedArray::ForEachValue(array, [&](const Json::Value& object) {
            instructions.push_back(SelectorInstruction::FromJson(JsonObject(object, {})));
        });
    });
    return instructions;
}

Json::Value WriteSelector(const SelectorInstructions& instructions) {
    Json::Value selector(Json::objectValue);
    selector["instructions"] = KeyedArray::WriteSet(instructions, [](const SelectorInstruction& i) { return i.ToJson(); });
    return selector;
}

bool Invoker::Invoke(Entity owner) const {
    if (single) {
        const std::optional<Entity> entity = SelectOneEntity(instructions, owner, asset);
        if (!entity) return false;
        InvokeScriptMethod(*entity, className, functionName, asset);
        return true;
    }
    // A call may destroy entities (a map reload) or free ids for new ones: each entity is called
    // only while it is the entity that was selected. A refused selection is empty.
    const std::optional<std::vector<Entity>> selected = Select(instructions, owner, asset);
    if (!selected) return false;
    std::vector<EntityRef> storage;
    ForEachStillLiving(*selected, storage, [&](Entity entity) { InvokeScriptMethod(entity, className, functionName, asset); });
    return true;
}

Invoker Invoker::FromJson(const Json::Value& value) {
    const Json::Value& object = JsonObject(value, {});
    Invoker invoker;
    invoker.asset = LoadingFile::Current();
    KeyedArray::ReadObjectMember(object, "function", [&](const Json::Value& function) {
        invoker.className = ReadJsonString(function, "className");
        invoker.functionName = ReadJsonString(function, "functionName");
    });
    if (object.isMember("className")) {
        invoker.className = ReadJsonString(object, "className");
        invoker.functionName = ReadJsonString(object, "functionName");
    }
    KeyedArray::ReadObjectMember(object, "selector", [&](const Json::Value& selector) { invoker.instructions = ReadSelector(selector); });
    invoker.single = ReadJsonBool(object, "single");
    return invoker;
}

void Invoker::WriteJson(Json::Value& object) const {
    Json::Value function(Json::objectValue);
    function["className"] = className;
    function["functionName"] = functionName;
    object["function"] = std::move(function);
    object["selector"] = WriteSelector(instructions);
    object["single"] = single;
}

Json::Value Invoker::ToJson() const {
    Json::Value object(Json::objectValue);
    WriteJson(object);
    return object;
}
