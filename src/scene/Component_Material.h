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

    // "names": each handle's held id (an empty list as null), read as one more handle per element
    // (at most Limits::MaxMaterialsPerEntity); "size": the count, written and not read. A copy
    // takes copies of the source's handles.
    struct MaterialNames {
        static void Read(Component_Material& c, const Json::Value& object);
        static void Write(const Component_Material& c, Json::Value& object);
        static void Copy(Component_Material& to, const Component_Material& from);
    };
    // Instances, cut-offs and the flag are neither stored nor copied.
    template <class V>
    static void Fields(V& v) {
        v.Rule(MaterialNames{});
    }
    // Stores the owner and links itself into the entity's model renderer, if it has one.
    void SetEntity(Entity entity) override;
    // Unowned, with no materials, instances or cut-offs.
    void Detach() override;

    std::vector<Corvath::AssetPointer<Material>> materials;
    std::vector<std::shared_ptr<Material>> instances;  // index i: the copy of materials[i]
    std::vector<float> cutoffs;
    bool instancesMade = false;
};
