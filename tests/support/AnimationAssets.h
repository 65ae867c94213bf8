#pragma once
// Sprite animation and sequence assets for tests: sheets with a given frame count, and diagrams,
// animation sets and sequence diagrams read from JSON text, each registered under a fresh asset id
// while the fixture holds it.
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "assets/AssetWrapper.h"
#include "assets/TextureIOHandler.h"
#include "core/Json.h"
#include "gameplay/AnimationDiagram.h"
#include "gameplay/AnimationSet.h"
#include "gameplay/QuorvelDiagram.h"

class AnimationAssets {
public:
    // A texture standing for a sheet of `frames` sprites, with `anchorsPerFrame` anchors per sprite
    // (anchor a of frame f at (a, f, a * 100 + f)); its asset id.
    Corvath::AssetUUID Sheet(std::uint32_t frames, std::uint64_t anchorsPerFrame = 0) {
        Texture texture;
        texture.isSpritesheet = true;
        texture.spriteCount = frames;
        texture.capacity = frames;
        texture.anchors.anchorCount = anchorsPerFrame;
        texture.anchors.spriteCount = frames;
        for (std::uint64_t a = 0; a < anchorsPerFrame; ++a)
            for (std::uint32_t f = 0; f < frames; ++f)
                texture.anchors.anchors.push_back(
                    Anchor{static_cast<float>(a), static_cast<float>(f), static_cast<float>(a * 100 + f)});
        return Keep(Corvath::MakeAssetWrapper<Texture, TextureIOHandler>("/tests", "sheet.png", std::move(texture)));
    }

    Corvath::AssetUUID Diagram(const std::string& json) {
        return Keep(Corvath::MakeAssetWrapper<AnimationDiagram, AnimationDiagramIOHandler>(
            "/tests", "a.adg", AnimationDiagram(Parse(json))));
    }

    Corvath::AssetUUID Set(const std::string& json) {
        return Keep(Corvath::MakeAssetWrapper<AnimationSet, AnimationSetIOHandler>("/tests", "a.ans",
                                                                                   AnimationSet::FromJson(Parse(json))));
    }

    Corvath::AssetUUID Sequence(const std::string& json) {
        return Keep(Corvath::MakeAssetWrapper<QuorvelDiagram, QuorvelDiagramIOHandler>("/tests", "s.mdg",
                                                                                      QuorvelDiagram(Parse(json))));
    }

    // The asset in the file `relative` under `root`, read by its IO handler as the asset loader reads
    // it (messages name the file by `relative`).
    template <class T, class Handler>
    Corvath::AssetUUID Load(const std::filesystem::path& root, const std::string& relative) {
        T asset = Handler().LoadWithMeta(root / relative, relative).asset;
        return Keep(Corvath::MakeAssetWrapper<T, Handler>(root.string(), relative, std::move(asset)));
    }

    static Json::Value Parse(const std::string& json) {
        std::istringstream in(json);
        return ParseJsonStream(in);
    }

    // Releases every asset (their handles empty).
    void Clear() { kept_.clear(); }

private:
    template <class W>
    Corvath::AssetUUID Keep(std::shared_ptr<W> wrapper) {
        const Corvath::AssetUUID id = wrapper->GetUUID();
        kept_.push_back(std::move(wrapper));
        return id;
    }

    std::vector<std::shared_ptr<Corvath::IAssetWrapper>> kept_;
};
