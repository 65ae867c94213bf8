/*
 * Keeps the renderer count and the culling refreshes that follow a map load or a new entity.
 * RearmRefresh restarts the timer that Update runs, and Update then refreshes every renderer once.
 * Init must come before any access to a renderer, as it sets the array pointer they go through.
 */
#include "render/RenderManager.h"

#include "core/Clock.h"
#include "ecs/ECS.h"
#include "render/Camera.h"
#include "render/LightManager.h"
#include "render/MeshPaint.h"
#include "scene/Component_ModelRenderer.h"

void RenderManager::RearmRefresh() {
    warmPassBuilds = true;
    initialRefreshDone_ = false;
    initialRefreshTimer_ = 0.0f;
}

void RenderManager::Init() {
    System_Base::Init();
    // Renderer(i) indexes from this address, so the slots must stay contiguous and in place.
    rendererArray_ = &ECS::Components().GetArray<Component_ModelRenderer>().Slot(0);
}

Component_ModelRenderer& RenderManager::Renderer(std::uint64_t i) const { return rendererArray_[i]; }

void RenderManager::CountRenderers() { rendererCount_ = ECS::Components().GetArray<Component_ModelRenderer>().Size(); }

void RenderManager::RefreshAllRenderers(const Camera& camera) {
    // Recounted first so that the loop covers renderers added since the last count.
    CountRenderers();
    for (std::uint64_t i = 0; i < rendererCount_; ++i) RefreshRenderer(Renderer(i), camera);
}

void RenderManager::OnEntityAdded(Entity entity) {
    Component_ModelRenderer* renderer = TryGetComponent<Component_ModelRenderer>(entity);
    if (renderer == nullptr) return;
    if (Cameras.active) RefreshRenderer(*renderer, *Cameras.active);
    if (gSystemManager) GetSystem<LightManager>()->RequestShadowRefresh();
    const Model* model = renderer->model.GetAsset();
    if (model == nullptr) return;
    SizePaintToModel(*renderer, *model);
}

void RenderManager::Update() {
    // Tested before the timer grows: with steps of 0.25 it reaches 0.75 in the third call and the
    // refresh runs in the fourth.
    if (initialRefreshTimer_ > InitialRefreshSeconds && !initialRefreshDone_) {
        initialRefreshDone_ = true;
        if (Cameras.active)
            RefreshAllRenderers(*Cameras.active);
        else
            CountRenderers();
    } else {
        initialRefreshTimer_ += DeltaTime;
    }
    debugLines.Age(DeltaTime);
}

