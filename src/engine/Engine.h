#pragma once
// The engine assembled: its 13 systems with their handles and signatures, the 16 component types of
// scene/ComponentTypes.h registered in list order, the orders in which the systems are initialised,
// started and played, the hierarchy the ECS removes subtrees by, and the map hooks wired to the
// systems that answer them. This is the one place that names every system; everything below it
// finds a system through the ECS (GetSystem, FindSystem).
#include <array>
#include <memory>

#include "core/Limits.h"
#include "ecs/ECS.h"

class TransformManager;
class AnimatorSystem;
class CameraSystem;
class LightManager;
class MaterialManager;
class PhysicsManager;
class RenderManager;
class ParticleSystem;
class UIManager;
class MonoSystem;
class QuorvelSystem;
class AudioSystem;
class ReflectionSystem;

// One handle per system class, filled by InitECS in registration order (the order of the fields).
struct SystemHandleSet {
    std::shared_ptr<TransformManager> transformManager;
    std::shared_ptr<AnimatorSystem> animatorSystem;
    std::shared_ptr<CameraSystem> cameraSystem;
    std::shared_ptr<LightManager> lightManager;
    std::shared_ptr<MaterialManager> materialManager;
    std::shared_ptr<PhysicsManager> physicsManager;
    std::shared_ptr<RenderManager> renderManager;
    std::shared_ptr<ParticleSystem> particleSystem;
    std::shared_ptr<UIManager> uiManager;
    std::shared_ptr<MonoSystem> monoSystem;
    std::shared_ptr<QuorvelSystem> quorvelSystem;
    std::shared_ptr<AudioSystem> audioSystem;
    std::shared_ptr<ReflectionSystem> reflectionSystem;
};
extern SystemHandleSet SystemHandles;

using SystemOrder = std::array<System_Base*, Limits::SystemCount>;

// Creates the ECS, registers the systems and the component types, sets the signatures, wires the
// hierarchy and the map hooks, and initialises every system in the init order: the base
// initialisation of each first (the overriding Inits do not call it), then each one's own. Calling
// it again first shuts the previous ECS down.
void InitECS();
// Empties the handles and releases the ECS (ECS::Release).
void ShutdownECS();

// The systems in the init order: AnimatorSystem, CameraSystem, LightManager, MaterialManager,
// UIManager, MonoSystem, PhysicsManager, RenderManager, TransformManager, ParticleSystem,
// QuorvelSystem, AudioSystem, ReflectionSystem.
SystemOrder InitOrder();
// The play-start order: AnimatorSystem, CameraSystem, LightManager, MaterialManager, PhysicsManager,
// RenderManager, TransformManager, ParticleSystem, MonoSystem, UIManager, QuorvelSystem,
// AudioSystem, ReflectionSystem.
SystemOrder StartOrder();
// The play order, used for both the per-frame and the fixed update: TransformManager,
// AnimatorSystem, CameraSystem, LightManager, MaterialManager, RenderManager, ParticleSystem,
// UIManager, PhysicsManager, MonoSystem, QuorvelSystem, AudioSystem, ReflectionSystem.
// Null entries before InitECS.
SystemOrder PlayOrder();

// OnEntityAdded of every system for every member, in the start order (ECS::StartMembers).
void StartSystems();
