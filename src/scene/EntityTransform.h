#pragma once
// The transform that components cache when they are attached.
#include "core/Matrix4.h"
#include "core/Vector.h"
#include "ecs/Entity.h"

class Component_Transform;

// The entity's transform. An entity that has none yet (a prefab node whose transform record is
// not first, or that has none) is given a default one first, so attaching never fails on it.
Component_Transform& EntityTransform(Entity entity);

// The world position of the transform, its world matrix brought up to date first; (0, 0, 0) for
// no transform.
Vector3 WorldPosition(Component_Transform* transform);

// The world matrix of the transform, brought up to date first (the stored one while no ECS runs);
// the identity for no transform.
Matrix4 WorldMatrix(Component_Transform* transform);

// The world scale of the transform (TransformManager's global scale; the local scale while no
// ECS runs).
Vector3 WorldScale(Component_Transform& transform);
