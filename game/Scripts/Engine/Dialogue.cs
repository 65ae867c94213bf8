using System.Runtime.CompilerServices;

// Random dialogue lines.
public static class Dialogue
{
    public static string GetRandom() { return Internal_Dialogue_GetRandomDialogue(); }
    public static string GetRandom(string label) { return Internal_Dialogue_GetRandomDialogueFromSameLabel(label); }

    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern string Internal_Dialogue_GetRandomDialogue();
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern string Internal_Dialogue_GetRandomDialogueFromSameLabel(string label);
}
