#pragma once
#include <array>
#include <vector>

#include "assets/AssetPointer.h"
#include "assets/Model.h"
#include "assets/Texture.h"
#include "core/Vector.h"
#include "ecs/ComponentOf.h"
#include "scene/Component_Renderer.h"

class Component_Material;
class Component_Transform;
class RenderManager;

// Names the model (or sprite) its entity is drawn with, and how.
class Component_ModelRenderer : public ComponentOf<Component_ModelRenderer, RenderManager, Component_Renderer> {
public:
    static constexpr const char* TypeNameValue = "Component_ModelRenderer";

    // Stored: the sprite's three keys only for a sprite (read only when the "spriteAnimation" just
    // read is true, so a renderer that is no sprite keeps no sheet, frame 0 and no mirroring); a
    // copy takes them always, and culled and the paint (deep) as well. The links, the highlight
    // values and the renderer flag are neither stored nor copied.
    template <class V>
    static void Fields(V& v) {
        using C = Component_ModelRenderer;
        v("modelName", &C::model);
        v("spriteAnimation", &C::spriteAnimation);
        v("planar", &C::planar);
        v("animation", &C::animation);
        v("shadowCaster", &C::shadowCaster);
        v("directionalShadowCaster", &C::directionalShadowCaster);
        if (v.StoredWhen(&C::spriteAnimation)) {
            v("textureName", &C::texture);
            v("spriteIndex", &C::spriteIndex);
            v("flipHorizontal", &C::flipHorizontal);
        }
        v.Copied(&C::culled);
        v.Copied(&C::paint);
    }
    // Stores the owner, caches its transform (attached first when missing) and links the entity's
    // material list, if it has one.
    void SetEntity(Entity entity) override;
    // Back to the constructor's values except the type name and isActive.
    void Detach() override;
    // The cached transform and material list follow their component when its array moves it.
    void SiblingMoved(const Component& from, Component& to);
    static bool CachesSiblingOf(ECS::TypeKey type) {
        return type == ECS::KeyOf<Component_Transform>() || type == ECS::KeyOf<Component_Material>();
    }

    std::vector<std::vector<Vector3>> paint;  // per mesh, per vertex
    Corvath::AssetPointer<Texture> texture;   // the sprite sheet of a sprite renderer
    Corvath::AssetPointer<Model> model;
    Component_Transform* transform = nullptr;
    Component_Material* material = nullptr;
    float highlightIntensity = 0.0f;
    std::array<float, 4> highlightColour{1.0f, 1.0f, 1.0f, 1.0f};
    float animation = 0.0f;
    bool culled = true;
    bool shadowCaster = true;
    bool directionalShadowCaster = true;
    std::uint32_t spriteIndex = 0;
    bool spriteAnimation = false;
    bool planar = true;
    bool flipHorizontal = false;
};
