#pragma once
#include <memory>
#include <vector>

#include "assets/AssetPointer.h"
#include "ecs/ComponentOf.h"

class Material;
class MaterialManager;

// The material list of its entity's model meshes: material i is drawn on mesh i. Once a script
// changes one of them, the entity draws with its own copies (instances) instead.
class Component_Material : public ComponentOf<Component_Material, MaterialManager> {
public:
    static constexpr const char* TypeNameValue = "Component_Material";

    Component_Material() = default;
    Component_Material(const Component_Material&) = delete;
    Component_Material& operator=(const Component_Material&) = delete;
    Component_Material& operator=(Component_Material&&) = default;
    ~Component_Material() override;

    // The base keys, then "size" and "names" (each handle's held id; an empty list as null).
    void ToJson(Json::Value& object) const override;
    // The base keys, then one handle per element of "names" ("size" is not read).
    void FromJson(const Json::Value& object) override;
    // Stores the owner and links itself into the entity's model renderer, if it has one.
    void SetEntity(Entity entity) override;
    // The base part, then copies of the source's material handles; instances, cut-offs and the
    // flag are not copied.
    void CopyFrom(Component& source) override;
    // Unowned, with no materials, instances or cut-offs.
    void Detach() override;

    std::vector<Corvath::AssetPointer<Material>> materials;
    std::vector<std::shared_ptr<Material>> instances;  // index i: the copy of materials[i]
    std::vector<float> cutoffs;
    bool instancesMade = false;
};
