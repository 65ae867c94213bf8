#include "core/Json.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "core/JsonSyntax.h"
#include "core/LoadingFile.h"
#include "core/Limits.h"
#include "core/Log.h"

namespace {

// The first line of the reader's error text, for a warning.
std::string FirstLine(const std::string& text) {
    const std::size_t end = text.find('\n');
    return text.substr(0, end == std::string::npos ? text.size() : end);
}

} // namespace

Json::Value ParseJsonStream(std::istream& in, const std::string& name) {
    if (!in) return Json::Value();
    try {
        std::string text;
        char buffer[64 * 1024];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            if (text.size() + static_cast<std::size_t>(in.gcount()) > Limits::JsonMaxFileBytes) {
                Debug::Warn(name + ": larger than " + std::to_string(Limits::JsonMaxFileBytes) +
                            " bytes; read as empty");
                return Json::Value();
            }
            text.append(buffer, static_cast<std::size_t>(in.gcount()));
        }

        const JsonSyntaxCheck check = CheckJsonSyntax(text, Limits::JsonMaxDepth, Limits::JsonMaxValues);
        if (check.error) {
            Debug::Warn(name + ": not valid JSON (" + check.error->Describe() + "); read as empty");
            return Json::Value();
        }

        Json::CharReaderBuilder builder;
        builder["collectComments"] = true;
        builder["stackLimit"] = Limits::JsonMaxDepth;
        builder["failIfExtra"] = true;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        std::string errors;
        if (!reader->parse(check.document.data(), check.document.data() + check.document.size(), &root, &errors)) {
            Debug::Warn(name + ": not valid JSON (" + QuoteForLog(FirstLine(errors)) + "); read as empty");
            return Json::Value();
        }
        return root;
    } catch (const std::bad_alloc&) {
        Debug::Warn(name + ": too large to read in the memory available; read as empty");
    } catch (const std::exception& e) {
        // The reader throws when the nesting passes its stack limit.
        Debug::Warn(name + ": not valid JSON (" + QuoteForLog(e.what()) + "); read as empty");
    }
    return Json::Value();
}

Json::ArrayIndex BoundedCount(const Json::Value& array, std::size_t limit, const std::string& what) {
    if (!array.isArray()) return 0;
    if (array.size() <= limit) return array.size();
    const std::string& file = LoadingFile::Current();
    const bool named = file.empty() || what.compare(0, file.size(), file) == 0;
    Debug::Warn((named ? what : file + ": " + what) + ": " + std::to_string(array.size()) + " entries; only the first " + std::to_string(limit) +
                " are read");
    return static_cast<Json::ArrayIndex>(limit);
}

void WriteJsonStream(const Json::Value& value, std::ostream& out) {
    Json::StreamWriterBuilder builder;
    const std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
    writer->write(value, &out);
}

Json::Value ParseJsonFile(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    return ParseJsonStream(in, name.empty() ? path : name);
}

bool WriteJsonFile(const Json::Value& value, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    WriteJsonStream(value, out);
    out.flush();
    return static_cast<bool>(out);
}

namespace {
float FloatMember(const Json::Value& value, const char* name) {
    // const lookup: never inserts; null reads as an empty object, other non-objects throw.
    return value[name].asFloat();
}
} // namespace

Vector2 ReadVector2(const Json::Value& value) {
    Vector2 v = Vector2Zero;
    v.x = FloatMember(value, "x");
    v.y = FloatMember(value, "y");
    return v;
}

Vector3 ReadVector3(const Json::Value& value) {
    Vector3 v = Vector3Zero;
    v.x = FloatMember(value, "x");
    v.y = FloatMember(value, "y");
    v.z = FloatMember(value, "z");
    return v;
}

Vector4 ReadVector4(const Json::Value& value) {
    Vector4 v = Vector4Zero;
    v.x = FloatMember(value, "x");
    v.y = FloatMember(value, "y");
    v.z = FloatMember(value, "z");
    v.w = FloatMember(value, "w");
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
