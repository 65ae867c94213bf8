#include "render/PostChain.h"

#include "core/Clock.h"
#include "ecs/ECS.h"
#include "render/Camera.h"
#include "render/Panels.h"
#include "render/PassTable.h"
#include "render/PostProcessing.h"
#include "render/Shader.h"
#include "render/UIManager.h"

namespace {

void DrawWidgets() {
    if (UIManager* ui = GetSystem<UIManager>()) ui->DrawWidgets();
}

} // namespace

void DrawPostEffects(const PassContext& context) {
    if (context.shader == nullptr) return;
    const UniformLocations& u = context.shader->Uniforms();
    SetUniformFloatChecked(u.effectDeltaTime, TotalTime);
    SetUniformFloatChecked(u.effect_x, LensGlare);
    DrawScreenQuad(context);
}

void DrawUIBlur(const PassContext& context) {
    DrawScreenQuad(context);
    DrawWidgets();
}

void DrawPanelFinal(const PassContext& context) {
    const int p = WrittenPanel();
    if (GameCamera) {
        GameCamera->viewportMin = PanelRects.min[p];
        GameCamera->viewportMax = PanelRects.max[p];
    }
    DrawScreenQuad(context);
    DrawWidgets();
    FrameTargets.panelsDrawn |= static_cast<std::uint8_t>(1u << p);
}

void DrawPanels(const PassContext& context) {
    if (context.shader == nullptr) return;
    const UniformLocations& u = context.shader->Uniforms();
    for (int i = 0; i < PanelCount; ++i) {
        glUniform1f(u.minX[i], PanelRects.min[i].x);
        glUniform1f(u.minY[i], PanelRects.min[i].y);
        glUniform1f(u.maxX[i], PanelRects.max[i].x);
        glUniform1f(u.maxY[i], PanelRects.max[i].y);
    }
    DrawScreenQuad(context);
}
