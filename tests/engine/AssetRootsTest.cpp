/*
 * Checks how the game and engine asset folders become entries in the two global managers, and how
 * those entries are found and released. Each test writes small files into a temporary working
 * directory, loads both roots, then examines the stores, name lookups and handles. Files must be
 * in place before the load, since the expectations rest on what it finds there. The managers
 * outlive a test, so the fixture empties them when it ends.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/AssetRoots.h"
#include "support/AssetRootsLoad.h"
#include "support/GlContext.h"
#include "support/TempDir.h"

using namespace Corvath;
namespace fs = std::filesystem;

namespace {

// The two global roots in a temporary working directory; everything is released afterwards.
struct RootsFixture : testing::Test {
    // Declared as a member so that it exists before the constructor body creates the roots, and is
    // destroyed only after the destructor body has released the stores.
    TempDir dir{true};
    RootsFixture() {
        fs::create_directories(dir / "Game Assets");
        fs::create_directories(dir / "Engine Assets");
    }
    ~RootsFixture() override {
        ReleaseAssetStores();
        // The managers are globals, so folder entries left here would still be present when the
        // next test loads its own directory.
        GameAssetManager.folderTree.entries.clear();
        EngineAssetManager.folderTree.entries.clear();
    }
    void LoadBoth() { LoadAssetRootsNow(); }
    // Image files must decode (a texture that does not is fatal), and engine textures upload at once.
    void WriteImage(const std::string& relativePath) {
        // The comparison is case-sensitive: any name not ending in exactly ".jpg" receives the
        // PNG's bytes.
        const bool jpeg = fs::path(relativePath).extension() == ".jpg";
        const fs::path source = jpeg ? fs::path("/usr/share/libjxl-testdata/jxl/jpeg_reconstruction/1x1_exif_xmp.jpg")
                                     : fs::path(ENGINE_TEST_DATA_DIR) / "assets/grey-alpha-5x3.png";
        fs::create_directories((dir / relativePath).parent_path());
        // Overwriting is needed where a test has already written "x" under the same name; without
        // the option copy_file throws on an existing target.
        fs::copy_file(source, dir / relativePath, fs::copy_options::overwrite_existing);
    }
    template <class T>
    std::size_t GameCount() {
        return GameAssetManager.Store<T>().assets.size();
    }
};

TEST_F(RootsFixture, EveryTypeTakesExactlyItsExtensions) {
    REQUIRE_GL();
    // Near misses stand beside accepted names: c.PNG, d.JPG, e.jpeg, e.WAV and e.Fbx must be left
    // out, as must the bare ".cs", the sidecar and the text file.
    const char* gameFiles[] = {"t/a.png", "t/b.jpg", "t/c.PNG", "t/d.JPG", "t/e.jpeg", "s/a.vert", "s/a.frag",
                               "s/a.geom", "m/a.matj", "an/a.ans", "an/a.adg", "q/a.mdg", "au/a.mp3", "au/b.wav",
                               "au/c.ogg", "au/d.oga", "au/e.WAV", "au/f.bank", "p/a.pfb", "mo/a.obj", "mo/b.FBX",
                               "mo/c.fbx", "mo/d.dae", "mo/e.Fbx", "c/a.cs", "c/.cs", "t/a.png.smeta", "readme.txt"};
    for (const char* f : gameFiles) dir.Write(std::string("Game Assets/") + f, "x");
    const char* engineFiles[] = {"Textures/brdf.png", "Textures/x.jpg", "Shaders/s.vert", "Shaders/s.frag",
                                 "Shaders/s.geom", "Textures/brdf.png.smeta", "Models/m.fbx"};
    for (const char* f : engineFiles) dir.Write(std::string("Engine Assets/") + f, "x");
    // Runs after the loops above, which would otherwise put "x" back over the images. Only the
    // textures expected to load get real pixels; the rejected ones keep "x".
    for (const char* image : {"Game Assets/t/a.png", "Game Assets/t/b.jpg", "Engine Assets/Textures/brdf.png"})
        WriteImage(image);
    LoadBoth();
    EXPECT_EQ(GameCount<AssetTypes::Texture>(), 2u);
    // The .vert, .frag and .geom files sharing the stem "a" make one shader, not three.
    EXPECT_EQ(GameCount<AssetTypes::Shader>(), 1u);
    EXPECT_EQ(GameCount<AssetTypes::Material>(), 1u);
    EXPECT_EQ(GameCount<AssetTypes::AnimationSet>(), 1u);
    EXPECT_EQ(GameCount<AssetTypes::AnimationDiagram>(), 1u);
    EXPECT_EQ(GameCount<AssetTypes::QuorvelDiagram>(), 1u);
    EXPECT_EQ(GameCount<AssetTypes::AudioClip>(), 4u);
    EXPECT_EQ(GameCount<AssetTypes::AudioBank>(), 1u);
    EXPECT_EQ(GameCount<AssetTypes::Prefab>(), 1u);
    // Both .fbx and .FBX count, with .obj and .dae, but the mixed-case .Fbx does not.
    EXPECT_EQ(GameCount<AssetTypes::Model>(), 4u);
    EXPECT_EQ(GameCount<AssetTypes::MonoSource>(), 1u);
    // The sum of the counts above, 2+1+1+1+1+1+4+1+1+4+1 = 18, so no rejected file has landed in a
    // store that was not checked.
    EXPECT_EQ(GameAssetManager.AssetCount(), 18u);
    // Of the two engine images only brdf.png counts; .jpg is taken in the game root alone.
    EXPECT_EQ(EngineAssetManager.Store<AssetTypes::Texture>().assets.size(), 1u);
    EXPECT_EQ(EngineAssetManager.Store<AssetTypes::Shader>().assets.size(), 1u);
    EXPECT_EQ(EngineAssetManager.AssetCount(), 2u);
    EXPECT_EQ(GameAssetManager.root, dir.Path() / "Game Assets");
    EXPECT_EQ(EngineAssetManager.folderTree.root, dir.Path() / "Engine Assets");
    EXPECT_NE(EngineAssetManager.folderTree.Find("Models"), nullptr);  // folders register even without assets
}

TEST_F(RootsFixture, SidecarIdsAndLookupsByName) {
    REQUIRE_GL();
    dir.Write("Game Assets/Models/plane.fbx", "x");
    dir.Write("Game Assets/Models/plane.fbx.smeta", R"({"uuid": 7000000001, "data": {"boolAnimated": true}})");
    dir.Write("Game Assets/Sounds/hit.wav", "x");
    dir.Write("Game Assets/Maps/menu.pfb", "x");
    dir.Write("Game Assets/Shaders/game.vert", "x");
    WriteImage("Game Assets/Textures/default.png");
    dir.Write("Engine Assets/Shaders/shader_ui.vert", "x");
    WriteImage("Engine Assets/Textures/brdf.png");
    LoadBoth();
    const AssetPointer<AssetTypes::Model> plane("Models/plane.fbx");
    // The id is above 4294967295, so this also fails if it is cut to 32 bits on the way, which
    // would give 2705032705.
    EXPECT_EQ(plane.GetUUID(), 7000000001u);
    EXPECT_TRUE(plane.IsBound());
    EXPECT_FALSE(plane.GetAsset()->animated);  // read from the sidecar, cleared: models are static
    EXPECT_FALSE(plane.GetAsset()->loaded);    // "x" is no model
    EXPECT_TRUE(AssetPointer<AssetTypes::AudioClip>("Sounds/hit.wav").IsBound());
    EXPECT_TRUE(AssetPointer<AssetTypes::Prefab>("Maps/menu.pfb").IsBound());
    EXPECT_TRUE(AssetPointer<AssetTypes::Shader>("Shaders/shader_ui.vert").IsBound());
    EXPECT_EQ(AssetPointer<AssetTypes::Shader>("Shaders/game.vert").GetUUID(), 0u);  // engine root only
    // Names match exactly: another letter case or a backslash as separator finds nothing, and the
    // handle's id is 0.
    EXPECT_EQ(AssetPointer<AssetTypes::Model>("models/plane.fbx").GetUUID(), 0u);
    EXPECT_EQ(AssetPointer<AssetTypes::Model>("Models\\plane.fbx").GetUUID(), 0u);
    EXPECT_TRUE(EngineAssetManager.Store<AssetTypes::Texture>().FindByName("Textures/brdf.png").IsBound());
    EXPECT_FALSE(GameAssetManager.Store<AssetTypes::Texture>().FindByName("Textures/brdf.png").IsBound());
    EXPECT_TRUE(GameAssetManager.Store<AssetTypes::Texture>().FindByName("Textures/default.png").IsBound());
    // No file of this name was written, so the choice rests on the name alone, and on the exact
    // case of its extension.
    EXPECT_NE(DispatchGameAssetFile("x.mdg"), nullptr);
    EXPECT_EQ(DispatchGameAssetFile("x.MDG"), nullptr);
    EXPECT_FALSE(LoadEngineAssetFile("Shaders/s.frag"));
}

// The handles are taken before the release and read after it, so they must lose their ids while
// still in scope.
TEST_F(RootsFixture, ReleaseEmptiesEveryHandle) {
    REQUIRE_GL();
    dir.Write("Game Assets/Models/plane.fbx", "x");
    WriteImage("Engine Assets/Textures/brdf.png");
    LoadBoth();
    AssetPointer<AssetTypes::Model> plane("Models/plane.fbx");
    AssetPointer<AssetTypes::Texture> brdf = EngineAssetManager.Store<AssetTypes::Texture>().FindByName("Textures/brdf.png");
    // Without this check, handles that never bound would have id 0 from the start and the
    // expectations below would pass without testing the release.
    ASSERT_TRUE(plane.IsBound() && brdf.IsBound());
    ReleaseAssetStores();
    EXPECT_EQ(plane.GetUUID(), 0u);
    EXPECT_EQ(brdf.GetUUID(), 0u);
    EXPECT_EQ(GameAssetManager.AssetCount() + EngineAssetManager.AssetCount(), 0u);
}

} // namespace
