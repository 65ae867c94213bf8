/*
 * Tests how files under the game and engine roots become typed assets. Each test writes files into
 * a temporary directory, runs the real load once, and then inspects the two global managers
 * through store sizes, name lookups and handles. File contents are mostly a dummy "x", because the
 * tests look at paths, extensions and sidecars. The files have to be written before LoadBoth, and
 * the fixture clears the global state after each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "assets/AssetRoots.h"
#include "support/AssetRootsLoad.h"
#include "support/TempDir.h"

using namespace Corvath;
namespace fs = std::filesystem;

namespace {

// The two global roots in a temporary working directory; everything is released afterwards.
struct RootsFixture : testing::Test {
    // As a member, dir is destroyed after the destructor body has run, so the stores are released
    // while the directory object still exists.
    TempDir dir{true};
    RootsFixture() {
        fs::create_directories(dir / "Game Assets");
        fs::create_directories(dir / "Engine Assets");
    }
    ~RootsFixture() override {
        // Both managers are globals that outlive the test. Assets or folder entries left in them
        // could show up in the counts and lookups of the next test in the same process.
        ReleaseAssetStores();
        GameAssetManager.folderTree.entries.clear();
        EngineAssetManager.folderTree.entries.clear();
    }
    void LoadBoth() { LoadAssetRootsNow(); }
    template <class T>
    std::size_t GameCount() {
        // Counts one type in the game root only; the engine store is queried directly where it
        // matters.
        return GameAssetManager.Store<T>().assets.size();
    }
};

TEST_F(RootsFixture, EveryTypeTakesExactlyItsExtensions) {
    // Matching is by exact spelling, not by ignoring case: .png and .jpg are textures but .PNG,
    // .JPG and .jpeg are not, while models accept both .fbx and .FBX but not .Fbx. The three
    // stages of s/a make one shader. A file named just .cs has no extension in std::filesystem
    // terms, so a.cs is the one source counted.
    const char* gameFiles[] = {"t/a.png", "t/b.jpg", "t/c.PNG", "t/d.JPG", "t/e.jpeg", "s/a.vert", "s/a.frag",
                               "s/a.geom", "m/a.matj", "an/a.ans", "an/a.adg", "q/a.mdg", "au/a.mp3", "au/b.wav",
                               "au/c.ogg", "au/d.oga", "au/e.WAV", "au/f.bank", "p/a.pfb", "mo/a.obj", "mo/b.FBX",
                               "mo/c.fbx", "mo/d.dae", "mo/e.Fbx", "c/a.cs", "c/.cs", "t/a.png.smeta", "readme.txt"};
    for (const char* f : gameFiles) dir.Write(std::string("Game Assets/") + f, "x");
    // The engine root takes fewer types: a .jpg is no texture here and a model is ignored, which
    // leaves brdf.png and the one shader.
    const char* engineFiles[] = {"Textures/brdf.png", "Textures/x.jpg", "Shaders/s.vert", "Shaders/s.frag",
                                 "Shaders/s.geom", "Textures/brdf.png.smeta", "Models/m.fbx"};
    for (const char* f : engineFiles) dir.Write(std::string("Engine Assets/") + f, "x");
    LoadBoth();
    EXPECT_EQ(GameCount<AssetTypes::Texture>(), 2u);
    EXPECT_EQ(GameCount<AssetTypes::Shader>(), 1u);
    EXPECT_EQ(GameCount<AssetTypes::Material>(), 1u);
    EXPECT_EQ(GameCount<AssetTypes::AnimationSet>(), 1u);
    EXPECT_EQ(GameCount<AssetTypes::AnimationDiagram>(), 1u);
    EXPECT_EQ(GameCount<AssetTypes::QuorvelDiagram>(), 1u);
    EXPECT_EQ(GameCount<AssetTypes::AudioClip>(), 4u);
    EXPECT_EQ(GameCount<AssetTypes::AudioBank>(), 1u);
    EXPECT_EQ(GameCount<AssetTypes::Prefab>(), 1u);
    EXPECT_EQ(GameCount<AssetTypes::Model>(), 4u);
    EXPECT_EQ(GameCount<AssetTypes::MonoSource>(), 1u);
    // The counts above add up to 18 as well, so no type outside the list took a file, and neither
    // the sidecar nor readme.txt became an asset.
    EXPECT_EQ(GameAssetManager.AssetCount(), 18u);
    EXPECT_EQ(EngineAssetManager.Store<AssetTypes::Texture>().assets.size(), 1u);
    EXPECT_EQ(EngineAssetManager.Store<AssetTypes::Shader>().assets.size(), 1u);
    EXPECT_EQ(EngineAssetManager.AssetCount(), 2u);
    EXPECT_EQ(GameAssetManager.root, dir.Path() / "Game Assets");
    EXPECT_EQ(EngineAssetManager.folderTree.root, dir.Path() / "Engine Assets");
    EXPECT_NE(EngineAssetManager.folderTree.Find("Models"), nullptr);  // folders register even without assets
}

TEST_F(RootsFixture, SidecarIdsAndLookupsByName) {
    dir.Write("Game Assets/Models/plane.fbx", "x");
    // The id is above 2^32, so a cut to 32 bits would show. The "data" object is what the asset
    // exposes as meta.
    dir.Write("Game Assets/Models/plane.fbx.smeta", R"({"uuid": 7000000001, "data": {"boolAnimated": true}})");
    dir.Write("Game Assets/Sounds/hit.wav", "x");
    dir.Write("Game Assets/Maps/menu.pfb", "x");
    dir.Write("Game Assets/Shaders/game.vert", "x");
    dir.Write("Game Assets/Textures/default.png", "x");
    dir.Write("Engine Assets/Shaders/shader_ui.vert", "x");
    dir.Write("Engine Assets/Textures/brdf.png", "x");
    LoadBoth();
    // Building a handle from a name looks the name up among the loaded assets, so this works only
    // after LoadBoth. A name that is not found gives an empty handle with id 0, not a waiting one.
    const AssetPointer<AssetTypes::Model> plane("Models/plane.fbx");
    EXPECT_EQ(plane.GetUUID(), 7000000001u);
    EXPECT_TRUE(plane.IsBound());
    EXPECT_TRUE(plane.GetAsset()->meta["boolAnimated"].asBool());
    EXPECT_TRUE(AssetPointer<AssetTypes::AudioClip>("Sounds/hit.wav").IsBound());
    EXPECT_TRUE(AssetPointer<AssetTypes::Prefab>("Maps/menu.pfb").IsBound());
    EXPECT_TRUE(AssetPointer<AssetTypes::Shader>("Shaders/shader_ui.vert").IsBound());
    EXPECT_EQ(AssetPointer<AssetTypes::Shader>("Shaders/game.vert").GetUUID(), 0u);  // engine root only
    // Names are compared exactly: a different case or a backslash does not find the asset.
    EXPECT_EQ(AssetPointer<AssetTypes::Model>("models/plane.fbx").GetUUID(), 0u);
    EXPECT_EQ(AssetPointer<AssetTypes::Model>("Models\\plane.fbx").GetUUID(), 0u);
    // FindByName searches just the store it is called on, so the same name binds through the
    // engine manager and not through the game manager.
    EXPECT_TRUE(EngineAssetManager.Store<AssetTypes::Texture>().FindByName("Textures/brdf.png").IsBound());
    EXPECT_FALSE(GameAssetManager.Store<AssetTypes::Texture>().FindByName("Textures/brdf.png").IsBound());
    EXPECT_TRUE(GameAssetManager.Store<AssetTypes::Texture>().FindByName("Textures/default.png").IsBound());
    // No x.mdg was written, so this choice rests on the extension alone, and it is case-sensitive.
    EXPECT_NE(DispatchGameAssetFile("x.mdg"), nullptr);
    EXPECT_EQ(DispatchGameAssetFile("x.MDG"), nullptr);
    EXPECT_FALSE(LoadEngineAssetFile("Shaders/s.frag"));
}

TEST_F(RootsFixture, ReleaseEmptiesEveryHandle) {
    dir.Write("Game Assets/Models/plane.fbx", "x");
    dir.Write("Engine Assets/Textures/brdf.png", "x");
    LoadBoth();
    // One handle comes from a name and one from a store, covering both roots. Releasing must reset
    // their ids to 0 rather than leave them waiting, so loading the same files again would not
    // bind them.
    AssetPointer<AssetTypes::Model> plane("Models/plane.fbx");
    AssetPointer<AssetTypes::Texture> brdf = EngineAssetManager.Store<AssetTypes::Texture>().FindByName("Textures/brdf.png");
    ASSERT_TRUE(plane.IsBound() && brdf.IsBound());
    ReleaseAssetStores();
    EXPECT_EQ(plane.GetUUID(), 0u);
    EXPECT_EQ(brdf.GetUUID(), 0u);
    EXPECT_EQ(GameAssetManager.AssetCount() + EngineAssetManager.AssetCount(), 0u);
}

} // namespace
