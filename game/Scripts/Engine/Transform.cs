using System.Runtime.CompilerServices;

// The transform of one entity: local and world position, rotation (Euler degrees) and scale,
// the active state, the parent, the name and the descendants.
public class Transform
{
    public readonly uint entity;

    public Transform(uint entity) { this.entity = entity; }

    public Vector3 localPosition
    {
        get { return Internal_TransformGetLocalPosition(entity); }
        set { Internal_TransformSetLocalPosition(entity, ref value); }
    }
    public Vector3 localRotation
    {
        get { return Internal_TransformGetLocalRotation(entity); }
        set { Internal_TransformSetLocalRotation(entity, ref value); }
    }
    public Vector3 localScale
    {
        get { return Internal_TransformGetLocalScale(entity); }
        set { Internal_TransformSetLocalScale(entity, ref value); }
    }
    public Vector3 position
    {
        get { return Internal_TransformGetGlobalPosition(entity); }
        set { Internal_TransformSetGlobalPosition(entity, ref value); }
    }
    public Vector3 rotation
    {
        get { return Internal_TransformGetGlobalRotation(entity); }
        set { Internal_TransformSetGlobalRotation(entity, ref value); }
    }
    public Vector3 scale
    {
        get { return Internal_TransformGetGlobalScale(entity); }
        set { Internal_TransformSetGlobalScale(entity, ref value); }
    }
    public bool active
    {
        get { return Internal_TransformGetActive(entity); }
        set { Internal_TransformSetActive(entity, value); }
    }
    // The parent entity; GameObject.None for a root.
    public uint parent { get { return Internal_TransformGetParent(entity); } }
    public string name { get { return Internal_TransformGetName(entity); } }

    public void SetParent(uint parent, bool keepWorld) { Internal_TransformSetParent(entity, parent, keepWorld); }
    public bool HasName(string name) { return Internal_TransformCheckName(entity, name); }

    // The decimal ids of all descendants, each followed by ",".
    public string GetAllChildrenText() { return Internal_TransformGetAllChildrenStr(entity); }

    // The ids of all descendants: the direct children first, then each child's descendants in turn.
    public uint[] GetAllChildren()
    {
        string text = Internal_TransformGetAllChildrenStr(entity);
        string[] parts = text.Split(new char[] { ',' }, System.StringSplitOptions.RemoveEmptyEntries);
        uint[] ids = new uint[parts.Length];
        for (int i = 0; i < parts.Length; ++i)
            ids[i] = uint.Parse(parts[i]);
        return ids;
    }

    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Vector3 Internal_TransformGetLocalPosition(uint entity);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Vector3 Internal_TransformGetLocalRotation(uint entity);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Vector3 Internal_TransformGetLocalScale(uint entity);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_TransformSetLocalPosition(uint entity, ref Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_TransformSetLocalRotation(uint entity, ref Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_TransformSetLocalScale(uint entity, ref Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Vector3 Internal_TransformGetGlobalPosition(uint entity);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Vector3 Internal_TransformGetGlobalRotation(uint entity);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern Vector3 Internal_TransformGetGlobalScale(uint entity);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_TransformSetGlobalPosition(uint entity, ref Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_TransformSetGlobalRotation(uint entity, ref Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_TransformSetGlobalScale(uint entity, ref Vector3 value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_TransformSetActive(uint entity, bool active);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool Internal_TransformGetActive(uint entity);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_TransformSetParent(uint entity, uint parent, bool keepWorld);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern uint Internal_TransformGetParent(uint entity);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern bool Internal_TransformCheckName(uint entity, string name);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern string Internal_TransformGetName(uint entity);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern string Internal_TransformGetAllChildrenStr(uint entity);
}
