#include "core/Json.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "core/JsonSyntax.h"
#include "core/LoadingFile.h"
#include "core/Limits.h"
#include "core/Log.h"

namespace {

// The reader's first error in the form of the syntax check's: "line 3, column 7: <reason>", with
// "(see line 3, column 9)" when the reader points at a second place. The reader writes each error
// as "* Line 3, Column 7\n  <reason>\n" and, for a second place, "See Line 3, Column 9 for detail.\n".
std::string DescribeReaderError(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size() && lines.size() < 3;) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    const auto place = [](std::string line, const char* prefix, const char* suffix) {
        if (line.rfind(prefix, 0) != 0) return std::string();
        line.erase(0, std::strlen(prefix));
        const std::size_t tail = std::strlen(suffix);
        if (line.size() < tail || line.compare(line.size() - tail, tail, suffix) != 0) return std::string();
        line.erase(line.size() - tail);
        for (const char* word : {"Line", "Column"}) {
            const std::size_t at = line.find(word);
            if (at != std::string::npos) line[at] = static_cast<char>(std::tolower(static_cast<unsigned char>(line[at])));
        }
        return line;
    };
    const std::string where = lines.empty() ? std::string() : place(lines[0], "* ", "");
    if (where.empty() || lines.size() < 2) return text.empty() ? "the reader gave no reason" : QuoteForLog(text);
    std::string reason = lines[1];
    reason.erase(0, std::min(reason.find_first_not_of(' '), reason.size()));
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ')) reason.pop_back();
    std::string described = where + ": " + QuoteForLog(reason);
    if (lines.size() > 2) {
        const std::string second = place(lines[2], "See ", " for detail.");
        if (!second.empty()) described += " (see " + second + ")";
    }
    return described;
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
        // One more than the check's depth: the reader counts the innermost value as a level too, and the
        // check is the one to refuse.
        builder["stackLimit"] = Limits::JsonMaxDepth + 1;
        builder["failIfExtra"] = true;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        std::string errors;
        if (!reader->parse(check.document.data(), check.document.data() + check.document.size(), &root, &errors)) {
            Debug::Warn(name + ": not valid JSON (" + DescribeReaderError(errors) + "); read as empty");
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
