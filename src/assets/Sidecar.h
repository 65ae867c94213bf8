#pragma once
// The ".smeta" sidecar: an optional JSON object beside an asset file, named by appending ".smeta" to
// the asset file's full name. Keys (both optional):
//   "uuid"  the asset's stored id, an unsigned integer (absent or 0: a fresh id at every start)
//   "data"  the type's settings, handed to the IO handler's Load unchanged
// Reading never fails: no sidecar, an unreadable or malformed one gives id 0 and null data; a
// document that breaks off gives the keys read before the break. A "uuid" that is not exactly an
// unsigned 64-bit integer, or a top-level value that is not an object, is reported on standard error
// naming the sidecar and reads as no stored id.
#include <filesystem>

#include <json/value.h>

#include "assets/AssetFiles.h"
#include "assets/AssetUUID.h"
#include "core/Json.h"

namespace Corvath {

struct SidecarContents {
    AssetUUID id = 0;
    Json::Value data;  // null when absent
};

// Reads the sidecar of the asset file `fullPath`; `relativePath` names it in messages.
SidecarContents ReadSidecar(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath);

// How an IO handler's Load reads the sidecar's "data" it is handed: read(data) runs with the way to it
// ("<sidecar path>: \"data\"", the path relative to the asset root) as the first step of the way,
// once "data" is known to be an object or null. A refusal (a "data" that is neither, or a value
// inside it of the wrong type) throws Json::LogicError naming the sidecar, the way and the reason,
// which ends the asset's load: "Textures/flag.png.smeta: \"data\": \"clampEdges\": a string is not
// a boolean".
template <class Read>
void ReadSidecarData(const std::filesystem::path& relativePath, const Json::Value& data, Read&& read) {
    ReadInField(SidecarPath(relativePath).generic_string() + ": \"data\"", [&] { read(JsonObject(data, {})); });
}

// Writes {"data": data, "uuid": id} to the sidecar of `fullPath`, replacing any earlier one.
// Returns false (and writes nothing) when the sidecar cannot be opened for writing.
bool WriteSidecar(const std::filesystem::path& fullPath, AssetUUID id, const Json::Value& data);

} // namespace Corvath
