#pragma once
// An off-screen target of TargetWidth x TargetHeight with the game camera's viewport over it, the UI quad buffer
// and the engine's UI shaders compiled from their files, for tests that draw UI and read the pixels
// back. UIDrawFixture is the small one most tests use.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/Camera.h"
#include "render/RenderTarget.h"
#include "render/ShaderIOHandler.h"
#include "render/UIQuad.h"
#include "support/GlContext.h"

template <int TargetWidth, int TargetHeight>
class UIDrawTarget : public ::testing::Test {
protected:
    static constexpr int W = TargetWidth, H = TargetHeight;

    void SetUp() override {
        if (!GlContext::Available()) GTEST_SKIP() << "no GL 3.3 context";
        Cameras.game = std::make_shared<Camera>();
        Cameras.game->viewportWidth = W;
        Cameras.game->viewportHeight = H;
        CreateUIQuadBuffer();
        target_.width = W;
        target_.height = H;
        target_.CreateColour();
        glViewport(0, 0, W, H);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
    }
    void TearDown() override {
        if (!GlContext::Available()) return;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        target_.DeleteTextures();
        ReleaseUIQuadBuffer();
        Cameras.game.reset();
    }

    static Shader EngineShader(const std::string& name) {
        Shader s = ReadShaderSources(std::string(ENGINE_GAME_DIR) + "/Engine Assets/Shaders/" + name + ".vert");
        s.Compile(name);
        return s;
    }

    // RGBA of every pixel, rows from the bottom.
    std::vector<float> Read() const {
        std::vector<float> pixels(static_cast<std::size_t>(W) * H * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_FLOAT, pixels.data());
        return pixels;
    }

    // The bounding box of the pixels whose alpha is above the threshold: x0, y0, x1, y1 (inclusive),
    // or all -1 when none is.
    struct Box {
        int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
        int Width() const { return x0 < 0 ? 0 : x1 - x0 + 1; }
        int Height() const { return y0 < 0 ? 0 : y1 - y0 + 1; }
    };
    static Box Covered(const std::vector<float>& pixels, float threshold = 0.5f) {
        Box b;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (pixels[(static_cast<std::size_t>(y) * W + x) * 4 + 3] > threshold) {
                    if (b.x0 < 0 || x < b.x0) b.x0 = x;
                    if (b.y0 < 0 || y < b.y0) b.y0 = y;
                    if (x > b.x1) b.x1 = x;
                    if (y > b.y1) b.y1 = y;
                }
        return b;
    }
    static const float* At(const std::vector<float>& pixels, int x, int y) {
        return &pixels[(static_cast<std::size_t>(y) * W + x) * 4];
    }

    RenderTarget target_;
};

using UIDrawFixture = UIDrawTarget<320, 180>;
