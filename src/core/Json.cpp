#include "core/Json.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "core/Limits.h"

Json::Value ParseJsonStream(std::istream& in) {
    Json::Value root;
    if (!in) return root;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    builder["stackLimit"] = Limits::JsonMaxDepth;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception&) {
        // Too deep: the reader stops where it was; what it had built stays in root.
    }
    return root;
}

void WriteJsonStream(const Json::Value& value, std::ostream& out) {
    Json::StreamWriterBuilder builder;
    const std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
    writer->write(value, &out);
}

Json::Value ParseJsonFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return ParseJsonStream(in);
}

bool WriteJsonFile(const Json::Value& value, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    WriteJsonStream(value, out);
    out.flush();
    return static_cast<bool>(out);
}

namespace {
float Member(const Json::Value& value, const char* name) {
    // const lookup: never inserts; null reads as an empty object, other non-objects throw.
    return value[name].asFloat();
}
} // namespace

Vector2 ReadVector2(const Json::Value& value) {
    Vector2 v = Vector2Zero;
    v.x = Member(value, "x");
    v.y = Member(value, "y");
    return v;
}

Vector3 ReadVector3(const Json::Value& value) {
    Vector3 v = Vector3Zero;
    v.x = Member(value, "x");
    v.y = Member(value, "y");
    v.z = Member(value, "z");
    return v;
}

Vector4 ReadVector4(const Json::Value& value) {
    Vector4 v = Vector4Zero;
    v.x = Member(value, "x");
    v.y = Member(value, "y");
    v.z = Member(value, "z");
    v.w = Member(value, "w");
    return v;
}

Json::Value WriteVector2(const Vector2& v) {
    Json::Value out;
    out["x"] = static_cast<double>(v.x);
    out["y"] = static_cast<double>(v.y);
    return out;
}

Json::Value WriteVector3(const Vector3& v) {
    Json::Value out;
    out["x"] = static_cast<double>(v.x);
    out["y"] = static_cast<double>(v.y);
    out["z"] = static_cast<double>(v.z);
    return out;
}

Json::Value WriteVector4(const Vector4& v) {
    Json::Value out;
    out["x"] = static_cast<double>(v.x);
    out["y"] = static_cast<double>(v.y);
    out["z"] = static_cast<double>(v.z);
    out["w"] = static_cast<double>(v.w);
    return out;
}
