using System.Runtime.CompilerServices;

// The engine's object for an entity that carries scripts; made by the engine with the entity id.
public class GameObject
{
    // The entity value that means "no entity".
    public const uint None = 5000;

    public readonly uint entity;
    public readonly Transform transform;

    public GameObject(uint entity)
    {
        this.entity = entity;
        transform = new Transform(entity);
        GOList.AddGameObject(this);
    }

    // The first direct child with exactly this name; None when there is none.
    public uint GetChildByName(string name) { return Internal_GameObjectGetChildByName(entity, name); }
    public static uint GetChildByName(uint entity, string name) { return Internal_GameObjectGetChildByName(entity, name); }

    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern uint Internal_GameObjectGetChildByName(uint entity, string name);
}
