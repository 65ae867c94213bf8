#pragma once
// The texture-coordinate window of one sprite frame, sent as "tiling_x", "tiling_y", "effect_x"
// and "effect_y".
#include <cstdint>

#include "assets/Texture.h"
#include "core/Vector.h"

struct SpriteFrame {
    Vector2 tiling;  // (uSize, vSize)
    Vector2 effect;  // the frame's first texture coordinates; (0, 0) for a plain texture or a frame past the sheet
};

inline SpriteFrame SpriteFrameOf(const Texture& texture, std::uint32_t spriteIndex) {
    SpriteFrame frame{{texture.uSize, texture.vSize}, {0.0f, 0.0f}};
    if (texture.isSpritesheet && spriteIndex < texture.spriteCount && texture.columns != 0) {
        const std::uint32_t column = spriteIndex % texture.columns, row = spriteIndex / texture.columns;
        frame.effect = {static_cast<float>(column) * texture.uStep + texture.uOffset,
                        static_cast<float>(row) * texture.vStep + texture.vOffset};
    }
    return frame;
}
