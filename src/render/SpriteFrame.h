#pragma once
// The texture coordinates of a sprite renderer's current frame: the frame's size on the sheet
// (tiling) and the corner it starts at (effect), sent as "tiling_x", "tiling_y", "effect_x" and
// "effect_y".
#include <cstdint>

#include "assets/Texture.h"
#include "core/Vector.h"

struct SpriteFrame {
    Vector2 tiling;
    Vector2 effect;
};

// tiling = (uSize, vSize); for a sheet and an index below its frame count, effect = the frame's
// cell corner (column index mod columns, row index div columns); otherwise effect = (0, 0).
inline SpriteFrame SpriteFrameOf(const Texture& sheet, std::uint32_t spriteIndex) {
    SpriteFrame frame{{sheet.uSize, sheet.vSize}, {0.0f, 0.0f}};
    if (sheet.isSpritesheet && spriteIndex < sheet.spriteCount && sheet.columns > 0) {
        const std::uint32_t column = spriteIndex % sheet.columns, row = spriteIndex / sheet.columns;
        frame.effect = {static_cast<float>(column) * sheet.uStep + sheet.uOffset,
                        static_cast<float>(row) * sheet.vStep + sheet.vOffset};
    }
    return frame;
}
