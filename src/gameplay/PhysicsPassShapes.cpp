// The shapes of the physics passes: placing the colliders' shapes (on the components, and in the
// compact copy the broad-phase passes work on), the actors the contacts move, and the shapes and
// forces stored back after the passes.
#include "gameplay/PhysicsPassShapes.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "ecs/Component_Transform.h"
#include "ecs/ECS.h"
#include "ecs/TransformManager.h"
#include "scene/Component_Rigidbody.h"
#include "scene/WithShape.h"

namespace physics_step {
namespace {

// The absolute half extents of a shape.
Vector2 Extents(const Component_CircleCollider& c) { return {std::fabs(c.radius), std::fabs(c.radius)}; }
Vector2 Extents(const Component_AABBCollider& c) { return {std::fabs(c.halfWidth), std::fabs(c.halfHeight)}; }

void SetSlotExtents(const Component_CircleCollider& c, PassShapes::SlotShape& out) {
    out.halfWidth = out.halfHeight = c.radius;
}
void SetSlotExtents(const Component_AABBCollider& c, PassShapes::SlotShape& out) {
    out.halfWidth = c.halfWidth;
    out.halfHeight = c.halfHeight;
    out.halfDiagonal = HalfDiagonal(c.halfWidth, c.halfHeight);
}

void StoreShape(const PassShapes::SlotShape& shape, Component_CircleCollider& c) { c.centre = shape.centre; }
void StoreShape(const PassShapes::SlotShape& shape, Component_AABBCollider& c) {
    c.centre = shape.centre;
    c.min = BoxMin(shape.centre, shape.halfWidth, shape.halfHeight);
    c.max = BoxMax(shape.centre, shape.halfWidth, shape.halfHeight);
}

// The layers each layer interacts with, one bit each (a layer outside 0..7 meets none).
void SetLayerMasks(const PassShapesStep& s) {
    for (int a = 0; a < Limits::CollisionLayers; ++a) {
        std::uint8_t mask = 0;
        for (int b = 0; b < Limits::CollisionLayers; ++b)
            if (s.physics.LayersInteract(a, b)) mask |= static_cast<std::uint8_t>(1u << b);
        s.shapes.meetsLayers[static_cast<std::size_t>(a)] = mask;
    }
}

// Sets the pass shapes of the kind's colliders (see PassShapes::slotShapes), where they stand now.
// A kind's list holds colliders of the kind's shape only (see Gather), so the shape is known
// once for the whole list.
void SetSlotShapes(const PassShapesStep& s, Kind kind) {
    const std::vector<Listed>& list = s.listed[kind];
    PassShapes& p = s.shapes;
    WithKindShape(kind, [&](auto type) {
        using C = typename decltype(type)::type;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const C& c = static_cast<const C&>(*list[i].collider);
            const std::size_t slot = p.slotStart[kind] + i;
            PassShapes::SlotShape& out = p.slotShapes[slot];
            out = {};
            SetSlotExtents(c, out);
            out.centre = c.centre;
            p.slotPlaces[slot] = {c.colliderOffset, Extents(c), list[i].actor};
            out.owner = c.owner;
            out.bodyActor = list[i].body ? list[i].actor : -1;
            out.circle = Component_Collider::IsCircleKind(kind);
            out.trigger = c.isTrigger;
            if (c.layer >= 0 && c.layer < Limits::CollisionLayers) {
                out.layerBit = static_cast<std::uint8_t>(1u << c.layer);
                out.meetsLayers = p.meetsLayers[static_cast<std::size_t>(c.layer)];
            }
        }
    });
}

// The world position of an actor's entity as the passes see it ((0, 0) without a transform).
Vector2 ActorPosition(const PassShapes& p, const PassShapes::Actor& actor, TransformManager& transforms) {
    if (!actor.transform) return {};
    if (p.keepPositions) return actor.position;
    const Vector3 position = PhysicsWorldPosition(transforms, *actor.transform);
    return {position.x, position.y};
}

void AddActorForce(PassShapes::Actor& actor, Vector2 amount) {
    actor.force.x += amount.x;
    actor.force.y += amount.y;
}

// The side a contact names as four floats (velocity, mass, inverse mass) and its elasticity.
static_assert(offsetof(ContactSide, velocity) == 0 && offsetof(ContactSide, mass) == 8 &&
                  offsetof(ContactSide, invMass) == 12,
              "a contact side starts with velocity, mass and inverse mass");
static_assert(offsetof(PassShapes::SolidContact, penetration) == 0 && offsetof(PassShapes::SolidContact, normal) == 4,
              "a solid contact starts with its depth and normal");
static_assert(offsetof(PassShapes::Actor, force) == offsetof(PassShapes::Actor, position) + 8,
              "an actor's force follows its position");

// The sides of four contacts, one side (A or B) of each, as lanes.
ForceInline ContactSideLanes<physics_lanes::Float4> SideLanes(const ContactSide* s0, const ContactSide* s1,
                                                              const ContactSide* s2, const ContactSide* s3) {
    using physics_lanes::Float4;
    Float4 columns[4];
    physics_lanes::Transpose(&s0->velocity.x, &s1->velocity.x, &s2->velocity.x, &s3->velocity.x, columns);
    return {columns[0], columns[1], columns[2], columns[3],
            Float4(s0->elasticity, s1->elasticity, s2->elasticity, s3->elasticity)};
}

// What a side of a contact adds to its actor: (move x, move y, force x, force y).
// Positions kept here: the actor's position and force stand together, so it is one sum per lane.
// An actor without a transform keeps its position (0, 0) (see PlaceDynamicShapes): its move is
// added as zero.
struct AddToKeptActor {
    void operator()(PassShapes::Actor& actor, physics_lanes::Float4 amounts) const {
        using namespace physics_lanes;
        float* const at = &actor.position.x;
        const Float4 added = actor.transform ? amounts : Select(MaskOf(false, false, true, true), amounts, Float4());
        Store(at, Load(at) + added);
        actor.moved = true;
    }
};
// Positions read through parents: each move goes through the transform manager at once.
struct AddToMovedActor {
    TransformManager& transforms;
    void operator()(PassShapes::Actor& actor, physics_lanes::Float4 amounts) const {
        alignas(16) float a[4];
        physics_lanes::StoreAligned(a, amounts);
        AddActorForce(actor, {a[2], a[3]});
        if (actor.transform) MoveInWorld(transforms, *actor.transform, {a[0], a[1]});
    }
};

// Resolves the pass's solid contacts in order on the actors, `add(actor, amounts)` adding a side's
// amounts. A contact's response reads only its sides' velocities, masses and elasticities, which
// the passes leave alone, so four are worked out at a time; their amounts are then added in
// order, each side's force and move at once (forces and places are separate sums, so this adds
// the same amounts in the same order as forces first, then moves). A side that does not change
// hands its amounts to the spare actor.
template <class Add>
void ResolveContactsOn(PassShapes& p, Add add) {
    using physics_lanes::Float4;
    const std::size_t count = p.solidContactCount;
    const ContactSide* const sideOf = p.sides.data() + 1;  // by actor, from -1
    PassShapes::Actor* const actors = p.actors.data();
    // The last four are made whole with contacts that name no actor (they change nothing).
    const std::size_t padded = (count + 3) & ~std::size_t{3};
    if (p.solidContacts.size() < padded) p.solidContacts.resize(padded);
    for (std::size_t n = count; n < padded; ++n) p.solidContacts[n] = {0.0f, {}, -1, -1};
    for (std::size_t n = 0; n < count; n += 4) {
        const PassShapes::SolidContact* const c = &p.solidContacts[n];
        Float4 contact[4];  // depth, normal x, normal y, (A's actor)
        physics_lanes::Transpose(&c[0].penetration, &c[1].penetration, &c[2].penetration, &c[3].penetration, contact);
        const ContactResponse<Float4> r =
            ContactResponseOf(SideLanes(&sideOf[c[0].a], &sideOf[c[1].a], &sideOf[c[2].a], &sideOf[c[3].a]),
                              SideLanes(&sideOf[c[0].b], &sideOf[c[1].b], &sideOf[c[2].b], &sideOf[c[3].b]), contact[0],
                              contact[1], contact[2]);
        // Contact i's amounts for each side, in lane order (move x, move y, force x, force y).
        Float4 a[4] = {r.moveAX, r.moveAY, r.forceAX, r.forceAY};
        Float4 b[4] = {r.moveBX, r.moveBY, r.forceBX, r.forceBY};
        physics_lanes::Transpose(a[0], a[1], a[2], a[3]);
        physics_lanes::Transpose(b[0], b[1], b[2], b[3]);
        const int appliesA = physics_lanes::Bits(r.appliesA), appliesB = physics_lanes::Bits(r.appliesB);
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) {
            add(actors[(appliesA >> i & 1) ? c[i].a : p.spareActor], a[i]);
            add(actors[(appliesB >> i & 1) ? c[i].b : p.spareActor], b[i]);
        }
    }
}

// Gives each listed collider's entity its actor (see PassShapes::actors).
void AddActors(const PassShapesStep& s, Kind kind, TransformManager& transforms) {
    PassShapes& p = s.shapes;
    for (Listed& listed : s.listed[kind]) {
        const Entity e = listed.collider->owner;
        std::int32_t& at = p.actorOf[e];
        if (at < 0) {
            at = static_cast<std::int32_t>(p.actors.size());
            // Position (0, 0) unless a root transform gives it one.
            PassShapes::Actor actor{transforms.Find(e), nullptr, {}, {}, false};
            if (Component_Transform* t = actor.transform) {
                if (t->parent == NoEntity || !t->parentTransform)
                    actor.position = {t->position.x, t->position.y};
                else
                    p.keepPositions = false;
            }
            p.actors.push_back(actor);
            p.sides.emplace_back();
        }
        listed.actor = at;
        PassShapes::Actor& actor = p.actors[static_cast<std::size_t>(at)];
        if (listed.body && !actor.body) {
            actor.body = listed.body;
            p.sides[static_cast<std::size_t>(at) + 1] = ReadContactSide(listed.body);
            actor.force = listed.body->force;
        }
    }
}

} // namespace

void LayOutSlots(const PassShapesStep& s) {
    PassShapes& p = s.shapes;
    std::uint32_t slots = 0;
    for (const Kind kind : Kinds) {
        p.slotStart[kind] = slots;
        slots += static_cast<std::uint32_t>(s.listed[kind].size());
    }
    constexpr float Nothing = std::numeric_limits<float>::quiet_NaN();
    p.reach.resize(slots + 1);
    p.spareSlot = slots;
    p.reach[slots] = PassShapes::Reach::Of(Nothing, Nothing, Nothing, Nothing);
    p.slotShapes.resize(slots);
    p.slotPlaces.resize(slots);
}

void SetPassShapes(const PassShapesStep& s, TransformManager& transforms) {
    PassShapes& p = s.shapes;
    if (p.actorOf.size() != Limits::MaxEntities) p.actorOf.assign(Limits::MaxEntities, -1);
    p.actors.clear();
    p.sides.assign(1, ContactSide{});
    p.keepPositions = true;
    for (const Kind kind : Kinds) AddActors(s, kind, transforms);
    p.spareActor = static_cast<std::int32_t>(p.actors.size());
    p.actors.push_back({nullptr, nullptr, {}, {}, false});
    SetLayerMasks(s);
    for (const Kind kind : Kinds) SetSlotShapes(s, kind);
    for (std::size_t slot = 0; slot < p.slotStart[Kind::DynamicCircle]; ++slot)
        p.reach[slot] = ReachOf(p.slotShapes[slot].trigger, p.slotShapes[slot].centre, p.slotPlaces[slot].extent);
}

void PlaceDynamicShapes(const PassShapesStep& s, TransformManager& transforms) {
    PassShapes& p = s.shapes;
    const std::size_t first = p.slotStart[Kind::DynamicCircle], last = p.slotShapes.size();
    PassShapes::SlotShape* const shapes = p.slotShapes.data();
    const PassShapes::Actor* const actors = p.actors.data();
    const PassShapes::SlotPlace* const places = p.slotPlaces.data();
    PassShapes::Reach* const reach = p.reach.data();
    // One loop for each way positions are read, so neither asks per shape.
    if (p.keepPositions) {
        // A kept position is (0, 0) for an actor without a transform (see AddActors; only actors
        // with one are moved), so it is read as it stands.
        for (std::size_t slot = first; slot < last; ++slot) {
            // The centre stays in lanes for the bounds.
            const physics_lanes::Float4 centre =
                physics_lanes::LoadPair(&actors[places[slot].actor].position.x) + physics_lanes::LoadPair(&places[slot].offset.x);
            physics_lanes::StorePair(&shapes[slot].centre.x, centre);
            reach[slot] = ReachOf(shapes[slot].trigger, centre, physics_lanes::LoadPair(&places[slot].extent.x));
        }
    } else {
        for (std::size_t slot = first; slot < last; ++slot) {
            shapes[slot].centre = ActorPosition(p, actors[places[slot].actor], transforms) + places[slot].offset;
            reach[slot] = ReachOf(shapes[slot].trigger, shapes[slot].centre, places[slot].extent);
        }
    }
}

void ResolveSolidContacts(const PassShapesStep& s, TransformManager& transforms) {
    PassShapes& p = s.shapes;
    // One loop for each way positions are kept, so neither asks per move.
    if (p.keepPositions)
        ResolveContactsOn(p, AddToKeptActor{});
    else
        ResolveContactsOn(p, AddToMovedActor{transforms});
    p.solidContactCount = 0;
}

void StorePassShapes(const PassShapesStep& s, TransformManager& transforms) {
    PassShapes& p = s.shapes;
    for (const Kind kind : {Kind::DynamicCircle, Kind::DynamicBox}) {
        const std::vector<Listed>& list = s.listed[kind];
        WithKindShape(kind, [&](auto type) {
            using C = typename decltype(type)::type;
            for (std::size_t i = 0; i < list.size(); ++i)
                StoreShape(p.slotShapes[p.slotStart[kind] + i], static_cast<C&>(*list[i].collider));
        });
    }
    for (PassShapes::Actor& actor : p.actors) {
        if (actor.body) actor.body->force = actor.force;
        if (actor.moved && actor.transform)
            transforms.SetGlobalPosition(*actor.transform, {actor.position.x, actor.position.y, actor.transform->position.z});
    }
    for (const std::vector<Listed>& list : s.listed)
        for (const Listed& listed : list) p.actorOf[listed.collider->owner] = -1;
    p.actors.clear();
}

} // namespace physics_step

Vector2 PhysicsManager::WorldCentre(const Component_Collider& collider) const {
    Component_Transform* t = transformManager_ ? transformManager_->Find(collider.owner) : nullptr;
    Vector2 p;
    if (t) {
        const Vector3 world = PhysicsWorldPosition(*transformManager_, *t);
        p = {world.x, world.y};
    }
    return p + collider.colliderOffset;
}

void PhysicsManager::UpdateCircleCentre(Component_CircleCollider& circle) { circle.centre = WorldCentre(circle); }

void PhysicsManager::UpdateAABBBounds(Component_AABBCollider& box) {
    box.centre = WorldCentre(box);
    box.min = BoxMin(box.centre, box.halfWidth, box.halfHeight);
    box.max = BoxMax(box.centre, box.halfWidth, box.halfHeight);
}

void PhysicsManager::PlaceShape(Component_Collider& collider) {
    struct Place {
        PhysicsManager& physics;
        void operator()(Component_CircleCollider& circle) const { physics.UpdateCircleCentre(circle); }
        void operator()(Component_AABBCollider& box) const { physics.UpdateAABBBounds(box); }
    };
    WithShape(collider, Place{*this});
}

void PhysicsManager::PlaceStaticShapes() {
    for (const Component_Collider::PartnerKind kind : {Component_Collider::StaticCircle, Component_Collider::StaticBox})
        WithKindShape(kind, [&](auto shape) {
            using C = typename decltype(shape)::type;
            for (const Entity e : colliders[kind])
                if (C* collider = TryGetComponent<C>(e)) PlaceShape(*collider);
        });
}
