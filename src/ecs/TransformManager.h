#pragma once
// The transform hierarchy: lazy world matrices with dirty marking, re-parenting that keeps either
// the local values or the world placement, the global views of position, rotation and scale, the
// two-level active state, and the removal of an entity with all its descendants.
//
// A local matrix is T * Rx * Ry * Rz * S; a child's world matrix is its parent's world matrix
// times its local matrix. Each entity has its own active bit (System_Base's bit in this system)
// and an active-in-hierarchy state: its own bit combined with the state passed for its parent.
//
// Entities passed in from outside are checked: operations on an entity without a transform, and
// re-parenting that would make a transform its own ancestor, do nothing (with a warning).
#include <bitset>
#include <string>
#include <vector>

#include "core/Matrix4.h"
#include "core/Vector.h"
#include "ecs/ComponentArray.h"
#include "ecs/Component_Transform.h"
#include "ecs/System_Base.h"

class TransformManager final : public System_Base {
public:
    // Takes the transform array, copies the own bits into the hierarchy state (all active) and
    // drops the handle to itself that the base initialisation took.
    void Init() override;
    // Brings the entity's world matrix up to date.
    void OnEntityAdded(Entity entity) override;
    // Brings every live transform's world matrix up to date.
    void Update() override;
    // Sets the entity's own bit and recomputes it and its descendants; nothing when the bit
    // already has the value or the entity is not living. The entity itself takes the new value as
    // its parent's state.
    void SetActive(Entity entity, bool value) override;
    // The entity's active-in-hierarchy state; false for NoEntity and ids out of range.
    bool IsActive(Entity entity) const override;

    // The entity's hierarchy state := parentActive AND its own bit; its descendants follow.
    // O(1) per child whose state does not change while every child agrees with its parent.
    void PropagateActive(Entity entity, bool parentActive);

    // Recomputes the world matrix of a dirty transform, its dirty ancestors first.
    void UpdateWorldMatrix(Component_Transform& t);
    // The up-to-date world matrix.
    Matrix4 GetWorldMatrix(Component_Transform& t);
    // Marks the transform and its descendants dirty (stops at one already dirty).
    void MarkDirty(Component_Transform& t);

    // Root: position := v. Child: position := v minus the parent's world translation (the parent's
    // rotation and scale are not applied).
    void SetGlobalPosition(Component_Transform& t, const Vector3& v);
    // Root: rotation := v. Child: the rotation whose inverse-Euler reading under the parent's
    // normalised world rotation is v (so GetGlobalRotation reads v back).
    void SetGlobalRotation(Component_Transform& t, const Vector3& v);
    // Root: rotation. Child: the Euler angles of the transpose of the world block with unit
    // columns (the angles of the inverse rotation).
    Vector3 GetGlobalRotation(Component_Transform& t);
    // Root: scale. Child: the lengths of the world block's columns.
    Vector3 GetGlobalScale(Component_Transform& t);

    // Re-parents keeping the local values; NoEntity makes t a root. Re-parenting to the same
    // parent moves t to the end of its children. A parent that is t or one of its descendants, or
    // has no transform, is refused.
    void SetParent(Component_Transform& t, Entity newParent);
    // Re-parents keeping the world placement (local values from the keep-world decomposition).
    void SetParentKeepWorld(Component_Transform& t, Entity newParent);
    // Makes t a root keeping its world placement; nothing for a root.
    void DetachKeepWorld(Component_Transform& t);

    // The children in order, then each child's descendants in turn.
    std::vector<Entity> GetDescendants(const Component_Transform& t) const;
    // The same, appended to a list.
    void AppendDescendants(const Component_Transform& t, std::vector<Entity>& out) const;
    // The decimal ids of GetDescendants, each followed by ",".
    std::string GetAllChildrenStr(const Component_Transform& t) const;

    // The entity's own bit cleared and its entry in a living parent's children dropped.
    void OnEntityRemoving(Entity entity) override;
    // Notes a transform its living parent still lists (destroyed without RemoveEntity), since
    // that entry may later name a reused id, and the living children it leaves without a parent.
    void OnEntityDestroying(Entity entity) override;

    // Euler degrees (X, Y, Z) of a rotation block A given by its entries A(row, column).
    static Vector3 MatrixToEulerDegrees(float a00, float a01, float a02, float a11, float a12, float a21, float a22);

    // The entity's transform, or null when it has none.
    Component_Transform* Find(Entity entity) const { return transforms_ ? transforms_->Find(entity) : nullptr; }

private:
    // True when candidate is t's entity or one of its descendants.
    bool IsSelfOrDescendant(const Component_Transform& t, Entity candidate) const;
    Component_Transform* ParentForAttach(const Component_Transform& t, Entity newParent, const char* operation) const;
    static void EraseChild(Component_Transform& parent, Entity child);
    Component_Transform* LivingTransform(Entity entity) const;
    // An orphan (its parent destroyed while it lived) re-parented or destroyed leaves the count.
    void LeaveOrphans(const Component_Transform& t);
    // Keep-world decomposition of a matrix into t's local values.
    static void DecomposeInto(Component_Transform& t, const Matrix4& m);
    // Records whether the entity's hierarchy state differs from parent state AND own bit.
    void CheckAgreesWithParent(Entity entity);
    void SetDisagrees(Entity entity, bool value);

    ECS::ComponentArray<Component_Transform>* transforms_ = nullptr;
    std::bitset<Limits::MaxEntities> activeInHierarchy_;
    // Children whose hierarchy state is not their parent's state AND their own bit (SetActive under
    // a parent takes the value as the parent's state). While there are none and no children list
    // holds an entry of another entity, a child whose state does not change carries a subtree
    // whose states do not change either, so propagation stops there; otherwise it walks the whole
    // subtree, which brings every child it visits into agreement.
    std::bitset<Limits::MaxEntities> disagrees_;
    std::uint32_t disagreeing_ = 0;
    bool strayChildren_ = false;  // some list may hold an entity that is not that parent's child
    // Transforms whose parent was destroyed while they lived (no list names them, but the id may
    // come back): counted until each is destroyed or re-parented.
    std::uint32_t orphans_ = 0;
    mutable std::vector<const Component_Transform*> search_;  // scratch for the cycle check
    mutable std::vector<Entity> pending_;                     // scratch for AppendDescendants
    std::vector<Component_Transform*> chain_;  // scratch for UpdateWorldMatrix
    std::vector<Entity> stack_;                // scratch for the hierarchy walks
};
