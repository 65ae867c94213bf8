/*
 * Turns the set's probe entities into reflection probes and spreads their baking over frames.
 * Upkeep drives this: it counts the entities, calls RebuildProbes when a change is due, then lets
 * BakeStep advance the bake. With a renderer, new probes wait in baking_ and move to probes_ as
 * one set, so readers don't see a half-baked list. Probes dropped by a rebuild pass through
 * spare_, which hands their GL objects to the next ones.
 */
#include "render/ReflectionSystem.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "assets/AssetPointer.h"
#include "core/Clock.h"
#include "core/Limits.h"
#include "core/Log.h"
#include "ecs/ECS.h"
#include "ecs/TransformManager.h"
#include "ecs/View.h"
#include "render/RenderManager.h"
#include "scene/Component_ReflectionProbe.h"

namespace {

// A value a probe can be placed or sized by: finite, and for an extent not zero or subnormal.
bool IsExtent(float v) { return std::isnormal(v); }
bool IsExtent(const Vector3& v) { return IsExtent(v.x) && IsExtent(v.y) && IsExtent(v.z); }

std::string Text(const Vector3& v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

void WarnSkipped(Entity entity, const std::string& reason) {
    Debug::Warn("Reflection probe of entity " + std::to_string(entity) + " skipped: " + reason);
}

// A cube of half size 1 around the origin.
Mesh MakeCube() {
    Mesh cube;
    // Bits 0, 1 and 2 of i pick the sign of x, y and z: corner 5 (binary 101) is (1, -1, 1).
    for (int i = 0; i < 8; ++i)
        cube.positions.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f});
    // Two triangles a face, wound counter-clockwise seen from outside: 0, 2, 1 lies on z = -1 and
    // its normal points to -z.
    cube.indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                    2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    cube.Upload();
    return cube;
}

} // namespace

void ReflectionSystem::CountProbes() {
    probeComponentCount = ECS::Components().GetArray<Component_ReflectionProbe>().Size();
}

void ReflectionSystem::CountActiveProbes() {
    std::uint64_t count = 0;
    ECS::ForEachMember<Component_ReflectionProbe>(entities, [&count](Entity, Component_ReflectionProbe&) { ++count; });
    activeProbeCount = count;
}

// The first call needs a current GL context, because its answer is kept for the process.
std::size_t ReflectionSystem::ImageBasedProbeCount() {
    // The driver's limit, asked once per process rather than every frame.
    static const GLint combined = [] {
        GLint units = 0;
        glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
        return units;
    }();
    // Clamped before the cast: a limit of 32 with a first unit of 40 would give -8, which as an
    // unsigned size would be huge.
    const std::size_t units = static_cast<std::size_t>(std::max(0, combined - Limits::ProbeIrradianceFirstUnit));
    const std::size_t limit = std::min<std::size_t>(Limits::ImageBasedProbes, units);
    const std::size_t listed = probes_.size();
    if (listed <= limit) {
        // Forgetting the count lets a later return to the same excess warn again.
        warnedProbeCount_ = 0;
        return listed;
    }
    if (warnedProbeCount_ != listed) {
        warnedProbeCount_ = listed;
        Debug::Warn("Image-based lighting reads " + std::to_string(limit) + " of the " + std::to_string(listed) +
                    " reflection probes: the lighting shader has texture units for " + std::to_string(limit));
    }
    return limit;
}

const Mesh& ReflectionSystem::ConvolutionCube() {
    const Corvath::AssetPointer<Model> model(FindGameModel(ProbeCubeModelName));
    const Model* asset = model.GetAsset();
    if (asset != nullptr && !asset->meshes.empty() && asset->meshes[0].indexCount > 0) return asset->meshes[0];
    // Built on first need and kept across rebuilds.
    if (fallbackCube_.indexCount == 0) fallbackCube_ = MakeCube();
    if (!cubeWarned_)
        Debug::Warn(std::string(ProbeCubeModelName) +
                    " is not among the game's models: reflection probes are convolved with the engine's own cube");
    cubeWarned_ = true;
    return fallbackCube_;
}

void ReflectionSystem::OnEntityDestroying(Entity entity) {
    // The component must still be attached here. The flag catches what the counts can't: two
    // probes destroyed and two created leave both counts at 2.
    if (HasComponent<Component_ReflectionProbe>(entity)) probeDestroyed_ = true;
}

void ReflectionSystem::RebuildProbes() {
    // The dropped probes' GL objects serve the new probes' bakes and later ones (a probe someone
    // still holds keeps its own).
    for (std::vector<std::shared_ptr<ReflectionProbe>>* dropped : {&probes_, &baking_})
        for (std::shared_ptr<ReflectionProbe>& probe : *dropped)
            if (probe.use_count() == 1) spare_.push_back(std::move(probe));
    // Cleared only after the loop above has moved out the probes that no one else holds; the
    // moved-from entries are null by now.
    probes_.clear();
    baking_.clear();
    bakingNext_ = 0;
    cubeWarned_ = false;
    rebuiltCount_ = 0;
    probeDestroyed_ = false;
    RenderManager* renderer = GetSystem<RenderManager>();
    TransformManager* transforms = GetSystem<TransformManager>();
    for (Entity entity : entities) {
        if (!HasComponent<Component_ReflectionProbe>(entity)) continue;
        // Counted before the checks below. If a skipped entity were left out, 3 active against 2
        // rebuilt would look like a change and bring a rebuild every frame.
        ++rebuiltCount_;
        Component_Transform* transform = transforms != nullptr ? transforms->Find(entity) : nullptr;
        if (transform == nullptr) {
            WarnSkipped(entity, "the entity has no transform");
            continue;
        }
        const Vector3 scale = transforms->GetGlobalScale(*transform);
        // Brings the matrix up to date before its translation, elements 12 to 14, is read.
        transforms->UpdateWorldMatrix(*transform);
        const Vector3 position{transform->world.m[12], transform->world.m[13], transform->world.m[14]};
        if (!IsExtent(scale)) {
            WarnSkipped(entity, "its global scale " + Text(scale) + " is degenerate");
            continue;
        }
        // Only finiteness is asked of the position, since a zero coordinate is a valid place but a
        // zero scale is not.
        if (!IsFinite(position)) {
            WarnSkipped(entity, "its world position " + Text(position) + " is not finite");
            continue;
        }
        (renderer != nullptr ? baking_ : probes_).push_back(std::make_shared<ReflectionProbe>(position, scale));
    }
    for (const std::shared_ptr<ReflectionProbe>& probe : baking_) {
        if (spare_.empty()) break;
        probe->ReuseTargets(*spare_.back());
        spare_.pop_back();
    }
    // As many spare sets as the most probes a rebuild has made.
    mostProbes_ = std::max(mostProbes_, baking_.size() + probes_.size());
    if (spare_.size() > mostProbes_) spare_.resize(mostProbes_);
}

bool ReflectionSystem::BakeStep() {
    if (baking_.empty()) return false;
    RenderManager* renderer = GetSystem<RenderManager>();
    if (renderer == nullptr) return false;
    ReflectionProbe& probe = *baking_[bakingNext_];
    probe.BakeStep(*renderer, ConvolutionCube());
    // The index moves on only when the current probe has finished, so one probe can take many
    // calls.
    if (probe.Baked() && ++bakingNext_ == baking_.size()) {
        probes_ = std::move(baking_);
        baking_.clear();
        bakingNext_ = 0;
    }
    return true;
}

void ReflectionSystem::FinishBake() {
    // Ends because BakeStep returns false once baking_ is empty, and also when there is no
    // renderer to bake with.
    while (BakeStep()) {
    }
}

void ReflectionSystem::Upkeep() {
    CountActiveProbes();
    if (activeProbeCount > 0) rebakeTimer_ += DeltaTime;
    if (ProbesChanged() && rebakeTimer_ > ProbeRebakeSeconds) {
        RebuildProbes();
        CountActiveProbes();
    }
    // Reset after the rebuild test: when the last probe goes, the time already run still lets
    // RebuildProbes drop the old probes.
    if (activeProbeCount == 0) rebakeTimer_ = 0.0f;
    BakeStep();
}
