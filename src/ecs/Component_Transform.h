#pragma once
// The placement of an entity: local position, Euler rotation (degrees about X, then Y, then Z) and
// scale, the lazily recomputed world matrix, the display name and the place in the hierarchy.
// The hierarchy rules and the world-matrix computation belong to TransformManager.
//
// Invariants kept by TransformManager: while parent is not NoEntity the parent's children list
// this entity once and parentTransform refers to the parent's transform (the component array keeps
// it valid when it moves the parent); a dirty transform's descendants are all dirty.
#include <string>
#include <vector>

#include "assets/AssetPointer.h"
#include "core/Matrix4.h"
#include "core/Vector.h"
#include "ecs/ComponentOf.h"

class TransformManager;
struct Prefab;  // a prefab asset; the handle needs no complete type

class Component_Transform : public ComponentOf<Component_Transform, TransformManager> {
public:
    // The leading blank is part of the name, not a slip: stored prefab and map files name the type
    // with it, and the factory matches type names byte for byte.
    static constexpr const char* TypeNameValue = " Component_Transform";
    static constexpr const char* DefaultName = "New Game Object";

    // Stored: the local values. A copy takes the name as well; parent, children, world matrix and
    // prefab are not copied.
    template <class V>
    static void Fields(V& v) {
        v("position", &Component_Transform::position);
        v("rotation", &Component_Transform::rotation);
        v("scale", &Component_Transform::scale);
        v.Copied(&Component_Transform::name);
    }
    // The fields (absent keys: zero), then sets dirty.
    void FromJson(const Json::Value& object) override;
    // The fields, then sets dirty; an attached target takes the source's hierarchy state as its own
    // active bit (true for a free-standing source).
    void CopyFrom(Component& source) override;
    // Back to the constructor's values except isActive and the type name (the prefab handle
    // emptied); no active bit changes.
    void Detach() override;
    // Before the component array moves this transform to `newSlot`: the children's parent links
    // follow it.
    void SlotMoving(Component_Transform& newSlot);

    bool dirty = false;
    Vector3 position{0.0f, 0.0f, 0.0f};
    Vector3 rotation{0.0f, 0.0f, 0.0f};
    Vector3 scale{1.0f, 1.0f, 1.0f};
    Matrix4 world = Matrix4::Identity();
    std::string name = DefaultName;
    Entity parent = NoEntity;
    Component_Transform* parentTransform = nullptr;
    std::vector<Entity> children;
    // The prefab this entity is the instantiated root of; empty otherwise.
    Corvath::AssetPointer<Prefab> prefab;
};
