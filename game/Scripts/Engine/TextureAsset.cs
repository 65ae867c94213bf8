using System.Runtime.InteropServices;

// A reference to a texture asset by its 64-bit asset id (0: none).
[StructLayout(LayoutKind.Sequential)]
public struct TextureAsset
{
    public ulong id;

    public TextureAsset(ulong id) { this.id = id; }
}
