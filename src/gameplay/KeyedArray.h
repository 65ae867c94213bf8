#pragma once
// The array form of maps and sets in the engine's data files: a map is an array of objects
// {"key": K, "value": V} in the map's order, read first-entry-wins; an empty map is written as null.
//
// Readers take null like an absent key. A value of another JSON type than the form expects (an
// object where the array stands, an element that is not an object, a key of the wrong type) throws
// Json::LogicError; the message names the way to it, member by member and entry by entry
// ("\"states\": entry 2: \"value\": \"data\": an array is not an object").
#include <string>

#include <json/json.h>

#include "core/Json.h"

namespace KeyedArray {

// Calls read(element["key"], element["value"]) for each element in order, with "entry <index>" as
// the next step of the way to the values it reads; null elements (left by a document that breaks off)
// are skipped. `read` decides whether a repeated key replaces an earlier one (the engine's maps keep
// the first).
template <class Read>
void ForEach(const Json::Value& array, Read read) {
    if (array.isNull()) return;
    if (!array.isArray())
        throw Json::LogicError(std::string(JsonKindOf(array)) + " is not an array of {\"key\", \"value\"} objects");
    for (Json::ArrayIndex i = 0; i < array.size(); ++i) {
        const Json::Value& element = array[i];
        if (element.isNull()) continue;
        ReadInField("entry " + std::to_string(i), [&] {
            if (!element.isObject())
                throw Json::LogicError(std::string(JsonKindOf(element)) + " is not a {\"key\", \"value\"} object");
            read(element["key"], element["value"]);
        });
    }
}

// Calls read(value) for each element of an array of plain values, with "entry <index>" as the next
// step of the way; null reads as empty.
template <class Read>
void ForEachValue(const Json::Value& array, Read read) {
    if (array.isNull()) return;
    if (!array.isArray()) throw Json::LogicError(std::string(JsonKindOf(array)) + " is not an array");
    for (Json::ArrayIndex i = 0; i < array.size(); ++i)
        ReadInField("entry " + std::to_string(i), [&] { read(array[i]); });
}

// The map as {"key": writeKey(k), "value": writeValue(v)} elements in its order; null when empty.
template <class Map, class WriteKey, class WriteValue>
Json::Value Write(const Map& map, WriteKey writeKey, WriteValue writeValue) {
    if (map.empty()) return Json::Value();
    Json::Value array(Json::arrayValue);
    for (const auto& [key, value] : map) {
        Json::Value element(Json::objectValue);
        element["key"] = writeKey(key);
        element["value"] = writeValue(value);
        array.append(std::move(element));
    }
    return array;
}

// The set's members as an array in its order; null when empty.
template <class Set, class WriteMember>
Json::Value WriteSet(const Set& set, WriteMember writeMember) {
    if (set.empty()) return Json::Value();
    Json::Value array(Json::arrayValue);
    for (const auto& member : set) array.append(writeMember(member));
    return array;
}

// Runs read(object[name]) with the member's name as the next step of the way (see ReadInField); an
// `object` that is neither an object nor null is refused.
template <class Read>
void ReadMember(const Json::Value& object, const char* name, Read read) {
    const Json::Value& value = JsonMember(object, name);
    ReadInField(std::string("\"") + name + "\"", [&] { read(value); });
}

// The same for a member that must be an object or null ("an array is not an object" otherwise).
template <class Read>
void ReadObjectMember(const Json::Value& object, const char* name, Read read) {
    ReadMember(object, name, [&](const Json::Value& value) { read(JsonObject(value, {})); });
}

// The "value" of a {"key", "value"} element that must be an object or null, read with "\"value\""
// as the next step of the way.
template <class Read>
void ReadObjectValue(const Json::Value& value, Read read) {
    ReadInField("\"value\"", [&] { read(JsonObject(value, {})); });
}

} // namespace KeyedArray
