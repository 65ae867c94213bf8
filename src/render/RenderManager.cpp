#include "render/RenderManager.h"

#include "core/Clock.h"
#include "ecs/ECS.h"
#include "render/Camera.h"
#include "render/DebugLines.h"
#include "render/LightManager.h"
#include "render/MeshPaint.h"
#include "scene/Component_ModelRenderer.h"

float LightRecountTimer = 0.0f;
std::uint64_t PointLightCount = 0, SpotLightCount = 0;
std::uint64_t LastPointLightCount = 0, LastSpotLightCount = 0;
float ProbeRebakeTimer = 0.0f;
float InitialRefreshTimer = 0.0f;
bool InitialRefreshDone = false;
std::int32_t RefreshCursor = 0;
Matrix4 ReflectionView = Matrix4::Identity();
Matrix4 ReflectionProjection = Matrix4::Identity();

namespace {
// Scaled seconds after a map load before every renderer is refreshed once.
constexpr float InitialRefreshSeconds = 0.5f;
} // namespace

void RearmRendererRefresh() {
    InitialRefreshDone = false;
    InitialRefreshTimer = 0.0f;
}

void ResetRendererTimers() {
    LightRecountTimer = 0.0f;
    PointLightCount = SpotLightCount = LastPointLightCount = LastSpotLightCount = 0;
    ProbeRebakeTimer = 0.0f;
    InitialRefreshTimer = 0.0f;
    InitialRefreshDone = false;
    RefreshCursor = 0;
    ReflectionView = ReflectionProjection = Matrix4::Identity();
}

void RenderManager::Init() {
    System_Base::Init();
    rendererArray = &ECS::Components().GetArray<Component_ModelRenderer>().Slot(0);
}

Component_ModelRenderer& RenderManager::Renderer(std::uint64_t i) const { return rendererArray[i]; }

void RenderManager::CountRenderers() { rendererCount = ECS::Components().GetArray<Component_ModelRenderer>().Size(); }

void RenderManager::OnEntityAdded(Entity entity) {
    Component_ModelRenderer* renderer = TryGetComponent<Component_ModelRenderer>(entity);
    if (renderer == nullptr) return;
    if (ActiveCamera) RefreshRenderer(*renderer, *ActiveCamera);
    if (gSystemManager) GetSystem<LightManager>()->RequestShadowRefresh();
    const Model* model = renderer->model.GetAsset();
    if (model == nullptr) return;
    SizePaintToModel(*renderer, *model);
}

void RenderManager::Update() {
    if (InitialRefreshTimer > InitialRefreshSeconds && !InitialRefreshDone) {
        InitialRefreshDone = true;
        CountRenderers();
        if (ActiveCamera)
            for (std::uint64_t i = 0; i < rendererCount; ++i) RefreshRenderer(Renderer(i), *ActiveCamera);
    } else {
        InitialRefreshTimer += DeltaTime;
    }
    UpdateDebugLines();
}

