using System.Collections.Generic;

// Logs the physics events it hears: "<event> <own entity> <other entity>".
public class TriggerLog : Template
{
    public static List<string> log = new List<string>();

    public TriggerLog(uint entity) : base(entity) { }
    public override void OnTriggerEnter(uint other) { log.Add("enter " + entity + " " + other); }
    public override void OnTriggerUpdate(uint other) { log.Add("stay " + entity + " " + other); }
    public override void OnTriggerExit(uint other) { log.Add("exit " + entity + " " + other); }
    public override void OnCollision(uint other) { log.Add("collide " + entity + " " + other); }

    public static void Reset() { log.Clear(); }
    public static string Log() { return string.Join(";", log.ToArray()); }
}

// Reloads the map from its first physics event.
public class PhysicsIntruder : Template
{
    public static int reloads;

    public PhysicsIntruder(uint entity) : base(entity) { }
    public override void OnTriggerEnter(uint other) { Act(); }
    public override void OnCollision(uint other) { Act(); }

    void Act()
    {
        TriggerLog.log.Add("intruder " + entity);
        if (reloads == 0)
        {
            reloads += 1;
            Map.Load("-");
        }
    }

    public static void Arm() { reloads = 0; }
}

// The physics calls of Template and Physics, made as a script makes them.
public static class PhysicsApi
{
    public static Vector2 GetVelocity(uint entity) { return new Template(entity).velocity; }
    public static void SetVelocity(uint entity, Vector2 value) { new Template(entity).velocity = value; }
    public static void AddForce(uint entity, Vector2 value) { new Template(entity).AddForce(value); }
    public static bool GetIsTrigger(uint entity) { return new Template(entity).isTrigger; }
    public static void SetIsTrigger(uint entity, bool value) { new Template(entity).isTrigger = value; }
    public static float GetRadius(uint entity) { return new Template(entity).circleRadius; }
    public static void SetRadius(uint entity, float value) { new Template(entity).circleRadius = value; }
    public static void SetDrag(uint entity, float value) { new Template(entity).SetDragFactor(value); }

    public static RayCastResult Ray(Vector2 from, Vector2 to, bool triggers, int layer) { return Physics.RayCast(from, to, triggers, layer); }
    public static RayCastResult RayMask(Vector2 from, Vector2 to, bool triggers, int mask) { return Physics.RayCastMask(from, to, triggers, mask); }
    public static RayCastResult Sphere(Vector2 from, Vector2 to, float radius, bool triggers, int layer) { return Physics.SphereCast(from, to, radius, triggers, layer); }
    public static RayCastResult SphereMask(Vector2 from, Vector2 to, float radius, bool triggers, int mask) { return Physics.SphereCastMask(from, to, radius, triggers, mask); }
}
