#include "scene/Component_ModelRenderer.h"

#include "core/Json.h"
#include "ecs/Component_Transform.h"
#include "scene/Component_Material.h"
#include "scene/EntityTransform.h"

void Component_ModelRenderer::ToJson(Json::Value& object) const {
    Component::ToJson(object);
    object["spriteAnimation"] = spriteAnimation;
    if (spriteAnimation) {
        object["spriteIndex"] = static_cast<Json::UInt>(spriteIndex);
        object["textureName"] = texture.ToJson();
        object["flipHorizontal"] = flipHorizontal;
    }
    object["planar"] = planar;
    object["modelName"] = model.ToJson();
    object["animation"] = animation;
    object["shadowCaster"] = shadowCaster;
    object["directionalShadowCaster"] = directionalShadowCaster;
}

void Component_ModelRenderer::FromJson(const Json::Value& object) {
    Component::FromJson(object);
    model.FromJson(object["modelName"]);
    spriteAnimation = object["spriteAnimation"].asBool();
    planar = object["planar"].asBool();
    animation = ReadJsonNumber<float>(object, "animation");
    shadowCaster = object["shadowCaster"].asBool();
    directionalShadowCaster = object["directionalShadowCaster"].asBool();
    if (spriteAnimation) {
        texture.FromJson(object["textureName"]);
        spriteIndex = ReadJsonNumber<std::uint32_t>(object, "spriteIndex");
        flipHorizontal = object["flipHorizontal"].asBool();
    }
}

void Component_ModelRenderer::SetEntity(Entity entity) {
    owner = entity;
    transform = &EntityTransform(entity);
    if (Component_Material* list = TryGetComponent<Component_Material>(entity)) material = list;
}

void Component_ModelRenderer::CopyFrom(Component& source) {
    const Component_ModelRenderer& from = SourceAs<Component_ModelRenderer>(source);
    Component::CopyFrom(source);
    culled = from.culled;
    paint = from.paint;
    texture = from.texture;
    model = from.model;
    animation = from.animation;
    planar = from.planar;
    shadowCaster = from.shadowCaster;
    directionalShadowCaster = from.directionalShadowCaster;
    spriteIndex = from.spriteIndex;
    spriteAnimation = from.spriteAnimation;
    flipHorizontal = from.flipHorizontal;
}

void Component_ModelRenderer::Detach() {
    owner = NoEntity;
    paint.clear();
    paint.shrink_to_fit();
    texture = Corvath::AssetUUID{0};
    model = Corvath::AssetUUID{0};
    transform = nullptr;
    material = nullptr;
    highlightIntensity = 0.0f;
    highlightColour = {1.0f, 1.0f, 1.0f, 1.0f};
    animation = 0.0f;
    spriteIndex = 0;
    flipHorizontal = false;
    culled = true;
    shadowCaster = true;
    directionalShadowCaster = true;
    spriteAnimation = false;
    planar = true;
}

void Component_ModelRenderer::SiblingMoved(const Component& from, Component& to) {
    FollowSibling(transform, from, to);
    FollowSibling(material, from, to);
}
