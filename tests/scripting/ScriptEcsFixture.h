#pragma once
// A fresh ECS with the test assemblies loaded and the MonoSystem's removal hook installed.
#include <string>
#include <vector>

#include "ScriptTestSupport.h"
#include "ecs/Component_Transform.h"
#include "ecs/TransformManager.h"
#include "scene/Component_Mono.h"
#include "scripting/MonoSystem.h"
#include "support/EcsFixture.h"
#include "engine/Engine.h"

class ScriptEcsTest : public EcsTest {
protected:
    void SetUp() override {
        EcsTest::SetUp();
        LoadTestScripts();
        CallStatic("GOList", "Start");
        CallStatic("Counter", "Reset");
    }

    // A living entity with a transform of that name.
    static Entity MakeEntity(const std::string& name = "Entity") {
        const Entity e = CreateEntity();
        AddComponent<Component_Transform>(e).name = name;
        return e;
    }

    // Saved script state naming the classes, each with the given member object.
    static Json::Value ScriptJson(const std::vector<std::string>& classes, const Json::Value& members = Json::Value()) {
        Json::Value object;
        object["type-name"] = " Component_Mono";
        object["isActive"] = true;
        object["allClass"] = Json::Value(Json::arrayValue);
        for (const std::string& name : classes) {
            Json::Value entry = members.isObject() ? members : Json::Value(Json::objectValue);
            entry["className"] = name;
            object["allClass"].append(entry);
        }
        return object;
    }

    // Gives the entity a script component read from `json` and copies it on, as prefab instantiation does.
    static Component_Mono& AddScripts(Entity e, const Json::Value& json) {
        Component_Mono record;
        record.FromJson(json);
        Component_Mono& scripts = AddComponent<Component_Mono>(e);
        scripts.CopyFrom(record);
        return scripts;
    }

    static MonoSystem& Scripts() { return *GetSystem<MonoSystem>(); }
};

// Reads a static int field of a script class.
int StaticInt(const std::string& className, const char* field);
