using System.Runtime.InteropServices;

// A reference to a prefab asset by its 64-bit asset id (0: none).
[StructLayout(LayoutKind.Sequential)]
public struct PrefabAsset
{
    public ulong id;

    public PrefabAsset(ulong id) { this.id = id; }
}
