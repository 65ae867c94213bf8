#pragma once
// The 64-bit asset id and its JSON form.
//
// 0 means "no asset"; no registered wrapper ever has id 0. In JSON an id is an unsigned integer.
#include <cstdint>
#include <string>

#include <json/value.h>

namespace Corvath {

using AssetUUID = std::uint64_t;

// Reads an id from a JSON value. Accepted: a non-negative integer that fits 64 bits, stored as an
// integer by the parser (so ids above 2^53 round-trip exactly), or a floating-point value that is
// integral and at most 2^53 (where every integer is still exact); null reads as 0. Anything else
// (negative, fraction, string, bool, array, object, or a double above 2^53) is refused.

// The reason `value` is refused ("a string is not an asset id", "-1 is out of the range of an
// asset id"), or "" with `out` set (untouched when refused).
std::string ConvertAssetUUID(const Json::Value& value, AssetUUID& out);

// The id; a refused value reads as 0 ("no asset") after one warning naming the file, the way to the
// value (JsonWay, see core/Json.h) and the reason: "<file>: <way>: <reason>; read as no asset".
AssetUUID ReadAssetUUID(const Json::Value& value);
// Member `key` of `object` the same way, the key the last step of the way. An `object` that is
// neither an object nor null throws Json::LogicError, as every member lookup does.
AssetUUID ReadAssetUUID(const Json::Value& object, const char* key);

// An id as a JSON unsigned integer (exact for every 64-bit value).
Json::Value WriteAssetUUID(AssetUUID id);

// A name for an asset type that needs no complete type: usable from handles to types that are only
// declared. `Id()` is unique per type in the program; `Name()` is the type's spelled name.
template <class T>
struct AssetTypeInfo {
    static const void* Id() noexcept { return &tag; }
    static std::string Name() {
        const std::string text = __PRETTY_FUNCTION__;  // "... [with T = Texture; ...]"
        const std::size_t begin = text.find("T = ");
        if (begin == std::string::npos) return text;
        const std::size_t end = text.find_first_of(";]", begin);
        return text.substr(begin + 4, end == std::string::npos ? std::string::npos : end - begin - 4);
    }

private:
    static constexpr char tag = 0;
};

} // namespace Corvath
