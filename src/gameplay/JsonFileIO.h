#pragma once
// The IO handler of the asset types kept as one JSON file each (animation and sequence diagrams,
// animation sets): Load parses the file and builds T::FromJson of it; Save writes T::ToJson.
#include <filesystem>
#include <fstream>
#include <string>

#include <json/json.h>

#include "assets/AssetIO.h"
#include "core/Json.h"
#include "core/Log.h"

// The parsed file; null, with a warning naming the file by `relativePath` (its path relative to its
// asset root), when it cannot be opened, is not JSON or its top level is not an object.
inline Json::Value ReadDataFile(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) {
        Debug::Warn(relativePath.generic_string() + ": cannot be opened; read as empty");
        return Json::Value();
    }
    return ParseJsonObjectStream(in, relativePath.generic_string());
}

// Writes the value to the file (truncating it); a file that cannot be written is reported.
inline void WriteDataFile(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                          const Json::Value& value) {
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    if (!out) {
        Debug::Warn(relativePath.generic_string() + ": cannot be written");
        return;
    }
    WriteJsonStream(value, out);
}

// The asset when `fault` (why it is over its bounds) is empty; otherwise T(), read as `what`, after a
// warning naming the file by `relativePath`: "<file>: refused, read as <what>: <fault>".
template <class T>
T RefuseWhenFaulty(T asset, const std::string& fault, const std::filesystem::path& relativePath, const char* what) {
    if (fault.empty()) return asset;
    Debug::Warn(relativePath.generic_string() + ": refused, read as " + what + ": " + fault);
    return T();
}

// T: static T FromJson(const Json::Value&) and Json::Value ToJson() const. Load runs on the load
// workers; a file that cannot be opened, is not JSON or is not an object gives T of null after a
// warning naming the file (ReadDataFile); a value of an incompatible JSON type throws
// Json::LogicError naming the key.
// The sidecar's "data" is neither read nor written (it stays null).
template <class T>
class JsonFileIO : public Corvath::AssetIO<T, Corvath::DefaultCTime> {
public:
    T Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
           const Json::Value&) override {
        return T::FromJson(ReadDataFile(fullPath, relativePath));
    }
    void Save(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath, const T& asset,
              Json::Value& meta) override {
        meta = Json::Value();
        WriteDataFile(fullPath, relativePath, asset.ToJson());
    }
};
