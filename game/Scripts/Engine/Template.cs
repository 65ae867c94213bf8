using System.Runtime.CompilerServices;

// The base of every script. The engine constructs a script with its entity, calls Start once, and
// GOList calls Update every frame and FixedUpdate every fixed step; physics calls the trigger and
// collision methods with the other entity.
public class Template
{
    public readonly uint entity;
    public readonly Transform transform;

    public Template(uint entity)
    {
        this.entity = entity;
        transform = new Transform(entity);
        GOList.AddScript(this);
    }

    public virtual void Start() { }
    public virtual void Update() { }
    public virtual void FixedUpdate() { }
    public virtual void OnTriggerEnter(uint other) { }
    public virtual void OnTriggerUpdate(uint other) { }
    public virtual void OnTriggerExit(uint other) { }
    public virtual void OnCollision(uint other) { }

    // Set by GOList when the script's entity is removed; a removed script is never called again.
    public bool removed { get; internal set; }
    // Set once GOList.StartAll has started the script.
    internal bool startedByList;

    // Queues the entity (and its descendants) for removal at the end of the frame.
    public void Destroy() { Internal_Destroy(entity); }
    public static void Destroy(uint entity) { Internal_Destroy(entity); }

    // Animator parameters and state of this entity.
    public void SetAnimatorValue(string name, bool value) { Internal_AnimatorSetValue(entity, name, value); }
    public void RestartAnimation() { Internal_AnimatorRestartAnimation(entity); }
    public string GetAnimationState() { return Internal_AnimatorGetCurrentStateName(entity); }
    public Vector3 GetAnchor(uint index) { return Internal_AnimatorGetAnchor(entity, index); }

    // Rigid body and colliders of this entity.
    public Vector2 velocity
    {
        get { return Internal_PhysicsGetRigidBodyVelocity(entity); }
        set { Internal_PhysicsSetRigidBodyVelocity(entity, ref value); }
    }
    public void AddForce(Vector2 force) { Internal_PhysicsAddForce(entity, ref force); }
    public bool isTrigger
    {
        get { return Internal_PhysicsGetIsTrigger(entity); }
        set { Internal_PhysicsSetIsTrigger(entity, value); }
    }
    public float circleRadius
    {
        get { return Internal_PhysicsGetRadiusComponentCircleCollider(entity); }
        set { Internal_PhysicsSetRadiusComponentCircleCollider(entity, value); }
    }
    public void SetDragFactor(float drag) { Internal_PhysicsSetDragFactor(entity, drag); }

    // Prefab spawning; each returns the new root entity, GameObject.None when the prefab is unknown.
    public static uint Spawn(string name) { return Internal_EntitySpawnPrefab(name); }
    public static uint Spawn(string name, uint parent) { return Internal_EntitySpawnPrefabSetParent(name, parent); }
    public static uint Spawn(PrefabAsset prefab) { return Internal_EntitySpawnPrefab_Asset(prefab.id); }
    public static uint Spawn(PrefabAsset prefab, uint parent) { return Internal_EntitySpawnPrefabSetParent_Asset(prefab.id, parent); }

    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_Destroy(uint entity);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_AnimatorSetValue(uint entity, string name, bool value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_AnimatorRestartAnimation(uint entity);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern string Internal_AnimatorGetCurrentStateName(uint entity);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Vector3 Internal_AnimatorGetAnchor(uint entity, uint index);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_PhysicsSetRigidBodyVelocity(uint entity, ref Vector2 velocity);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Vector2 Internal_PhysicsGetRigidBodyVelocity(uint entity);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_PhysicsSetIsTrigger(uint entity, bool value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool Internal_PhysicsGetIsTrigger(uint entity);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_PhysicsAddForce(uint entity, ref Vector2 force);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_PhysicsSetRadiusComponentCircleCollider(uint entity, float radius);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern float Internal_PhysicsGetRadiusComponentCircleCollider(uint entity);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_PhysicsSetDragFactor(uint entity, float drag);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern uint Internal_EntitySpawnPrefab(string name);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern uint Internal_EntitySpawnPrefabSetParent(string name, uint parent);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern uint Internal_EntitySpawnPrefab_Asset(ulong prefab);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern uint Internal_EntitySpawnPrefabSetParent_Asset(ulong prefab, uint parent);
}
