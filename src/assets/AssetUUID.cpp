/*
 * Converts asset ids between JSON and 64-bit integers. ConvertAssetUUID chooses by the type the
 * parser stored and hands back a reason instead of logging; ReadAssetUUID turns a non-empty reason
 * into one warning and id 0.
 */
#include "assets/AssetUUID.h"

#include <cmath>

#include "core/Json.h"

namespace Corvath {

std::string ConvertAssetUUID(const Json::Value& value, AssetUUID& out) {
    switch (value.type()) {
    case Json::nullValue:
        out = 0;
        return {};
    case Json::uintValue:
        out = value.asUInt64();
        return {};
    case Json::intValue:
        // The sign is tested before the cast, which would turn -1 into 18446744073709551615, a
        // valid-looking id.
        if (value.asInt64() < 0) return std::to_string(value.asInt64()) + " is out of the range of an asset id";
        out = static_cast<AssetUUID>(value.asInt64());
        return {};
    case Json::realValue: {
        // Above 2^53 a double no longer names one integer: the digits in the file are lost.
        constexpr double exactLimit = 9007199254740992.0;  // 2^53
        const double d = value.asDouble();
        // The negated test also refuses NaN, which fails both comparisons. 1e17 fails it too but
        // is below 2^64, so it gets the "above 2^53" reason; -1.5 is reported as out of range.
        if (!(d >= 0.0 && d <= exactLimit)) {
            const bool inRange = d >= 0.0 && d < 18446744073709551616.0;  // 2^64
            return JsonRealText(d) + (inRange ? " is above 2^53, where a real no longer names one asset id"
                                              : " is out of the range of an asset id");
        }
        if (std::floor(d) != d) return JsonRealText(d) + " is not a whole number, so not an asset id";
        out = static_cast<AssetUUID>(d);
        return {};
    }
    default:
        return std::string(JsonKindOf(value)) + " is not an asset id";
    }
}

AssetUUID ReadAssetUUID(const Json::Value& value) {
    AssetUUID id = 0;
    const std::string refused = ConvertAssetUUID(value, id);
    if (refused.empty()) return id;
    WarnAtValue(refused + "; read as no asset");
    return 0;
}

AssetUUID ReadAssetUUID(const Json::Value& object, const char* key) {
    const Json::Value& value = JsonMember(object, key);
    // Must stay alive through the call below, so that a warning names the key.
    const JsonFieldScope scope(std::string("\"") + key + "\"");
    return ReadAssetUUID(value);
}

Json::Value WriteAssetUUID(AssetUUID id) { return Json::Value(static_cast<Json::UInt64>(id)); }

} // namespace Corvath
