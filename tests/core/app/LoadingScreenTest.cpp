// The loading screen drawn for real: InitEngine on a copy of the sample game, frames read back.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdlib>

#include "core/GameState.h"
#include "core/app/LoadingState.h"
#include "core/Window.h"
#include "core/GlDriverPin.h"
#include "render/FrameTargets.h"
#include "support/GameFolder.h"
#include "support/TempDir.h"

namespace {

struct Pixel {
    int r, g, b;
    int Brightness() const { return r + g + b; }
};

// The drawn frame's pixel at window coordinates from the lower left corner.
Pixel ShownPixel(int x, int y) {
    unsigned char p[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

// The brightest pixel of a horizontal band through the middle of the screen.
int BrightestInMiddleBand() {
    int best = 0;
    for (int x = 0; x < FramebufferSize.width; x += 2)
        for (int y = FramebufferSize.height / 2 - 60; y < FramebufferSize.height / 2 + 60; y += 2)
            best = std::max(best, ShownPixel(x, y).Brightness());
    return best;
}

void Show(std::int32_t step, float timer, float progress) {
    Loading.step = step;
    Loading.timer = timer;
    Loading.progress = progress;
    RenderLoadingScreen();
    glFinish();
}

TEST(LoadingScreen, LogoLooks) {
    EXPECT_EQ(LookOf(SplashLogo::School).texture, UITextureSchoolLogo);
    EXPECT_FLOAT_EQ(LookOf(SplashLogo::School).width, 1140.1381f);
    EXPECT_FLOAT_EQ(LookOf(SplashLogo::School).height, 275.0f);
    EXPECT_EQ(LookOf(SplashLogo::Fmod).texture, UITextureFmod);
    EXPECT_FLOAT_EQ(LookOf(SplashLogo::Fmod).width, 760.4563f);
    EXPECT_FLOAT_EQ(LookOf(SplashLogo::Fmod).height, 200.0f);
    EXPECT_EQ(LookOf(SplashLogo::TitleCard).texture, UITextureTitleCard);
    EXPECT_FLOAT_EQ(LookOf(SplashLogo::TitleCard).width, 275.0f);
}

TEST(LoadingScreen, LogosFadeAndTheProgressBarFillsFromTheLeft) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    TempDir dir(true);
    CopyGameFolder(dir.Path());
    ResetGameStates();
    InitEngine();
    ASSERT_NE(MainWindow, nullptr);
    PinGlDriverModules();

    Show(0, 0.0f, 0.0f);  // black
    EXPECT_EQ(BrightestInMiddleBand(), 0);
    Show(2, 1.0f, 0.0f);  // the school logo at full brightness
    EXPECT_GT(BrightestInMiddleBand(), 400);
    Show(1, 0.0f, 0.0f);  // the school logo at brightness 0: size 0, nothing shows
    EXPECT_EQ(BrightestInMiddleBand(), 0);
    Show(5, 1.0f, 0.0f);  // the sound logo
    EXPECT_GT(BrightestInMiddleBand(), 400);
    Show(7, 0.5f, 0.0f);  // the title card at full brightness
    EXPECT_GT(BrightestInMiddleBand(), 400);

    // The bar's track is 300 pixels wide at a quarter of the height; at half progress its left
    // half is pale and its right half covered in black. (Looked at beside the title card, which
    // on a screen this small reaches down to the bar.)
    const int cx = FramebufferSize.width / 2;
    const int y = FramebufferSize.height / 4;
    Show(9, 0.0f, 0.5f);
    const Pixel loaded = ShownPixel(cx - 145, y);
    const Pixel waiting = ShownPixel(cx + 145, y);
    EXPECT_GT(loaded.Brightness(), 250) << loaded.r << "," << loaded.g << "," << loaded.b;
    EXPECT_EQ(waiting.Brightness(), 0) << waiting.r << "," << waiting.g << "," << waiting.b;
    Show(9, 0.0f, 1.0f);
    EXPECT_GT(ShownPixel(cx + 145, y).Brightness(), 250);

    // From the frame in which loading ends to the hand-over the title card and the full bar stay.
    for (const std::int32_t step : {10, 11, 12, 13}) {
        Show(step, 0.0f, 1.0f);
        EXPECT_GT(BrightestInMiddleBand(), 400) << "step " << step;
        EXPECT_GT(ShownPixel(cx + 145, y).Brightness(), 250) << "step " << step;
    }

    // The end of loading builds the frame targets for the window: play's first frame, which
    // rebuilds them when the size differs from the one noted, keeps them.
    FinishLoading();
    EXPECT_EQ(FrameTargets.lastRenderSize, (Vector2{static_cast<float>(FramebufferSize.width),
                                                    static_cast<float>(FramebufferSize.height)}));
    // The window stays to the end of the process: the GL driver then stays loaded, so the leak
    // checker can tell its own allocations by their library.
}

} // namespace
