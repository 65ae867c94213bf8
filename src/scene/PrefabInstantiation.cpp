#include "scene/PrefabInstantiation.h"

#include <algorithm>
#include <vector>

#include "core/Limits.h"
#include "core/Log.h"
#include "core/ScopedCount.h"
#include "ecs/ECS.h"
#include "ecs/TransformManager.h"
#include "scene/ComponentTypes.h"
#include "scripting/MonoSystem.h"
#include "scripting/ScriptFields.h"

namespace {

using PrefabWrapper = Corvath::IAssetWrapperSpecialized<Prefab>;

// The prefabs being instantiated, outermost first: a nested instance of one of them is a cycle.
std::vector<const PrefabWrapper*> InstantiationStack;

struct StackEntry {
    explicit StackEntry(const PrefabWrapper* wrapper) { InstantiationStack.push_back(wrapper); }
    ~StackEntry() { InstantiationStack.pop_back(); }
    StackEntry(const StackEntry&) = delete;
    StackEntry& operator=(const StackEntry&) = delete;
};

std::string PrefabName(const PrefabWrapper* wrapper) { return wrapper ? wrapper->GetName() : std::string("(no prefab)"); }

// The name of the prefab whose tree is being built.
std::string CurrentPrefabName() { return PrefabName(InstantiationStack.empty() ? nullptr : InstantiationStack.back()); }

// The wrapper of a bound handle whose prefab has its tree, or null.
const PrefabWrapper* LoadedPrefab(const Corvath::AssetPointer<Prefab>& prefab) {
    const PrefabWrapper* wrapper = prefab.GetWrapper();
    return wrapper && wrapper->GetAssetConst() && wrapper->GetAssetConst()->root ? wrapper : nullptr;
}

// The wrapper a nested instance instantiates, or null when it is skipped: its prefab is not loaded,
// or it is one of the prefabs being instantiated around it (`stack`). Reports the skip when asked.
const PrefabWrapper* NestedTarget(const PrefabInstance& instance, const std::vector<const PrefabWrapper*>& stack,
                                  bool report) {
    const PrefabWrapper* target = LoadedPrefab(instance.prefab);
    const PrefabWrapper* owner = stack.empty() ? nullptr : stack.back();
    if (!target) {
        if (report)
            Debug::Warn("Prefab " + PrefabName(owner) + ": nested instance \"" + instance.selfName + "\" names prefab " +
                        std::to_string(instance.prefab.GetUUID()) + ", which is not loaded; skipped");
        return nullptr;
    }
    if (std::find(stack.begin(), stack.end(), target) != stack.end()) {
        if (report)
            Debug::Warn("Prefab " + PrefabName(owner) + ": nested instance \"" + instance.selfName + "\" of prefab " +
                        target->GetName() + " would contain itself; skipped");
        return nullptr;
    }
    return target;
}

std::size_t CountNode(const PrefabNode& node, std::vector<const PrefabWrapper*>& stack) {
    std::size_t count = 1;
    for (const auto& child : node.children) count += CountNode(*child, stack);
    for (const PrefabInstance& instance : node.instances) {
        const PrefabWrapper* target = NestedTarget(instance, stack, false);
        if (!target) continue;
        stack.push_back(target);
        count += CountNode(*target->GetAssetConst()->root, stack);
        stack.pop_back();
    }
    return count;
}

std::size_t CountTree(const PrefabWrapper& wrapper) {
    std::vector<const PrefabWrapper*> stack = InstantiationStack;
    stack.push_back(&wrapper);
    return CountNode(*wrapper.GetAssetConst()->root, stack);
}

// Instantiations in progress, start steps included: while it is not zero a tree is half built.
int BuildDepth = 0;

// The entities each running Instantiate has still to create, innermost last. A spawn made meanwhile
// (from a script constructor or "Start") may only use the free ids that are not reserved, so every
// tree that was found to fit is completed.
std::vector<std::size_t> Reservations;

struct Reservation {
    explicit Reservation(std::size_t count) { Reservations.push_back(count); }
    ~Reservation() { Reservations.pop_back(); }
    Reservation(const Reservation&) = delete;
    Reservation& operator=(const Reservation&) = delete;
};

// A spawn from a script inside another instantiation builds a tree of its own: cycles are looked for
// within that tree only, and the outer tree's chain is restored afterwards.
struct OwnChain {
    OwnChain() { outer.swap(InstantiationStack); }
    ~OwnChain() { outer.swap(InstantiationStack); }
    OwnChain(const OwnChain&) = delete;
    OwnChain& operator=(const OwnChain&) = delete;
    std::vector<const PrefabWrapper*> outer;
};

// Creates an entity of the tree being built, taking one id of its reservation.
Entity CreateTreeEntity() {
    if (!Reservations.empty() && Reservations.back() > 0) --Reservations.back();
    return CreateEntity();
}

// The free ids that no running instantiation has reserved.
std::size_t UnreservedFreeEntities() {
    std::size_t reserved = 0;
    for (const std::size_t count : Reservations) reserved += count;
    const std::size_t free = FreeEntityCount();
    return free > reserved ? free - reserved : 0;
}

// The number of entities the prefab's tree needs, or 0 (reported) when it does not fit in the
// unreserved free ids.
std::size_t NeededIfFits(const PrefabWrapper& wrapper) {
    const std::size_t needed = CountTree(wrapper);
    const std::size_t available = UnreservedFreeEntities();
    if (needed <= available) return needed;
    Debug::Warn("Prefab " + wrapper.GetName() + " needs " + std::to_string(needed) + " entities but only " +
                std::to_string(available) + " are free; nothing instantiated");
    return 0;
}

// Fills root from the prefab (on the stack while its tree is built) and records the prefab.
void FillRoot(Entity root, const PrefabWrapper& wrapper, const Corvath::AssetPointer<Prefab>& prefab, bool initScripts) {
    {
        StackEntry entry(&wrapper);
        InstantiatePrefabNode(root, *wrapper.GetAssetConst()->root, initScripts);
    }
    GetComponent<Component_Transform>(root).prefab = prefab;
}

// The start step: the scripts of root and of its direct children, in child order.
void StartScripts(Entity root) {
    MonoSystem* scripts = GetSystem<MonoSystem>();
    if (!scripts) return;
    scripts->OnEntityAdded(root);
    const Component_Transform* t = TryGetComponent<Component_Transform>(root);
    if (!t) return;
    // Starting a script may spawn or re-parent entities: walk a copy.
    const std::vector<Entity> children = t->children;
    for (const Entity child : children)
        if (IsLivingEntity(child)) scripts->OnEntityAdded(child);
}

// Attaches a copy of the record; the owning system prepares it unless the type waits.
template <class T>
void CopyAs(Entity e, Component& record) {
    AddComponent<T>(e).CopyFrom(record);
    if constexpr (T::PrepareOnCopy)
        if (System_Base* system = GetSystemBase<typename T::OwnerSystem>()) system->OnEntityAdded(e);
}

struct CopyRule {
    const std::string* name;  // interned
    void (*copy)(Entity, Component&);
};

// One rule per name of ComponentTypes.
const std::vector<CopyRule>& CopyRules() {
    static const std::vector<CopyRule> rules = [] {
        std::vector<CopyRule> list;
        ForEachComponentName([&](auto tag, const char* name) {
            list.push_back(CopyRule{&InternTypeName(name), &CopyAs<typename decltype(tag)::Type>});
        });
        return list;
    }();
    return rules;
}

void CopyRecord(Entity e, const std::string& internedName, Component& record) {
    for (const CopyRule& rule : CopyRules())
        if (rule.name == &internedName) return rule.copy(e, record);
}

} // namespace

void CopyComponentToEntity(Entity e, const std::string& typeName, Component& record) {
    CopyRecord(e, InternTypeName(typeName), record);
}

Entity InstantiatePrefabNode(Entity e, const PrefabNode& node, bool initScripts) {
    ScopedCount building(BuildDepth);
    for (const auto& record : node.components) CopyRecord(e, record->TypeName(), *record);
    TransformManager& transforms = *GetSystem<TransformManager>();
    if (!HasComponent<Component_Transform>(e)) {
        Debug::Warn("Prefab " + CurrentPrefabName() + ": node \"" + node.name + "\" has no transform; a default one is used");
        AddComponent<Component_Transform>(e);
        transforms.OnEntityAdded(e);
    }
    GetComponent<Component_Transform>(e).name = node.name;
    transforms.SetActive(e, true);
    for (const auto& child : node.children) {
        const Entity c = CreateTreeEntity();
        InstantiatePrefabNode(c, *child, initScripts);
        transforms.SetParent(GetComponent<Component_Transform>(c), e);
    }
    for (const PrefabInstance& instance : node.instances) InstantiateNestedPrefab(e, instance, initScripts);
    return e;
}

Entity InstantiateNestedPrefab(Entity parent, const PrefabInstance& instance, bool initScripts) {
    const PrefabWrapper* target = NestedTarget(instance, InstantiationStack, true);
    if (!target) return NoEntity;
    ScopedCount building(BuildDepth);
    const Entity r = CreateTreeEntity();
    FillRoot(r, *target, instance.prefab, false);
    TransformManager& transforms = *GetSystem<TransformManager>();
    Component_Transform& t = GetComponent<Component_Transform>(r);
    transforms.SetParentKeepWorld(t, parent);
    t.name = instance.selfName;
    t.position = instance.translate;
    t.scale = instance.scale;
    t.rotation = instance.rotation;
    transforms.MarkDirty(t);
    if (!instance.monoIndependence.empty()) {
        if (HasComponent<Component_Mono>(r))
            ApplyScriptFieldValues(r, instance.monoIndependence);
        else
            Debug::Warn("Prefab " + CurrentPrefabName() +
                        ": nested instance \"" + instance.selfName + "\" has script overrides but its root has no script component; overrides ignored");
    }
    if (initScripts) StartScripts(r);
    return r;
}

Entity Instantiate(const Corvath::AssetPointer<Prefab>& prefab, bool initScripts) {
    const PrefabWrapper* wrapper = LoadedPrefab(prefab);
    if (!wrapper) return NoEntity;
    if (Reservations.size() >= static_cast<std::size_t>(Limits::MaxNestedSpawns)) {
        Debug::Warn("Prefab " + wrapper->GetName() + " is spawned inside " + std::to_string(Reservations.size()) +
                    " instantiations; nothing instantiated");
        return NoEntity;
    }
    OwnChain chain;
    const std::size_t needed = NeededIfFits(*wrapper);
    if (needed == 0) return NoEntity;
    ScopedCount building(BuildDepth);
    Reservation reservation(needed);
    const Entity root = CreateTreeEntity();
    FillRoot(root, *wrapper, prefab, initScripts);
    if (initScripts) StartScripts(root);
    return root;
}

std::string InstantiatingPrefabName() {
    return InstantiationStack.empty() || !InstantiationStack.back() ? std::string() : InstantiationStack.back()->GetName();
}

bool IsInstantiating() { return BuildDepth > 0; }

std::size_t CountPrefabEntities(const Corvath::AssetPointer<Prefab>& prefab) {
    const PrefabWrapper* wrapper = LoadedPrefab(prefab);
    return wrapper ? CountTree(*wrapper) : 0;
}
