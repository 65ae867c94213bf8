#pragma once
// The ECS system of the C# scripts: its entities carry a Component_Mono. It starts an entity's
// scripts once, calls the C# object list ("GOList") every frame and fixed step, delivers physics
// events to the scripts of both entities, and calls named methods for the invoker.
#include <string>

#include <json/json.h>

#include "ecs/System_Base.h"

class MonoSystem : public System_Base {
public:
    // The base initialisation; also tells "GOList" of every entity the hierarchy removes.
    void Init() override;
    // Instantiates the entity's scripts and, the first time only, calls "Start" on each of them.
    void OnEntityAdded(Entity entity) override;
    // "GOList"."UpdateAll".
    void Update() override;
    // "GOList"."FixedUpdateAll".
    void FixedUpdate() override;

    // "GOList"."StartAll".
    void StartAllScripts();

    // One physics event for the entity's scripts, each receiving the other entity.
    void OnTriggerEnter(Entity entity, Entity other);
    void OnTriggerUpdate(Entity entity, Entity other);
    void OnTriggerExit(Entity entity, Entity other);
    void OnCollision(Entity entity, Entity other);
    // Whether any entity carries scripts: without, no event reaches a script.
    bool HasScripts() const;
};

// Calls a static method without arguments of "GOList" ("Start", "StartAll", ...); nothing when no
// loaded assembly has the class.
void InvokeObjectList(const char* method);

// "GOList"."RemoveGameObject" with the entity, when that method takes exactly one parameter.
void NotifyScriptRemoval(Entity entity);

// Calls a named method without arguments: the static one of the named class for entity NoEntity,
// otherwise on the entity's first script whose class is the named one or derives from it. A class no
// loaded assembly has, a class without that method (taking no arguments), and an entity without a
// fitting script are mistakes in the game's data: nothing is called, and the mistake is reported once
// per `asset` (the file that asked for the call), class and method, naming the first entity met.
void InvokeScriptMethod(Entity entity, const std::string& className, const std::string& method,
                        const std::string& asset = std::string());
