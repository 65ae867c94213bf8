using System.Runtime.CompilerServices;

// Scripted sequences.
public static class Quorvel
{
    // Sets the named parameter of every running sequence that has it.
    public static void SetValue(string name, bool value) { Internal_Quorvel_SetValue(name, value); }

    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_Quorvel_SetValue(string name, bool value);
}
