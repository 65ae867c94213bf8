#include "render/PostChain.h"

#include <algorithm>
#include <cmath>

#include "core/Clock.h"
#include "core/Window.h"
#include "ecs/ECS.h"
#include "render/Camera.h"
#include "render/Panels.h"
#include "render/PassTable.h"
#include "render/RenderManager.h"
#include "render/Shader.h"
#include "render/UIManager.h"

namespace {

void DrawWidgets() {
    if (UIManager* ui = GetSystem<UIManager>()) ui->DrawWidgets();
}

// The first pixel (of `size`) whose centre lies at or after the screen fraction `from`, and the
// number of pixels whose centre lies at or before `to`; a rectangle that is not a number covers none.
int FirstPixelFrom(float from, int size) {
    const double at = std::ceil(static_cast<double>(from) * size - 0.5);
    return at >= 0.0 ? static_cast<int>(std::min<double>(at, size)) : (at < 0.0 ? 0 : size);
}
int PixelsThrough(float to, int size) {
    const double through = std::floor(static_cast<double>(to) * size - 0.5) + 1.0;
    return through >= 0.0 ? static_cast<int>(std::min<double>(through, size)) : 0;
}

} // namespace

int OnlyPanelDrawn(std::uint8_t panelsDrawn) {
    for (int p = 0; p < PanelCount; ++p)
        if (panelsDrawn == (1u << p)) return p;
    return -1;
}

void DrawPostEffects(const PassContext& context) {
    if (context.shader == nullptr) return;
    const UniformLocations& u = context.shader->Uniforms();
    SetUniformFloatChecked(u.effectDeltaTime, TotalTime);
    if (const RenderManager* renderer = GetSystem<RenderManager>())
        SetUniformFloatChecked(u.effect_x, renderer->post.lensGlare);
    DrawScreenQuad(context);
}

void DrawUIBlur(const PassContext& context) {
    DrawScreenQuad(context);
    DrawWidgets();
}

void DrawPanelFinal(const PassContext& context) {
    const int p = WrittenPanel();
    if (Cameras.game) {
        Cameras.game->viewportMin = ScreenPanels.rects.min[p];
        Cameras.game->viewportMax = ScreenPanels.rects.max[p];
    }
    DrawScreenQuad(context);
    DrawWidgets();
    FrameTargets.panelsDrawn |= static_cast<std::uint8_t>(1u << p);
}

void DrawPanels(const PassContext& context) {
    if (context.shader == nullptr) return;
    const UniformLocations& u = context.shader->Uniforms();
    for (int i = 0; i < PanelCount; ++i) {
        glUniform1f(u.minX[i], ScreenPanels.rects.min[i].x);
        glUniform1f(u.minY[i], ScreenPanels.rects.min[i].y);
        glUniform1f(u.maxX[i], ScreenPanels.rects.max[i].x);
        glUniform1f(u.maxY[i], ScreenPanels.rects.max[i].y);
    }
    const int only = OnlyPanelDrawn(FrameTargets.panelsDrawn);
    if (only < 0) {
        DrawScreenQuad(context);
        return;
    }
    // The pixels whose centre lies inside the panel's rectangle, edges included; the rest keep the
    // clear colour, the black shown where no panel is.
    const int w = FramebufferSize.width, h = FramebufferSize.height;
    const Vector2 low = ScreenPanels.rects.min[only], high = ScreenPanels.rects.max[only];
    const int x = FirstPixelFrom(low.x, w), y = FirstPixelFrom(low.y, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, std::max(PixelsThrough(high.x, w) - x, 0), std::max(PixelsThrough(high.y, h) - y, 0));
    DrawScreenQuad(context);
    glDisable(GL_SCISSOR_TEST);
}
