// The component factory: its name table, the alias and the fatal error for unknown names, also
// when raised on a loader thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "assets/AssetLoadPool.h"
#include "core/Log.h"
#include "ecs/Component_Transform.h"
#include "scene/ComponentFactory.h"
#include "scene/Component_AABBCollider.h"
#include "scene/Component_Animator.h"
#include "scene/Component_AudioListener.h"
#include "scene/Component_AudioSource.h"
#include "scene/Component_Camera.h"
#include "scene/Component_CircleCollider.h"
#include "scene/Component_Emitter.h"
#include "scene/Component_Light.h"
#include "scene/Component_Material.h"
#include "scene/Component_ModelRenderer.h"
#include "scene/Component_Mono.h"
#include "scene/Component_Quorvel.h"
#include "scene/Component_ReflectionProbe.h"
#include "scene/Component_Rigidbody.h"
#include "scene/Component_UI.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Nothing but the name and isActive is set, so whatever else a type reads is absent. The name
// comes as a std::string because a C string would end at an embedded zero byte, and one of the
// unknown names below contains one.
Json::Value Named(const std::string& name) {
    Json::Value object(Json::objectValue);
    object["type-name"] = name;
    object["isActive"] = true;
    return object;
}

// Joins the files under Logs in whatever order the directory yields them, so a caller can search
// for a text but not rely on the order. A folder that was never made gives an empty text: the
// caller's check then fails with a message, where directory_iterator would throw.
std::string ReadLogs(const fs::path& dir) {
    std::string text;
    if (!fs::exists(dir / "Logs")) return text;
    for (const auto& entry : fs::directory_iterator(dir / "Logs")) {
        std::ifstream in(entry.path());
        text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return text;
}

} // namespace

TEST(ComponentFactory, EveryTypeNameBuildsItsType) {
    struct Case {
        const char* name;
        const std::type_info& type;
    };
    const Case cases[] = {
        {" Component_Transform", typeid(Component_Transform)},
        {"Component_ModelRenderer", typeid(Component_ModelRenderer)},
        {"Component_Material", typeid(Component_Material)},
        {"Component_Light", typeid(Component_Light)},
        {"Component_Rigidbody", typeid(Component_Rigidbody)},
        {"Component_AABBCollider", typeid(Component_AABBCollider)},
        {"Component_CircleCollider", typeid(Component_CircleCollider)},
        {" Component_Animator", typeid(Component_Animator)},
        {" Component_Mono", typeid(Component_Mono)},
        {"Component_Camera", typeid(Component_Camera)},
        {"Component_UI", typeid(Component_UI)},
        {"Component_Emitter", typeid(Component_Emitter)},
        {" Component_Quorvel", typeid(Component_Quorvel)},
        {"Component_AudioListener", typeid(Component_AudioListener)},
        {"Component_AudioSource", typeid(Component_AudioSource)},
        {"Component_ReflectionProbe", typeid(Component_ReflectionProbe)},
        {"Component_Instant_Emitter", typeid(Component_Emitter)},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<Component> component = CreateComponentFromJson(Named(c.name));
        // ASSERT and not EXPECT, because the next line dereferences the pointer; a null ends the
        // test here.
        ASSERT_NE(component, nullptr) << c.name;
        // typeid of the dereferenced pointer is the dynamic type, compared exactly, so a class
        // derived from the expected one would fail. Two rows expect Component_Emitter, and only
        // the TypeName check below tells the alias from the plain name.
        EXPECT_EQ(typeid(*component), c.type) << c.name;
        EXPECT_EQ(component->TypeName(), c.name) << "the file's name is kept (the alias too)";
        EXPECT_EQ(component->owner, NoEntity) << c.name;
        EXPECT_TRUE(component->isActive) << c.name;
    }
}

TEST(ComponentFactory, UnknownNamesAreAFatalErrorNamingTheName) {
    // The messages as reported: the log file may have been opened by an earlier test elsewhere.
    const LogCapture log;
    // Held as std::string so that the embedded zero survives: 12 characters, the zero byte and "x"
    // make 14. Cut at the zero, that entry would be "Component_UI", a known name, and nothing
    // would be thrown.
    const std::string unknown[] = {
        "Component_Transform",   // without its blank
        " Component_Light",      // with a blank it does not have
        "Component_Mono",        // the script component's name has a blank
        "component_ui",          // letter case
        "COMPONENT_UI",
        "Component_UI ",         // trailing blank
        "",
        std::string("Component_UI\0x", 14),  // the length counts
        "Component_Emitter_Instant",
    };
    for (const std::string& name : unknown) EXPECT_THROW(CreateComponentFromJson(Named(name)), AssertionFailure) << name;
    EXPECT_THROW(CreateComponentFromJson(Json::Value(Json::objectValue)), AssertionFailure) << "no \"type-name\"";
    // Only AssertionFailure passes. The Json::LogicError that jsoncpp throws when an array is
    // indexed by a string would fail this line.
    EXPECT_THROW(CreateComponentFromJson(Json::Value(Json::arrayValue)), AssertionFailure) << "not an object";
    EXPECT_TRUE(log.Contains("Component type not found! (\"type-name\": \"Component_Transform\")")) << log.Text();
    EXPECT_TRUE(log.Contains("Component type not found! (\"type-name\": \"COMPONENT_UI\")")) << log.Text();
}

namespace {

// A prefab-like load job whose reader meets an unknown component type on the worker.
struct PrefabJob : Corvath::IJobBundle {
    void Execute() override {
        Json::Value object(Json::objectValue);
        object["type-name"] = "Component_Lamp";
        // The factory throws before the assignment, so component stays null and the error leaves
        // Execute on the thread that runs it.
        component = CreateComponentFromJson(object);
    }
    void Finish() override {}
    const fs::path& GetRelativePath() const override { return path; }

    fs::path path = "Prefabs/room.pfb";
    std::unique_ptr<Component> component;
};

int LoadOnePrefab() {
    // The result becomes the exit code of the child process below. If the loop ended normally the
    // lambda would return 0, which the test rejects because it expects code 1.
    return RunGuarded([] {
        AssetLoadPool::JobQueue jobs{std::make_shared<PrefabJob>()};
        AssetLoadPool pool(jobs, 2);
        while (pool.remaining > 0) {  // ends by the report
            pool.FinishBatch();
            std::this_thread::yield();
        }
        return 0;
    });
}

} // namespace

TEST(ComponentFactoryDeathTest, AnUnknownNameOnALoaderThreadEndsTheRunCleanlyNamingFileAndType) {
    TempDir dir;
    // The block runs in a child process, so its change of directory does not reach the other
    // tests. The pattern is matched against what the child wrote to stderr.
    EXPECT_EXIT(
        {
            fs::current_path(dir.Path());
            std::exit(LoadOnePrefab());
        },
        testing::ExitedWithCode(1), "Failed to load asset \"Prefabs/room.pfb\"");
    // The child's memory is gone, so its log is read back from disk. The directory belongs to this
    // process and has to outlive the child for that.
    const std::string log = ReadLogs(dir.Path());
    EXPECT_NE(log.find("Component type not found! (\"type-name\": \"Component_Lamp\")"), std::string::npos) << log;
    EXPECT_NE(log.find("Failed to load asset \"Prefabs/room.pfb\""), std::string::npos) << log;
}
