/*
 * Maps a field type's simple name to its ScriptFieldKind through a fixed table.
 */
#include "scripting/mono/ScriptFieldKind.h"

#include <utility>

ScriptFieldKind FieldKindFromTypeName(std::string_view name) {
    static constexpr std::pair<std::string_view, ScriptFieldKind> table[] = {
        {"Int32", ScriptFieldKind::Int},       {"Int16", ScriptFieldKind::Int},
        {"Int64", ScriptFieldKind::Int},       {"UInt32", ScriptFieldKind::Int},
        {"Vector3", ScriptFieldKind::Vector3}, {"Single", ScriptFieldKind::Float},
        {"Double", ScriptFieldKind::Double},   {"Boolean", ScriptFieldKind::Bool},
        {"String", ScriptFieldKind::String},   {"Char[]", ScriptFieldKind::CharArray},
        {"TextureAsset", ScriptFieldKind::TextureAsset}, {"PrefabAsset", ScriptFieldKind::PrefabAsset},
        {"Vector2", ScriptFieldKind::Vector2}, {"Vector4", ScriptFieldKind::Vector4},
    };
    // The match is exact and ignores namespaces: "Single" gives Float while the C# keyword "float"
    // would not, and a Vector3 from any namespace gives Vector3.
    for (const auto& [typeName, kind] : table)
        if (typeName == name) return kind;
    // UInt64 and Byte, for example, have no row and end here.
    return ScriptFieldKind::Unsupported;
}
