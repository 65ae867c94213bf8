#include "render/FrameBuilds.h"

#include <initializer_list>
#include <string>
#include <vector>

#include "render/FrameFacts.h"
#include "render/PostChain.h"

namespace {

// Builds for every combination of `flags` (definitions, each added when its bit of the build's index
// is set) after `base`, each reading `texelUnits` texel by texel.
PassBuilds Combinations(const std::string& base, std::initializer_list<const char*> flags,
                        int (*choose)(const FrameFacts&), std::uint32_t texelUnits = 0) {
    const std::vector<const char*> list(flags);
    return {1 << list.size(),
            [base, list, texelUnits](int index) {
                PassBuild build{base, texelUnits};
                for (std::size_t bit = 0; bit < list.size(); ++bit)
                    if (index & (1 << bit)) build.defines += list[bit];
                return build;
            },
            choose};
}

// One build.
PassBuilds Only(const std::string& defines, std::uint32_t texelUnits) {
    return {1, [defines, texelUnits](int) { return PassBuild{defines, texelUnits}; }, nullptr};
}

// One of two builds, by a fact.
PassBuilds EitherOf(PassBuild first, PassBuild second, int (*choose)(const FrameFacts&)) {
    return {2, [first, second](int index) { return index == 0 ? first : second; }, choose};
}

const char* const BlurStepDefines[3] = {"", "#define ALONG_Y\n", "#define UPSAMPLE\n"};

// The frame's images that are black this frame, known on the CPU: the highlight silhouettes when
// the highlight pass drew nothing, the volumetric light when no light scatters. Their readers are
// built without reading them.
int BlackImages(const FrameFacts& facts) { return (facts.highlight ? 0 : 1) | (facts.lightScatters ? 0 : 2); }
PassBuilds WithoutBlackImages(const std::string& base, std::uint32_t texelUnits = 0) {
    return Combinations(base, {"#define NO_HIGHLIGHT\n", "#define NO_VOLUMETRIC\n"}, BlackImages, texelUnits);
}

int Scattering(const FrameFacts& facts) { return facts.lightScatters ? 0 : 1; }

int PostEffectsBuild(const FrameFacts& facts) {
    return (facts.lensGlare ? 0 : 1) | (facts.maskWidgets ? 0 : 2) | (facts.rampGrades ? 0 : 4);
}

int UIBlurBuild(const FrameFacts& facts) { return facts.normalWidgets ? 0 : 1; }

int UndrawnPanels(const FrameFacts& facts) { return ~facts.panelsDrawn & 7; }

int WholeImageBlurred(const FrameFacts& facts) { return facts.wholeImageBlurRead ? 0 : 1; }

} // namespace

PassBuilds VolumetricBuilds() { return EitherOf({"", 0}, {"#define NO_SCATTERING\n", 0, 1}, Scattering); }

PassBuilds HeavyBlurBuilds(BlurStep step) {
    const std::string defines = BlurStepDefines[static_cast<int>(step)];
    return EitherOf({defines, 0, 0b1100}, {defines + "#define NO_WHOLE_IMAGE\n", 0, 0b1110}, WholeImageBlurred);
}

PassBuilds LightBlurBuilds(BlurStep step) {
    PassBuilds builds = WithoutBlackImages(BlurStepDefines[static_cast<int>(step)]);
    builds.build = [withoutCleared = builds.build](int blackImages) {
        PassBuild build = withoutCleared(blackImages);
        build.clearedOutputs = static_cast<std::uint8_t>(1u | (blackImages & 1 ? 2u : 0u) | (blackImages & 2 ? 8u : 0u));
        return build;
    };
    return builds;
}

PassBuilds CompositeBuilds() { return WithoutBlackImages("", Units({1, 5, 6, 7, 11, 12})); }

PassBuilds PostEffectsBuilds() {
    // The composited image, the mask layer, the bloom and the blurred image at their own texels;
    // the colour ramp at its nearest entry.
    const std::uint32_t texels = Units({1, 3, 7, 10, 13});
    return Combinations("", {"#define NO_GLARE\n", "#define NO_MASK\n", "#define NO_GRADE\n"},
                        PostEffectsBuild, texels);
}

PassBuilds UIBlurBuilds() { return EitherOf({"", Units({2})}, {"#define NO_FROST\n", Units({1})}, UIBlurBuild); }

PassBuilds PanelsBuilds() {
    PassBuilds builds = Combinations("", {"#define NO_PANEL1\n", "#define NO_PANEL2\n", "#define NO_PANEL3\n"},
                                     UndrawnPanels, Units({1, 2, 3}));
    builds.build = [withoutOnly = builds.build](int undrawn) {
        PassBuild build = withoutOnly(undrawn);
        if (OnlyPanelDrawn(static_cast<std::uint8_t>(~undrawn & 7)) >= 0) build.defines += "#define ONE_PANEL\n";
        return build;
    };
    return builds;
}

PassBuilds FinalPassBuilds() { return Only("", Units({1})); }
