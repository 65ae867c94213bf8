/*
 * Maintains the transform hierarchy: cached world matrices, parent and child links, and the
 * active-in-hierarchy bits. MarkDirty pushes staleness down to descendants, and UpdateWorldMatrix
 * later recomputes a dirty chain from its topmost transform down. The parenting calls validate
 * first, then change active state, links and local values in an order that matters, because
 * several steps still read the old parent. A disagreement count, a stray-children flag and an
 * orphan count tell the walks when their shortcuts hold. The scratch vectors are shared members,
 * so one walk must be done with its buffer before another uses it.
 */
#include "ecs/TransformManager.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"
#include "ecs/ECS.h"

namespace {

Matrix4 LocalMatrix(const Component_Transform& t) {
    Matrix4 m = Matrix4::Translate(Matrix4::Identity(), t.position);
    m = Matrix4::RotateEulerDegrees(m, t.rotation);
    return Matrix4::Scale(m, t.scale);
}

float Length(float x, float y, float z) { return std::sqrt(x * x + y * y + z * z); }

// x / length, leaving x unchanged for a zero length (a zero-scale axis gives zeros, not NaN).
float Over(float x, float length) { return length > 0.0f ? x / length : x; }

// Length of column c of the matrix's upper-left 3x3 block.
float ColumnLength(const Matrix4& m, int c) { return Length(m[c * 4], m[c * 4 + 1], m[c * 4 + 2]); }
// Length of row r of the matrix's upper-left 3x3 block.
float RowLength(const Matrix4& m, int r) { return Length(m[r], m[4 + r], m[8 + r]); }

// Euler degrees of the transpose of a block: A(r, c) = block(c, r) = m[r * 4 + c], each entry taken
// from column r of the block divided by that column's length (lengths of 1 leave it unchanged).
Vector3 TransposedEuler(const Matrix4& m, const float columnLength[3]) {
    return TransformManager::MatrixToEulerDegrees(
        Over(m[0], columnLength[0]), Over(m[1], columnLength[0]), Over(m[2], columnLength[0]),
        Over(m[5], columnLength[1]), Over(m[6], columnLength[1]), Over(m[9], columnLength[2]),
        Over(m[10], columnLength[2]));
}

} // namespace

void TransformManager::Init() {
    transforms_ = &ECS::Components().GetArray<Component_Transform>();
    activeInHierarchy_ = activeBits_;
    disagrees_.reset();
    disagreeing_ = 0;
    strayChildren_ = false;
    orphans_ = 0;
    // Reserving for the largest entity count up front keeps ordinary hierarchy walks from
    // allocating.
    search_.reserve(Limits::MaxEntities);
    pending_.reserve(Limits::MaxEntities);
    chain_.reserve(Limits::MaxEntities);
    stack_.reserve(Limits::MaxEntities);
}

void TransformManager::OnEntityAdded(Entity entity) {
    if (Component_Transform* t = Find(entity)) UpdateWorldMatrix(*t);
}

void TransformManager::Update() {
    if (!transforms_) return;
    const std::uint32_t size = transforms_->Size();
    // Slots come in storage order, not hierarchy order. A child stored before its parent is still
    // right, because UpdateWorldMatrix computes dirty ancestors first; the parent is then clean
    // when its own slot comes up.
    for (std::uint32_t i = 0; i < size; ++i) UpdateWorldMatrix(transforms_->Slot(i));
}

// The new value is passed on in place of the parent's state. Enabling an entity under an inactive
// parent therefore makes it active in the hierarchy, and CheckAgreesWithParent records that the
// two disagree.
void TransformManager::SetActive(Entity entity, bool value) {
    if (!IsLivingEntity(entity) || activeBits_[entity] == value) return;
    activeBits_[entity] = value;
    PropagateActive(entity, value);
}

bool TransformManager::IsActive(Entity entity) const {
    return InEntityRange(entity) && activeInHierarchy_[entity];
}

void TransformManager::PropagateActive(Entity entity, bool parentActive) {
    if (!InEntityRange(entity)) return;
    activeInHierarchy_[entity] = parentActive && activeBits_[entity];
    const Component_Transform* transform = Find(entity);
    if (!transform || transform->children.empty()) {  // a leaf: nothing below to walk
        CheckAgreesWithParent(entity);
        return;
    }
    // While no entity disagrees with its parent and no list holds stray entries, a child that
    // already has the right state has a right subtree too, so the walk stops there. For example,
    // switching off an entity skips everything below a child that was already off. Otherwise the
    // whole subtree is visited.
    const bool walkAll = disagreeing_ != 0 || strayChildren_;
    stack_.clear();
    stack_.push_back(entity);
    while (!stack_.empty()) {
        const Entity e = stack_.back();
        stack_.pop_back();
        const Component_Transform* t = Find(e);
        if (!t) continue;
        const bool state = activeInHierarchy_[e];
        for (const Entity child : t->children) {
            if (!InEntityRange(child)) continue;
            const bool value = state && activeBits_[child];
            if (!walkAll && activeInHierarchy_[child] == value) continue;
            activeInHierarchy_[child] = value;
            // The child's state has just been derived from the transform that lists it, so an
            // earlier disagreement is settled.
            SetDisagrees(child, false);
            stack_.push_back(child);
        }
    }
    // The starting entity took its state from the parentActive argument, which may differ from
    // what its real parent would give.
    CheckAgreesWithParent(entity);
}

void TransformManager::CheckAgreesWithParent(Entity entity) {
    const Component_Transform* t = Find(entity);
    if (!t || t->parent == NoEntity || !Find(t->parent)) {
        SetDisagrees(entity, false);
        return;
    }
    SetDisagrees(entity, activeInHierarchy_[entity] != (activeInHierarchy_[t->parent] && activeBits_[entity]));
}

void TransformManager::SetDisagrees(Entity entity, bool value) {
    // Only real flips pass this test, which keeps disagreeing_ equal to the number of set bits in
    // disagrees_.
    if (disagrees_[entity] == value) return;
    disagrees_[entity] = value;
    if (value)
        ++disagreeing_;
    else
        --disagreeing_;
}

void TransformManager::UpdateWorldMatrix(Component_Transform& t) {
    if (!t.dirty) return;
    // A clean transform's ancestors are clean: collect the dirty chain upwards, compute downwards.
    chain_.clear();
    // With a clean grandparent, a dirty parent and a dirty child t, chain_ becomes child, parent.
    // The reversed loop below then computes the parent from the grandparent's matrix, and the
    // child from the parent's fresh one.
    for (Component_Transform* n = &t; n && n->dirty; n = n->parent != NoEntity ? n->parentTransform : nullptr)
        chain_.push_back(n);
    for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
        Component_Transform& n = **it;
        n.dirty = false;
        const Matrix4 local = LocalMatrix(n);
        n.world = n.parent != NoEntity && n.parentTransform ? Matrix4::Multiply(n.parentTransform->world, local) : local;
    }
}

Matrix4 TransformManager::GetWorldMatrix(Component_Transform& t) {
    UpdateWorldMatrix(t);
    return t.world;
}

void TransformManager::MarkDirty(Component_Transform& t) {
    // Stopping at a dirty transform relies on its descendants being dirty already, which holds
    // because cleaning a transform also cleans its dirty ancestors. Code that changes local values
    // without this call leaves stale matrices below, unless the world matrix stays the same.
    if (t.dirty) return;
    t.dirty = true;
    stack_.assign(t.children.begin(), t.children.end());
    while (!stack_.empty()) {
        Component_Transform* c = Find(stack_.back());
        stack_.pop_back();
        if (!c || c->dirty) continue;
        c->dirty = true;
        stack_.insert(stack_.end(), c->children.begin(), c->children.end());
    }
}

void TransformManager::SetGlobalPosition(Component_Transform& t, const Vector3& v) {
    if (t.parent == NoEntity || !t.parentTransform) {
        t.position = v;
    } else {
        const Matrix4 p = GetWorldMatrix(*t.parentTransform);
        t.position = {v.x - p[12], v.y - p[13], v.z - p[14]};
    }
    MarkDirty(t);
}

void TransformManager::SetGlobalRotation(Component_Transform& t, const Vector3& v) {
    if (t.parent == NoEntity || !t.parentTransform) {
        t.rotation = v;
    } else {
        Matrix4 n = GetWorldMatrix(*t.parentTransform);
        n[12] = n[13] = n[14] = 0.0f;
        // Dividing each column by its length takes the parent's scale out and leaves its axes: a
        // column (0, 2, 0) becomes (0, 1, 0). Over leaves a zero column as it is.
        for (int c = 0; c < 3; ++c) {
            const float length = ColumnLength(n, c);
            for (int r = 0; r < 3; ++r) n[c * 4 + r] = Over(n[c * 4 + r], length);
        }
        const Matrix4 m = Matrix4::Multiply(Matrix4::Inverse(n), Matrix4::RotateEulerDegrees(Matrix4::Identity(), v));
        // Scale has already been removed from the parent factor, so there is nothing left to
        // divide out.
        const float unit[3] = {1.0f, 1.0f, 1.0f};
        t.rotation = TransposedEuler(m, unit);
    }
    MarkDirty(t);
}

Vector3 TransformManager::GetGlobalRotation(Component_Transform& t) {
    // A root's stored rotation is already global, so no matrix has to be brought up to date.
    if (t.parent == NoEntity) return t.rotation;
    UpdateWorldMatrix(t);
    const float lengths[3] = {ColumnLength(t.world, 0), ColumnLength(t.world, 1), ColumnLength(t.world, 2)};
    return TransposedEuler(t.world, lengths);
}

Vector3 TransformManager::GetGlobalScale(Component_Transform& t) {
    if (t.parent == NoEntity) return t.scale;
    UpdateWorldMatrix(t);
    // Column lengths cannot be negative, so a parented transform reports a mirrored axis as
    // positive.
    return {ColumnLength(t.world, 0), ColumnLength(t.world, 1), ColumnLength(t.world, 2)};
}

Vector3 TransformManager::MatrixToEulerDegrees(float a00, float a01, float a02, float a11, float a12, float a21,
                                               float a22) {
    // Converts radians to degrees and flips the sign of each angle.
    constexpr float k = -57.2957763671875f;
    const float d = std::sqrt(a00 * a00 + a01 * a01);
    const float y = std::atan2(-a02, d) * k;
    // With d near zero the middle angle is a quarter turn and the outer two axes coincide, so a00
    // and a01 no longer determine the third angle. It is fixed at 0 and the first angle takes the
    // whole turn. For a00 = a01 = 0 and a02 = 1, y is atan2(-1, 0) * k, about 90.
    if (d < 1.1920929e-7f) return {std::atan2(-a21, a11) * k, y, 0.0f};
    return {std::atan2(a12, a22) * k, y, std::atan2(a01, a00) * k};
}

void TransformManager::DecomposeInto(Component_Transform& t, const Matrix4& m) {
    t.position = {m[12], m[13], m[14]};
    const float rows[3] = {RowLength(m, 0), RowLength(m, 1), RowLength(m, 2)};
    t.scale = {rows[0], rows[1], rows[2]};
    // A(r, c) = block(r, c) / length of row r; block(r, c) = m[c * 4 + r].
    t.rotation = MatrixToEulerDegrees(Over(m[0], rows[0]), Over(m[4], rows[0]), Over(m[8], rows[0]),
                                      Over(m[5], rows[1]), Over(m[9], rows[1]), Over(m[6], rows[2]),
                                      Over(m[10], rows[2]));
}

bool TransformManager::IsSelfOrDescendant(const Component_Transform& t, Entity candidate) const {
    const Entity self = t.owner;
    if (candidate == self) return true;
    // Two walks in step, the first to end answers: up the candidate's parents, and down t's subtree
    // through the children that name their parent. The walk down finds every descendant only while
    // each transform is listed by its parent (no stray entries, no orphans of a destroyed parent);
    // otherwise the walk up answers alone. Attaching a leaf, or under a shallow node, is then cheap
    // whatever the depth of the other end.
    const bool walkDown = !strayChildren_ && orphans_ == 0;
    search_.clear();
    if (walkDown) search_.push_back(&t);
    Entity up = candidate;
    // The step limit ends the climb even if parent links form a loop. For a leaf t, the first step
    // empties search_ and the second returns false, however deep the candidate lies, unless the
    // climb has met t or run out of parents earlier.
    for (std::uint32_t steps = 0; steps <= Limits::MaxEntities; ++steps) {
        const Component_Transform* ut = Find(up);
        if (!ut || ut->parent == NoEntity) return false;
        up = ut->parent;
        if (up == self) return true;
        if (!walkDown) continue;
        if (search_.empty()) return false;
        const Component_Transform* n = search_.back();
        search_.pop_back();
        for (const Entity child : n->children) {
            const Component_Transform* c = Find(child);
            if (!c || c->parent != n->owner) continue;
            if (child == candidate) return true;
            search_.push_back(c);
        }
    }
    return false;
}

Component_Transform* TransformManager::ParentForAttach(const Component_Transform& t, Entity newParent,
                                                       const char* operation) const {
    const auto refuse = [&](const char* why) -> Component_Transform* {
        Debug::Warn(std::string(operation) + ": entity " + std::to_string(t.owner) + " under " +
                    std::to_string(newParent) + " refused: " + why);
        return nullptr;
    };
    Component_Transform* p = Find(newParent);
    // Looking the owner up again rejects a transform object that is not the one stored for that
    // entity, such as a copy; linking it would leave the parent listing an entity whose stored
    // transform knows nothing of it.
    if (t.owner == NoEntity || Find(t.owner) != &t) return refuse("the transform is not attached");
    if (!p) return refuse("the parent has no transform");
    if (IsSelfOrDescendant(t, newParent)) return refuse("the parent is the entity itself or one of its descendants");
    return p;
}

void TransformManager::EraseChild(Component_Transform& parent, Entity child) {
    // A child that is not listed is ignored, and erasing keeps the remaining siblings in order.
    const auto it = std::find(parent.children.begin(), parent.children.end(), child);
    if (it != parent.children.end()) parent.children.erase(it);
}

// Keeps the local values, so the world matrix may change. A refused parent leaves everything as it
// was, since the check comes before any edit. Attaching to the current parent again moves the
// entity to the end of the children list.
void TransformManager::SetParent(Component_Transform& t, Entity newParent) {
    Component_Transform* p = nullptr;
    if (newParent != NoEntity && !(p = ParentForAttach(t, newParent, "SetParent"))) return;
    LeaveOrphans(t);
    if (t.parent != NoEntity)
        if (Component_Transform* old = Find(t.parent)) EraseChild(*old, t.owner);
    if (!p) {
        // A detached entity keeps its current state instead of being treated as under an active
        // parent: one switched off through its parent stays inactive as a root.
        PropagateActive(t.owner, IsActive(t.owner));
        t.parent = NoEntity;
        t.parentTransform = nullptr;
    } else {
        PropagateActive(t.owner, IsActive(newParent));
        t.parent = newParent;
        t.parentTransform = p;
        p->children.push_back(t.owner);
    }
    // PropagateActive made its own check while t.parent still named the old parent, so the
    // comparison is repeated against the new link.
    CheckAgreesWithParent(t.owner);
    MarkDirty(t);
}

void TransformManager::SetParentKeepWorld(Component_Transform& t, Entity newParent) {
    if (newParent == NoEntity) {
        DetachKeepWorld(t);
        return;
    }
    Component_Transform* p = ParentForAttach(t, newParent, "SetParentKeepWorld");
    if (!p) return;
    UpdateWorldMatrix(t);
    // The world matrix is copied before any link changes, as the target the new local values are
    // worked out from.
    const Matrix4 w = t.world;
    if (t.parent != NoEntity) DetachKeepWorld(t);
    PropagateActive(t.owner, IsActive(newParent));
    t.parent = newParent;
    t.parentTransform = p;
    p->children.push_back(t.owner);
    CheckAgreesWithParent(t.owner);
    // Multiplying by the inverse of the parent's world matrix expresses w relative to that parent:
    // with an unrotated, unscaled parent at x = 10 and w at x = 12, the local x is 2. No MarkDirty
    // follows, because t.world still holds w and the matrices below t were built on it.
    const Matrix4 local = Matrix4::Multiply(Matrix4::Inverse(GetWorldMatrix(*p)), w);
    DecomposeInto(t, local);
}

void TransformManager::DetachKeepWorld(Component_Transform& t) {
    if (t.parent == NoEntity) return;
    LeaveOrphans(t);
    PropagateActive(t.owner, IsActive(t.owner));
    // This must run before the parent link is cleared; a dirty transform would otherwise be
    // computed from its local values alone and lose the parent's part.
    UpdateWorldMatrix(t);
    const Matrix4 w = t.world;
    const Entity oldParent = t.parent;
    t.parent = NoEntity;
    t.parentTransform = nullptr;
    SetDisagrees(t.owner, false);
    if (Component_Transform* old = Find(oldParent)) EraseChild(*old, t.owner);
    DecomposeInto(t, w);
}

std::vector<Entity> TransformManager::GetDescendants(const Component_Transform& t) const {
    std::vector<Entity> out;
    AppendDescendants(t, out);
    return out;
}

void TransformManager::AppendDescendants(const Component_Transform& t, std::vector<Entity>& out) const {
    if (t.children.empty()) return;
    // Visiting a transform appends its children; children are visited in list order, depth first.
    out.insert(out.end(), t.children.begin(), t.children.end());
    std::vector<Entity>& pending = pending_;
    // The list is pushed in reverse because the back is popped first. If t has children A and B, A
    // has C, C has E and B has D, the output is A, B, C, E, D. A child without a transform is
    // listed but not expanded.
    pending.assign(t.children.rbegin(), t.children.rend());
    while (!pending.empty()) {
        const Component_Transform* n = Find(pending.back());
        pending.pop_back();
        if (!n) continue;
        out.insert(out.end(), n->children.begin(), n->children.end());
        pending.insert(pending.end(), n->children.rbegin(), n->children.rend());
    }
}

std::string TransformManager::GetAllChildrenStr(const Component_Transform& t) const {
    std::string text;
    // Each id is followed by a comma, the last included: descendants 3 and 7 give "3,7,". No
    // descendants give an empty string.
    for (const Entity e : GetDescendants(t)) text += std::to_string(e) + ",";
    return text;
}

void TransformManager::OnEntityRemoving(Entity entity) {
    Component_Transform* t = Find(entity);
    if (t && t->children.empty() && IsLivingEntity(entity)) {
        // SetActive(entity, false) of a leaf: nothing below follows.
        if (activeBits_[entity]) {
            activeBits_[entity] = false;
            activeInHierarchy_[entity] = false;
        }
    } else {
        SetActive(entity, false);
    }
    // A transform whose living parent still lists it (re-parented during a removal callback) leaves
    // that list, so no living transform keeps a destroyed child.
    if (t && t->parent != NoEntity && IsLivingEntity(t->parent))
        if (Component_Transform* p = Find(t->parent)) EraseChild(*p, entity);
    // A departing entity must not stay counted, or disagreeing_ would remain above zero and
    // PropagateActive would keep walking whole subtrees.
    SetDisagrees(entity, false);
}

void TransformManager::OnEntityDestroying(Entity entity) {
    const Component_Transform* t = Find(entity);
    if (!t) return;
    // Children still living lose their parent here; each is counted until it goes too (a removal
    // takes them right after) or is re-parented.
    for (const Entity child : t->children)
        if (const Component_Transform* c = LivingTransform(child))
            if (c->parent == entity) ++orphans_;
    if (t->parent == NoEntity) return;
    if (!IsLivingEntity(t->parent)) {
        LeaveOrphans(*t);
        return;
    }
    // Reached with the entity still listed when it was not taken off by OnEntityRemoving. The
    // living parent then keeps a dead id, so the flag switches off the shortcuts in
    // PropagateActive and IsSelfOrDescendant until Init clears it.
    if (const Component_Transform* p = Find(t->parent))
        if (std::find(p->children.begin(), p->children.end(), entity) != p->children.end()) strayChildren_ = true;
}

Component_Transform* TransformManager::LivingTransform(Entity entity) const {
    return IsLivingEntity(entity) ? Find(entity) : nullptr;
}

void TransformManager::LeaveOrphans(const Component_Transform& t) {
    // Reads t.parent, so callers must run this before they change the link. The zero test keeps
    // the count from dropping below zero.
    if (orphans_ != 0 && t.parent != NoEntity && !IsLivingEntity(t.parent)) --orphans_;
}
