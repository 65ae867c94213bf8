#pragma once
// The array form of maps and sets in the engine's data files: a map is an array of objects
// {"key": K, "value": V} in the map's order, read first-entry-wins; an empty map is written as null.
//
// Readers take null like an absent key. A value of another JSON type than the form expects (an
// object where the array stands, an element that is not an object, a key of the wrong type) throws
// Json::LogicError; ReadMember adds the member's name to the message.
#include <string>

#include <json/json.h>

#include "core/Json.h"

namespace KeyedArray {

// Calls read(element["key"], element["value"]) for each element in order; null elements (left by a
// document that breaks off) are skipped. `read` decides whether a repeated key replaces an earlier
// one (the engine's maps keep the first).
template <class Read>
void ForEach(const Json::Value& array, Read read) {
    if (array.isNull()) return;
    if (!array.isArray()) throw Json::LogicError("expected an array of {\"key\", \"value\"} objects");
    for (const Json::Value& element : array) {
        if (element.isNull()) continue;
        if (!element.isObject()) throw Json::LogicError("an element is not a {\"key\", \"value\"} object");
        read(element["key"], element["value"]);
    }
}

// Calls read(value) for each element of an array of plain values; null reads as empty.
template <class Read>
void ForEachValue(const Json::Value& array, Read read) {
    if (array.isNull()) return;
    if (!array.isArray()) throw Json::LogicError("expected an array");
    for (const Json::Value& element : array) read(element);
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

// Runs read(object[name]); a Json::LogicError it raises is raised again with the name in front.
template <class Read>
void ReadMember(const Json::Value& object, const char* name, Read read) {
    ReadInField(std::string("\"") + name + "\"", [&] { read(object[name]); });
}

} // namespace KeyedArray
