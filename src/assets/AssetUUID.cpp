#include "assets/AssetUUID.h"

#include <cmath>

namespace Corvath {

bool TryReadAssetUUID(const Json::Value& value, AssetUUID& out) noexcept {
    switch (value.type()) {
    case Json::uintValue:
        out = value.asUInt64();
        return true;
    case Json::intValue:
        if (value.asInt64() < 0) return false;
        out = static_cast<AssetUUID>(value.asInt64());
        return true;
    case Json::realValue: {
        // Above 2^53 a double no longer names one integer: the digits in the file are lost.
        constexpr double exactLimit = 9007199254740992.0;  // 2^53
        const double d = value.asDouble();
        if (!(d >= 0.0 && d <= exactLimit) || std::floor(d) != d) return false;
        out = static_cast<AssetUUID>(d);
        return true;
    }
    default:
        return false;
    }
}

AssetUUID ReadAssetUUID(const Json::Value& value) noexcept {
    AssetUUID id = 0;
    return TryReadAssetUUID(value, id) ? id : 0;
}

Json::Value WriteAssetUUID(AssetUUID id) { return Json::Value(static_cast<Json::UInt64>(id)); }

} // namespace Corvath
