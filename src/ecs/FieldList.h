#pragma once
// A record's fields listed once and walked by reading (JSON -> record), writing (record -> JSON)
// and copying (record -> record), so that the three can never disagree on which fields there are.
//
// A field list is a function template that hands a visitor each field, in order:
//   template <class V> static void Fields(V& v) {
//       v("orthoSize", &Self::orthoSize);          // stored under its key, read, written, copied
//       v.Copied(&Self::culled);                   // runtime value a copy keeps; not stored
//       if (v.StoredWhen(&Self::spriteAnimation))  // the keys inside are stored only while the
//           v("spriteIndex", &Self::spriteIndex);  // flag is set; a copy takes them always
//       v.Rule(WidgetList{});                      // keys with a rule of their own (below)
//   }
// The readers and writers of a plain value are ReadField and WriteField: an absent (null) key reads
// as 0, false, "" or a zero vector, never as the member's default; a type with its own members
// ToJson()/FromJson(value) (asset handles) uses those. A member whose type has a field list of its
// own (the emitter's modules) is stored as an object under its key, read, written and copied by
// that list; an absent object reads every key of it as absent. A read that fails throws
// Json::LogicError naming the way to the value, key by key:
// "\"BaseModule\": \"duration\": a string is not a number".
//
// A rule is a struct with three static functions over the whole record, kept side by side:
//   Read(Self&, const Json::Value& object), Write(const Self&, Json::Value& object),
//   Copy(Self& to, const Self& from).
// It is for keys whose form is not one value per member: lists with a bound, a count written
// beside its list, values that depend on one another.
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include <json/json.h>

#include "core/Json.h"
#include "core/Vector.h"

namespace FieldList {

// Whether R has a field list.
struct AnyVisitor {};
template <class R, class = void>
struct HasFields : std::false_type {};
template <class R>
struct HasFields<R, std::void_t<decltype(R::Fields(std::declval<AnyVisitor&>()))>> : std::true_type {};

template <class R>
void Read(R& record, const Json::Value& object);
template <class R>
void Write(const R& record, Json::Value& object);
template <class R>
void Copy(R& to, const R& from);

// Checked reads (core/Json): a value of the wrong kind throws Json::LogicError with its reason.
inline void ReadField(const Json::Value& v, float& out) { out = JsonNumber<float>(v, {}); }
inline void ReadField(const Json::Value& v, bool& out) { out = JsonBool(v, {}); }
inline void ReadField(const Json::Value& v, std::int32_t& out) { out = JsonNumber<std::int32_t>(v, {}); }
inline void ReadField(const Json::Value& v, std::uint32_t& out) { out = JsonNumber<std::uint32_t>(v, {}); }
inline void ReadField(const Json::Value& v, std::uint64_t& out) { out = JsonNumber<std::uint64_t>(v, {}); }
inline void ReadField(const Json::Value& v, std::string& out) { out = JsonString(v, {}); }
inline void ReadField(const Json::Value& v, Vector2& out) { out = ReadVector2(v); }
inline void ReadField(const Json::Value& v, Vector3& out) { out = ReadVector3(v); }
inline void ReadField(const Json::Value& v, Vector4& out) { out = ReadVector4(v); }
template <class T>
auto ReadField(const Json::Value& v, T& out) -> decltype(out.FromJson(v), void()) {
    out.FromJson(v);
}

inline Json::Value WriteField(float f) { return Json::Value(static_cast<double>(f)); }
inline Json::Value WriteField(bool b) { return Json::Value(b); }
inline Json::Value WriteField(std::int32_t i) { return Json::Value(static_cast<Json::Int>(i)); }
inline Json::Value WriteField(std::uint32_t u) { return Json::Value(static_cast<Json::UInt>(u)); }
inline Json::Value WriteField(std::uint64_t u) { return Json::Value(static_cast<Json::UInt64>(u)); }
inline Json::Value WriteField(const std::string& s) { return Json::Value(s); }
inline Json::Value WriteField(const Vector2& v) { return WriteVector2(v); }
inline Json::Value WriteField(const Vector3& v) { return WriteVector3(v); }
inline Json::Value WriteField(const Vector4& v) { return WriteVector4(v); }
template <class T>
auto WriteField(const T& field) -> decltype(field.ToJson()) {
    return field.ToJson();
}

// Reads a value of any field type: a record with a field list from its object (null: every key
// absent), anything else by ReadField.
template <class T>
void ReadValue(const Json::Value& value, T& out) {
    if constexpr (HasFields<T>::value) {
        Read(out, JsonObject(value, {}));
    } else {
        ReadField(value, out);
    }
}

// Writes a value of any field type: a record with a field list as an object.
template <class T>
Json::Value WriteValue(const T& field) {
    if constexpr (HasFields<T>::value) {
        Json::Value object(Json::objectValue);
        Write(field, object);
        return object;
    } else {
        return WriteField(field);
    }
}

// Reads every stored field of `record` from `object`.
template <class R>
struct Reader {
    R& record;
    const Json::Value& object;

    template <class C, class T>
    void operator()(const char* key, T C::*member) const {
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
            record.*member = ReadJsonNumber<T>(object, key);  // checked; an error names the key
        else
            ReadInField(std::string("\"") + key + "\"", [&] { ReadValue(JsonMember(object, key), record.*member); });
    }
    template <class C, class T>
    void Copied(T C::*) const {}
    template <class C>
    bool StoredWhen(bool C::*flag) const {
        return record.*flag;  // read before the keys it guards
    }
    template <class RuleT>
    void Rule(RuleT) const {
        RuleT::Read(record, object);
    }
};

// Writes every stored field of `record` into `object`.
template <class R>
struct Writer {
    const R& record;
    Json::Value& object;

    template <class C, class T>
    void operator()(const char* key, T C::*member) const {
        object[key] = WriteValue(record.*member);
    }
    template <class C, class T>
    void Copied(T C::*) const {}
    template <class C>
    bool StoredWhen(bool C::*flag) const {
        return record.*flag;
    }
    template <class RuleT>
    void Rule(RuleT) const {
        RuleT::Write(record, object);
    }
};

// Copies every field, stored or copied, from `from` to `to`.
template <class R>
struct Copier {
    R& to;
    const R& from;

    template <class C, class T>
    void operator()(const char*, T C::*member) const {
        if constexpr (HasFields<T>::value)
            Copy(to.*member, from.*member);
        else
            to.*member = from.*member;
    }
    template <class C, class T>
    void Copied(T C::*member) const {
        to.*member = from.*member;
    }
    template <class C>
    bool StoredWhen(bool C::*) const {
        return true;
    }
    template <class RuleT>
    void Rule(RuleT) const {
        RuleT::Copy(to, from);
    }
};

template <class R>
void Read(R& record, const Json::Value& object) {
    Reader<R> reader{record, object};
    R::Fields(reader);
}
template <class R>
void Write(const R& record, Json::Value& object) {
    Writer<R> writer{record, object};
    R::Fields(writer);
}
template <class R>
void Copy(R& to, const R& from) {
    Copier<R> copier{to, from};
    R::Fields(copier);
}

} // namespace FieldList
