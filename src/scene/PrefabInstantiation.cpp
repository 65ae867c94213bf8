#include "scene/PrefabInstantiation.h"

#include <string>
#include <unordered_set>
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

// The prefabs whose trees are being built, outermost first: a nested instance of one of them is a
// cycle. Each is in it once, and looking one up does not walk the chain.
class Chain {
public:
    void Push(const PrefabWrapper* wrapper) {
        order_.push_back(wrapper);
        members_.insert(wrapper);
    }
    void Pop() {
        members_.erase(order_.back());
        order_.pop_back();
    }
    bool Holds(const PrefabWrapper* wrapper) const { return members_.count(wrapper) != 0; }
    const PrefabWrapper* Innermost() const { return order_.empty() ? nullptr : order_.back(); }
    void Swap(Chain& other) {
        order_.swap(other.order_);
        members_.swap(other.members_);
    }

private:
    std::vector<const PrefabWrapper*> order_;
    std::unordered_set<const PrefabWrapper*> members_;
};

Chain InstantiationStack;

struct StackEntry {
    explicit StackEntry(const PrefabWrapper* wrapper) { InstantiationStack.Push(wrapper); }
    ~StackEntry() { InstantiationStack.Pop(); }
    StackEntry(const StackEntry&) = delete;
    StackEntry& operator=(const StackEntry&) = delete;
};

std::string PrefabName(const PrefabWrapper* wrapper) { return wrapper ? wrapper->GetName() : std::string("(no prefab)"); }

// The name of the prefab whose tree is being built.
std::string CurrentPrefabName() { return PrefabName(InstantiationStack.Innermost()); }

// The wrapper of a bound handle whose prefab has its tree, or null.
const PrefabWrapper* LoadedPrefab(const Corvath::AssetPointer<Prefab>& prefab) {
    const PrefabWrapper* wrapper = prefab.GetWrapper();
    return wrapper && wrapper->GetAssetConst() && wrapper->GetAssetConst()->root ? wrapper : nullptr;
}

// Reports a skipped nested instance once for its prefab, record and reason, however many uses of the
// prefab meet it.
void ReportSkip(const PrefabWrapper* owner, const PrefabInstance& instance, const std::string& why) {
    const std::string text = "Prefab " + PrefabName(owner) + ": nested instance \"" + instance.selfName + "\" " + why + "; skipped";
    Debug::WarnOnce("nested instance\n" + text, text);
}

// The wrapper a nested instance instantiates, or null when it is skipped: its prefab is not loaded,
// or it is one of the prefabs being instantiated around it (`chain`). Reports the skip when asked.
const PrefabWrapper* NestedTarget(const PrefabInstance& instance, const Chain& chain, bool report) {
    const PrefabWrapper* target = LoadedPrefab(instance.prefab);
    if (!target) {
        if (report)
            ReportSkip(chain.Innermost(), instance,
                       "names prefab " + std::to_string(instance.prefab.GetUUID()) + ", which is not loaded");
        return nullptr;
    }
    if (chain.Holds(target)) {
        if (report) ReportSkip(chain.Innermost(), instance, "of prefab " + target->GetName() + " would contain itself");
        return nullptr;
    }
    return target;
}

// The walk of a tree before it is built: it counts the entities the tree needs and the records it
// looks at (nodes and nested instances, skipped ones included, at every use of a nested prefab), and
// stops as soon as either passes its bound, or as soon as a way from the root to a leaf passes
// Limits::MaxPrefabTreeDepth entities. However many uses a tree makes of its nested prefabs, the walk
// looks at no more than Limits::MaxInstantiationRecords records.
class TreeWalk {
public:
    explicit TreeWalk(std::size_t entityBound) : entityBound_(entityBound) {}

    // Walks the prefab's tree; false once a bound is passed.
    bool Prefab(const PrefabWrapper& wrapper) { return Prefab(wrapper, 1); }

    std::size_t entities = 0;  // counted so far; entityBound + 1 once the bound is passed
    std::size_t records = 0;   // looked at so far
    bool tooDeep = false;      // a way from the root passed Limits::MaxPrefabTreeDepth entities

private:
    // Walks the prefab's tree, its root `depth` entities from the tree's root.
    bool Prefab(const PrefabWrapper& wrapper, std::size_t depth) {
        chain_.Push(&wrapper);
        const bool within = Node(*wrapper.GetAssetConst()->root, depth);
        chain_.Pop();
        return within;
    }

    bool Look() { return ++records <= Limits::MaxInstantiationRecords; }

    bool Node(const PrefabNode& node, std::size_t depth) {
        if (depth > Limits::MaxPrefabTreeDepth) {
            tooDeep = true;
            return false;
        }
        if (!Look() || ++entities > entityBound_) return false;
        for (const auto& child : node.children)
            if (!Node(*child, depth + 1)) return false;
        for (const PrefabInstance& instance : node.instances) {
            if (!Look()) return false;
            const PrefabWrapper* target = NestedTarget(instance, chain_, false);
            if (target && !Prefab(*target, depth + 1)) return false;
        }
        return true;
    }

    std::size_t entityBound_;
    Chain chain_;
};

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
    OwnChain() { outer.Swap(InstantiationStack); }
    ~OwnChain() { outer.Swap(InstantiationStack); }
    OwnChain(const OwnChain&) = delete;
    OwnChain& operator=(const OwnChain&) = delete;
    Chain outer;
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
// unreserved free ids, its walk looks at too many records or it is too deep.
std::size_t NeededIfFits(const PrefabWrapper& wrapper) {
    const std::size_t available = UnreservedFreeEntities();
    TreeWalk walk(available);
    if (walk.Prefab(wrapper)) return walk.entities;
    if (walk.tooDeep)
        Debug::Warn("Prefab " + wrapper.GetName() + " is more than " + std::to_string(Limits::MaxPrefabTreeDepth) +
                    " entities deep, its nested prefabs included; nothing instantiated");
    else if (walk.entities > available)
        Debug::Warn("Prefab " + wrapper.GetName() + " needs more than " + std::to_string(available) + " entities but only " +
                    std::to_string(available) + " are free; nothing instantiated");
    else
        Debug::Warn("Prefab " + wrapper.GetName() + " has more than " + std::to_string(Limits::MaxInstantiationRecords) +
                    " records to look at, its nested prefabs at each use included; nothing instantiated");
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
    const PrefabWrapper* innermost = InstantiationStack.Innermost();
    return innermost ? innermost->GetName() : std::string();
}

bool IsInstantiating() { return BuildDepth > 0; }

std::size_t CountPrefabEntities(const Corvath::AssetPointer<Prefab>& prefab) {
    const PrefabWrapper* wrapper = LoadedPrefab(prefab);
    if (!wrapper) return 0;
    TreeWalk walk(Limits::MaxEntities);
    return walk.Prefab(*wrapper) ? walk.entities : std::size_t{Limits::MaxEntities} + 1;
}
