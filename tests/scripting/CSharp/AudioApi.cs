// Drives the C# class Audio from a script, one engine call per method.
public static class AudioApi
{
    public static void OneShot(string clip) { Audio.PlayOneShot(clip); }
    public static void Sfx(uint entity, string soundGroup, float volume, string channelGroup, bool stopGroupFirst)
    {
        Audio.Play3DSfx(entity, soundGroup, volume, channelGroup, stopGroupFirst);
    }
    public static int Create(string path, bool play) { return Audio.CreateEvent(path, play); }
    public static void Release(int handle) { Audio.ReleaseEvent(handle); }
    public static void Play(int handle) { Audio.PlayEvent(handle); }
    public static void Pause(int handle) { Audio.PauseEvent(handle); }
    public static void Param(int handle, string name, float value) { Audio.SetEventParam(handle, name, value); }
    public static void Ramp(int handle, string name, float from, float to, float seconds)
    {
        Audio.SetEventParamLerp(handle, name, from, to, seconds);
    }
    public static void StopAll() { Audio.StopAll(); }
    public static void Volume(float volume) { Audio.SetVolume(volume); }
    public static void Music(string clip) { Audio.PlayMusic(clip); }
    public static void StopMusic() { Audio.StopMusic(); }

    // Three events, the middle one released, then a fourth: answers the four handles as digits.
    public static int HandleNumbering()
    {
        int a = Audio.CreateEvent("/Music", false), b = Audio.CreateEvent("/Music", false), c = Audio.CreateEvent("/Music", false);
        Audio.ReleaseEvent(b);
        int d = Audio.CreateEvent("/Music", false);
        return a * 1000 + b * 100 + c * 10 + d;
    }

}
