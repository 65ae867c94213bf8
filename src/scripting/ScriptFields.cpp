/*
 * Converts one field of a managed script object to a JSON value and back. Both directions turn
 * away a field that is not an instance field, then switch on its kind, which decides the C++ type
 * exchanged with Mono. Integers take a second pair of helpers that also looks at the field's size,
 * and strings are converted between Mono and std::string. Asset ids are checked against the
 * registry only on the way to JSON.
 */
#include "scripting/ScriptFields.h"

#include <cstring>
#include <utility>

#include "assets/Texture.h"
#include "assets/UUIDManager.h"
#include "core/Json.h"
#include "core/Vector.h"
#include "scripting/mono/MonoClass.h"
#include "scene/Prefab.h"
#include "scripting/mono/ScriptString.h"

namespace {

// Whether an asset of type T is registered under the id.
template <class T>
bool IsRegistered(std::uint64_t id) {
    // An id registered under another type fails too, so a prefab's id does not pass as a texture.
    const Corvath::IAssetWrapper* wrapper = Corvath::UUIDManager::GetWrapper(id);
    return wrapper && wrapper->GetAssetTypeId() == Corvath::AssetTypeInfo<T>::Id();
}

// T must match the managed field's size and layout: Mono copies as many bytes as the field's own
// type has, whatever room value offers.
template <typename T>
T ReadField(MonoObject* object, const Kestrune::MonoClassField& field) {
    T value{};
    mono_field_get_value(object, field.handle, &value);
    return value;
}

// The by-value parameter gives Mono an address to copy from. This suits value types only: a
// reference is passed to Mono as the pointer itself, so strings do not come through here.
template <typename T>
void WriteField(MonoObject* object, const Kestrune::MonoClassField& field, T value) {
    mono_field_set_value(object, field.handle, &value);
}

// Integer fields cross as a signed 32-bit value: narrower fields read zero-extended and take the low
// bits back; 64-bit fields give their low half and take the value sign-extended.
std::int32_t ReadInteger(MonoObject* object, const Kestrune::MonoClassField& field) {
    // A 16-bit field holding 0xFFFF reads as 65535, not -1; a 64-bit field holding 0x100000005
    // reads as 5.
    switch (field.valueSize) {
    case 2:
        return static_cast<std::int32_t>(ReadField<std::uint16_t>(object, field));
    case 8:
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadField<std::uint64_t>(object, field)));
    default:
        return ReadField<std::int32_t>(object, field);
    }
}

void WriteInteger(MonoObject* object, const Kestrune::MonoClassField& field, std::int32_t value) {
    // With the same sizes as ReadInteger, 65535 returns to a 16-bit field as 0xFFFF, while -1 sets
    // all 64 bits of an 8-byte field.
    switch (field.valueSize) {
    case 2:
        WriteField(object, field, static_cast<std::uint16_t>(value));
        break;
    case 8:
        WriteField(object, field, static_cast<std::int64_t>(value));
        break;
    default:
        WriteField(object, field, value);
        break;
    }
}

} // namespace

Json::Value ScriptFieldToJson(MonoObject* object, const Kestrune::MonoClassField& field) {
    if (!field.IsInstanceField()) return Json::Value();
    const auto kind = static_cast<ScriptFieldKind>(field.kind);
    switch (kind) {
    case ScriptFieldKind::Int:
        return Json::Value(ReadInteger(object, field));
    case ScriptFieldKind::Vector3:
        return WriteVector3(ReadField<Vector3>(object, field));
    case ScriptFieldKind::Vector2:
        return WriteVector2(ReadField<Vector2>(object, field));
    case ScriptFieldKind::Vector4:
        return WriteVector4(ReadField<Vector4>(object, field));
    case ScriptFieldKind::Float:
        return Json::Value(static_cast<double>(ReadField<float>(object, field)));
    case ScriptFieldKind::Double:
        return Json::Value(ReadField<double>(object, field));
    case ScriptFieldKind::Bool:
        return Json::Value(ReadField<std::uint8_t>(object, field) != 0);
    case ScriptFieldKind::String:
        return Json::Value(FromMonoString(ReadField<MonoString*>(object, field)));
    case ScriptFieldKind::TextureAsset:
    case ScriptFieldKind::PrefabAsset: {
        const auto id = ReadField<std::uint64_t>(object, field);
        // The registry must hold the id under the type that matches the kind; otherwise 0 is
        // written to JSON.
        const bool known = kind == ScriptFieldKind::TextureAsset ? IsRegistered<Texture>(id)
                                                                 : IsRegistered<Prefab>(id);
        return Json::Value(static_cast<Json::UInt64>(known ? id : 0));
    }
    case ScriptFieldKind::CharArray:
    case ScriptFieldKind::Unsupported:
        break;
    }
    // A kind value that matches no case also ends here, as the switch has no default.
    return Json::Value();
}

void ScriptFieldFromJson(const Json::Value& value, MonoObject* object, const Kestrune::MonoClassField& field) {
    if (!field.IsInstanceField()) return;
    // The JSON is converted before the object is touched, so a throwing conversion cannot leave a
    // half-written field.
    try {
        switch (static_cast<ScriptFieldKind>(field.kind)) {
        case ScriptFieldKind::Int:
            WriteInteger(object, field, JsonNumber<std::int32_t>(value, {}));
            break;
        case ScriptFieldKind::Vector3:
            WriteField(object, field, ReadVector3(value));
            break;
        case ScriptFieldKind::Vector2:
            WriteField(object, field, ReadVector2(value));
            break;
        case ScriptFieldKind::Vector4:
            WriteField(object, field, ReadVector4(value));
            break;
        case ScriptFieldKind::Float:
            WriteField(object, field, JsonNumber<float>(value, {}));
            break;
        case ScriptFieldKind::Double:
            // JSON null does not throw: it gives 0 here, false for Bool and empty text for String,
            // and so overwrites the field.
            WriteField(object, field, value.asDouble());
            break;
        case ScriptFieldKind::Bool:
            WriteField(object, field, static_cast<std::uint8_t>(value.asBool() ? 1 : 0));
            break;
        case ScriptFieldKind::String: {
            const std::string text = value.asString();
            // mono_field_set_value stores a reference through the write barrier.
            mono_field_set_value(object, field.handle, ToMonoString(text));
            break;
        }
        case ScriptFieldKind::TextureAsset:
        case ScriptFieldKind::PrefabAsset:
            // Testing isUInt64 first means that -1 or text stores 0 instead of throwing. The
            // registry is not asked here, so an unregistered id is stored but reads back as 0.
            WriteField(object, field, static_cast<std::uint64_t>(value.isUInt64() ? value.asUInt64() : 0));
            break;
        case ScriptFieldKind::CharArray:
        case ScriptFieldKind::Unsupported:
            break;
        }
    } catch (const Json::LogicError&) {
        // A value of the wrong JSON type: the field keeps its value.
    }
}
