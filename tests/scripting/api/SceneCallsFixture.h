#pragma once
// Scripts that spawn prefabs, load maps and read dialogues through the engine API, with prefabs
// loaded from real ".pfb" files.
#include <string>
#include <vector>

#include "scripting/ScriptEcsFixture.h"
#include "scene/Dialogues.h"
#include "scene/Maps.h"
#include "scene/PrefabFixture.h"
#include "scene/PrefabInstantiation.h"
#include "scripting/mono/ScriptString.h"

// What the C# "Intruder" scripts do when armed (its constants).
enum IntruderMode { SpawnInConstructor = 1, SpawnInStart = 2, ReloadInConstructor = 3, ReloadInStart = 4 };

class SceneCallsTest : public PrefabStoreTest<ScriptEcsTest> {
protected:
    void TearDown() override {
        Dialogues.clear();
        PrefabStoreTest<ScriptEcsTest>::TearDown();
    }

    // Calls a static method with arguments: addresses of values, or managed objects for strings.
    static MonoObject* Call(const char* className, const char* method, std::vector<void*> args = {}) {
        return CallStatic(className, method, std::move(args));
    }
    static Entity CallEntity(const char* className, const char* method, std::vector<void*> args = {}) {
        return Unbox<Entity>(Call(className, method, std::move(args)), 0xFFFFFFFFu);
    }
    static std::string CallText(const char* className, const char* method, std::vector<void*> args = {}) {
        return FromMonoString(reinterpret_cast<MonoString*>(Call(className, method, std::move(args))));
    }

    // Arms the C# "Intruder" scripts: what they do (an Intruder constant), with which prefab, how often.
    static void Arm(int mode, const std::string& prefab, int times) {
        Call("Intruder", "Arm", {&mode, ToMonoString(prefab), &times});
    }

    // A node with a transform at (5, 0, 0) and a script component of the given "allClass" entries.
    static std::string ScriptedNode(const std::string& name, const std::string& classes, const std::string& extra = "") {
        return "{\"Name\":\"" + name +
               "\",\"allComponent\":[{\"type-name\":\" Component_Transform\",\"position\":{\"x\":5},"
               "\"scale\":{\"x\":1,\"y\":1,\"z\":1}},{\"type-name\":\" Component_Mono\",\"isActive\":true,\"allClass\":[" +
               classes + "]}]" + (extra.empty() ? "" : "," + extra) + "}";
    }
    static std::string Class(const std::string& name, const std::string& members = "") {
        return "{\"className\":\"" + name + "\"" + (members.empty() ? "" : "," + members) + "}";
    }

    // Uses up every free entity id with bare entities, so that ids freed afterwards are handed out
    // again in the order they were freed.
    static void FillEntities() {
        while (FreeEntityCount() > 0) CreateEntity();
    }

    // The names of the living entities with a transform, in creation order.
    static std::string Names() {
        std::string names;
        for (const Entity e : LivingEntities)
            if (const auto* t = TryGetComponent<Component_Transform>(e)) names += (names.empty() ? "" : ",") + t->name;
        return names;
    }
};
