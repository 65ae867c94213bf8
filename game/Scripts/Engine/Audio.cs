using System.Runtime.CompilerServices;

// Sound effects, music and sound events. Event handles are the indices CreateEvent returns.
public static class Audio
{
    public static void PlayOneShot(string clip) { Internal_AudioPlay1Shot(clip); }
    public static void Play3DSfx(uint entity, string soundGroup, float volume, string channelGroup, bool stopGroupFirst)
    {
        Internal_AudioPlay3DSfx(entity, soundGroup, volume, channelGroup, stopGroupFirst);
    }
    public static int CreateEvent(string path, bool play) { return Internal_AudioCreateEvent(path, play); }
    public static void ReleaseEvent(int handle) { Internal_AudioReleaseEvent(handle); }
    public static void PlayEvent(int handle) { Internal_AudioPlayEvent(handle); }
    public static void PauseEvent(int handle) { Internal_AudioPauseEvent(handle); }
    public static void SetEventParam(int handle, string name, float value) { Internal_AudioSetEventParam(handle, name, value); }
    public static void SetEventParamLerp(int handle, string name, float from, float to, float seconds)
    {
        Internal_AudioSetEventParamLerp(handle, name, from, to, seconds);
    }
    public static void StopAll() { Internal_AudioStopAllChannel(); }
    public static void SetVolume(float volume) { Internal_AudioSetVolume(volume); }
    public static void PlayMusic(string clip) { Internal_AudioPlayBGM(clip); }
    public static void StopMusic() { Internal_AudioStopBGM(); }

    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_AudioPlay1Shot(string clip);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_AudioPlay3DSfx(uint entity, string soundGroup, float volume, string channelGroup, bool stopGroupFirst);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern int Internal_AudioCreateEvent(string path, bool play);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_AudioReleaseEvent(int handle);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_AudioPlayEvent(int handle);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_AudioPauseEvent(int handle);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_AudioSetEventParam(int handle, string name, float value);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_AudioSetEventParamLerp(int handle, string name, float from, float to, float seconds);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_AudioStopAllChannel();
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_AudioSetVolume(float volume);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_AudioPlayBGM(string clip);
    [MethodImpl(MethodImplOptions.InternalCall)] internal static extern void Internal_AudioStopBGM();
}
