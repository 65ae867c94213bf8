#pragma once
// Registered assets for renderer tests: solid-colour textures, shaders compiled from source or from
// the engine's files, and materials, each wrapped under a fixed id so handles bind to them.
#include <GL/glew.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetWrapper.h"
#include "assets/Model.h"
#include "assets/Texture.h"
#include "render/EngineShaders.h"
#include "render/Material.h"
#include "render/RenderTarget.h"
#include "render/ShaderIOHandler.h"

// Texture and model handlers of their own (loading is not what these tests are about).
class TestTextureIO : public Corvath::AssetIO<Texture, Corvath::DefaultCTime> {
public:
    Texture Load(const std::filesystem::path&, const std::filesystem::path&, const Json::Value&) override {
        return Texture();
    }
};
class TestModelIO : public Corvath::AssetIO<Model, Corvath::DefaultCTime> {
public:
    Model Load(const std::filesystem::path&, const std::filesystem::path&, const Json::Value&) override {
        return Model();
    }
};

using TextureWrapper = Corvath::AssetWrapper<Texture, TestTextureIO>;
using ModelWrapper = Corvath::AssetWrapper<Model, TestModelIO>;
using ShaderWrapper = Corvath::AssetWrapper<Shader, ShaderIOHandler>;
using MaterialWrapper = Corvath::AssetWrapper<Material, MaterialIOHandler>;

// A texture of w x h texels, every texel the given RGBA bytes, or a left and a right half of two colours.
inline std::shared_ptr<TextureWrapper> MakeTexture(Corvath::AssetUUID id, const std::string& name, unsigned rgba,
                                                   unsigned rightRgba, int w = 2, int h = 2) {
    Texture t;
    t.width = w;
    t.height = h;
    std::vector<unsigned char> texels(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned c = x < w / 2 ? rgba : rightRgba;
            unsigned char* p = &texels[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<unsigned char>(c >> 24);
            p[1] = static_cast<unsigned char>(c >> 16);
            p[2] = static_cast<unsigned char>(c >> 8);
            p[3] = static_cast<unsigned char>(c);
        }
    t.textureId.Generate();
    glBindTexture(GL_TEXTURE_2D, t.textureId);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return std::make_shared<TextureWrapper>("/textures", name, std::move(t), id);
}

inline std::shared_ptr<ShaderWrapper> MakeShader(Corvath::AssetUUID id, Shader shader, const std::string& name) {
    shader.Compile(name);
    return std::make_shared<ShaderWrapper>("/shaders", name, std::move(shader), id);
}

inline std::shared_ptr<ShaderWrapper> MakeEngineShader(Corvath::AssetUUID id, const std::string& name) {
    const std::string relative = "Shaders/" + name + ".vert";
    return MakeShader(id, ReadShaderSources(std::string(ENGINE_GAME_DIR) + "/Engine Assets/" + relative), relative);
}

// The UI's three engine shaders compiled from their files and bound to their handles (ids from
// firstId on) while it lives.
class BoundUIShaders {
public:
    explicit BoundUIShaders(Corvath::AssetUUID firstId) {
        for (EngineShader id : UIShaders)
            shaders_[EngineShaderAssetName(id)] = MakeEngineShader(firstId + shaders_.size(), EngineShaderName(id));
        BindEngineShaders(UIShaders, [this](const std::string& name) -> Corvath::AssetUUID {
            const auto it = shaders_.find(name);
            return it == shaders_.end() ? 0 : it->second->GetUUID();
        });
    }
    ~BoundUIShaders() {
        BindEngineShaders(UIShaders, [](const std::string&) { return Corvath::AssetUUID{0}; });
    }
    BoundUIShaders(const BoundUIShaders&) = delete;
    BoundUIShaders& operator=(const BoundUIShaders&) = delete;

private:
    std::map<std::string, std::shared_ptr<ShaderWrapper>> shaders_;
};

// The normal a mesh holds for a normal of its model file: the importer stores it negated.
inline Vector3 StoredNormal(const Vector3& fileNormal) { return fileNormal * -1.0f; }

// A model of one square mesh in the z = 0 plane, corners at +-half, uv (0, 0) at the top left,
// facing +z (as a file with normals +z imports), uploaded.
inline Model MakeSquareModel(float half) {
    Model model;
    Mesh mesh;
    mesh.positions = {{-half, -half, 0}, {half, -half, 0}, {half, half, 0}, {-half, half, 0}};
    mesh.uv0 = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    mesh.normals = mesh.tangents = mesh.bitangents = std::vector<Vector3>(4, StoredNormal(Vector3{0, 0, 1}));
    mesh.uv1 = mesh.uv0;
    mesh.colours = std::vector<Vector3>(4);
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.Upload();
    model.meshes.push_back(std::move(mesh));
    model.loaded = true;
    return model;
}

// Writes a ground plane into the textures of `gbuffer` (G-buffer layout, w x h): world
// position z = 0 spanning x left..left+width and y bottom..bottom+height at the texel centres,
// normal +z, albedo 0.5 with specular 0.5, no emission.
inline void WriteGroundGBuffer(const RenderTarget& gbuffer, int w, int h, float left, float bottom, float width,
                               float height) {
    std::vector<float> position, normal, albedo, material;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            position.insert(position.end(), {left + width * (static_cast<float>(x) + 0.5f) / static_cast<float>(w),
                                             bottom + height * (static_cast<float>(y) + 0.5f) / static_cast<float>(h),
                                             0.0f, 1.0f});
            normal.insert(normal.end(), {0.0f, 0.0f, 1.0f, 1.0f});
            albedo.insert(albedo.end(), {0.5f, 0.5f, 0.5f, 0.5f});
            material.insert(material.end(), {0.0f, 0.0f, 0.0f, 0.0f});
        }
    const std::vector<float>* images[4] = {&position, &normal, &albedo, &material};
    for (int i = 0; i < 4; ++i) {
        glBindTexture(GL_TEXTURE_2D, gbuffer.textures[GBufferSlots[i]]);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_FLOAT, images[i]->data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}
