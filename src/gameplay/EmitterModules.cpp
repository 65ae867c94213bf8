#include "gameplay/EmitterModules.h"

#include <string>

#include "core/Json.h"
#include "core/Limits.h"
#include "core/LoadingFile.h"
#include "core/Log.h"

namespace {

// One reader and one writer per field type; absent (null) values read as 0, false or zero vectors,
// and a number the field's type cannot hold is refused (JsonNumber).
template <class T>
void Read(const Json::Value& v, T& out) {
    out = JsonNumber<T>(v, {});
}
void Read(const Json::Value& v, bool& out) { out = v.asBool(); }
void Read(const Json::Value& v, Vector3& out) { out = ReadVector3(v); }
void Read(const Json::Value& v, Vector4& out) { out = ReadVector4(v); }

Json::Value Write(float f) { return Json::Value(static_cast<double>(f)); }
Json::Value Write(bool b) { return Json::Value(b); }
Json::Value Write(std::uint32_t u) { return Json::Value(static_cast<Json::UInt>(u)); }
Json::Value Write(std::int32_t i) { return Json::Value(static_cast<Json::Int>(i)); }
Json::Value Write(std::uint64_t u) { return Json::Value(static_cast<Json::UInt64>(u)); }
Json::Value Write(const Vector3& v) { return WriteVector3(v); }
Json::Value Write(const Vector4& v) { return WriteVector4(v); }

// Reads each field from its key; an error names the key.
struct FieldReader {
    const Json::Value& object;
    template <class T>
    void operator()(const char* key, T& field) const {
        ReadInField(std::string("\"") + key + "\"", [&] { Read(object[key], field); });
    }
};

struct FieldWriter {
    Json::Value& object;
    template <class T>
    void operator()(const char* key, const T& field) const {
        object[key] = Write(field);
    }
};

// The JSON fields of each record, in order; M is the record, const or not.
template <class M, class V>
void BaseFields(M& m, V&& v) {
    v("duration", m.duration);
    v("isLooping", m.isLooping);
    v("preWarm", m.preWarm);
    v("maxStartDelay", m.maxStartDelay);
    v("minStartDelay", m.minStartDelay);
    v("randomStartDelay", m.randomStartDelay);
    v("maxStartLifeTime", m.maxStartLifeTime);
    v("minStartLifeTime", m.minStartLifeTime);
    v("randomStartLifeTime", m.randomStartLifeTime);
    v("maxStartSpeed", m.maxStartSpeed);
    v("minStartSpeed", m.minStartSpeed);
    v("randomStartSpeed", m.randomStartSpeed);
    v("maxStartSize", m.maxStartSize);
    v("minStartSize", m.minStartSize);
    v("is3DStartSize", m.is3DStartSize);
    v("max3DStartSize", m.max3DStartSize);
    v("min3DStartSize", m.min3DStartSize);
    v("randomStartSize", m.randomStartSize);
    v("maxStartRot", m.maxStartRot);
    v("minStartRot", m.minStartRot);
    v("is3DStartRot", m.is3DStartRot);
    v("max3DStartRot", m.max3DStartRot);
    v("min3DStartRot", m.min3DStartRot);
    v("randomStartRot", m.randomStartRot);
    v("maxStartColor", m.maxStartColor);
    v("minStartColor", m.minStartColor);
    v("randomStartColor", m.randomStartColor);
    v("gravityModifier", m.gravityModifier);
    v("simulationSpace", m.simulationSpace);
    v("simulationSpeed", m.simulationSpeed);
    v("useScaledDeltatime", m.useScaledDeltatime);
    v("maxParticles", m.maxParticles);
    v("randomSeed", m.randomSeed);
    v("seedValue", m.seedValue);
    v("stopAction", m.stopAction);
    v("ringBufferMode", m.ringBufferMode);
}

template <class M, class V>
void BurstFields(M& m, V&& v) {
    v("burstTime", m.burstTime);
    v("burstCount", m.burstCount);
    v("burstCycle", m.burstCycle);
    v("infiniteCycle", m.infiniteCycle);
    v("burstInterval", m.burstInterval);
    v("probability", m.probability);
}

template <class M, class V>
void ShapeFields(M& m, V&& v) {
    v("isActive", m.isActive);
    v("radius", m.radius);
    v("radiusThickness", m.radiusThickness);
    v("arc", m.arc);
    v("localPosition", m.localPosition);
    v("localRotation", m.localRotation);
    v("localSize", m.localSize);
    v("right", m.right);
}

template <class M, class V>
void ScaleFields(M& m, V&& v) {
    v("isActive", m.isActive);
    v("scaleIncrease", m.scaleIncrease);
}

template <class M, class V>
void RotationFields(M& m, V&& v) {
    v("isActive", m.isActive);
    v("rotIncrease", m.rotIncrease);
}

template <class M, class V>
void IncreaseFields(M& m, V&& v) {
    v("isActive", m.isActive);
    v("rateOverTime", m.rateOverTime);
}

// The object of a record with the given field list.
template <class M>
Json::Value Written(const M& m, void (*fields)(const M&, FieldWriter&&)) {
    Json::Value object(Json::objectValue);
    fields(m, FieldWriter{object});
    return object;
}

// Reads a record's fields from `object` (an object, or null for an absent one); an error names
// `where`, the record's place in the emitter's object.
template <class M>
void ReadInto(const Json::Value& object, M& m, void (*fields)(M&, FieldReader&&), const std::string& where) {
    ReadInField(where, [&] {
        if (!object.isObject() && !object.isNull()) throw Json::LogicError("not an object");
        fields(m, FieldReader{object});
    });
}

} // namespace

Json::Value BaseModule::ToJson() const { return Written<BaseModule>(*this, &BaseFields<const BaseModule, FieldWriter>); }
void BaseModule::FromJson(const Json::Value& object) {
    ReadInto<BaseModule>(object, *this, &BaseFields<BaseModule, FieldReader>, "\"BaseModule\"");
}

Json::Value EmissionModule::ToJson() const {
    Json::Value object(Json::objectValue);
    object["isActive"] = Write(isActive);
    object["rateOverTime"] = Write(rateOverTime);
    Json::Value list;  // null when empty
    for (const EmissionBurst& burst : burstList)
        list.append(Written<EmissionBurst>(burst, &BurstFields<const EmissionBurst, FieldWriter>));
    object["burstList"] = list;
    return object;
}

void EmissionModule::FromJson(const Json::Value& object) {
    ReadInField("\"EmissionModule\"", [&] {
        if (!object.isObject() && !object.isNull()) throw Json::LogicError("not an object");
        const FieldReader read{object};
        read("isActive", isActive);
        read("rateOverTime", rateOverTime);
    });
    const Json::Value& list = object["burstList"];
    std::size_t entry = 0;
    for (const Json::Value& element : list) {
        if (burstList.size() >= Limits::MaxBurstsPerEmitter) {
            Debug::Warn(InLoadingFile("emitter \"burstList\": " + std::to_string(list.size()) + " bursts; only " +
                                      std::to_string(Limits::MaxBurstsPerEmitter) + " are kept"));
            break;
        }
        EmissionBurst burst;
        ReadInto<EmissionBurst>(element, burst, &BurstFields<EmissionBurst, FieldReader>,
                                "\"EmissionModule\": \"burstList\" entry " + std::to_string(entry++));
        burstList.push_back(burst);
    }
}

Json::Value ShapeModule::ToJson() const { return Written<ShapeModule>(*this, &ShapeFields<const ShapeModule, FieldWriter>); }
void ShapeModule::FromJson(const Json::Value& object) {
    ReadInto<ShapeModule>(object, *this, &ShapeFields<ShapeModule, FieldReader>, "\"ShapeModule\"");
}

Json::Value ToJson(const ScaleOverTimeModule& m) { return Written<ScaleOverTimeModule>(m, &ScaleFields<const ScaleOverTimeModule, FieldWriter>); }
Json::Value ToJson(const RotationOverTimeModule& m) {
    return Written<RotationOverTimeModule>(m, &RotationFields<const RotationOverTimeModule, FieldWriter>);
}
Json::Value ToJson(const IncreaseEmissionOverTimeModule& m) {
    return Written<IncreaseEmissionOverTimeModule>(m, &IncreaseFields<const IncreaseEmissionOverTimeModule, FieldWriter>);
}
void FromJson(const Json::Value& object, ScaleOverTimeModule& m) {
    ReadInto<ScaleOverTimeModule>(object, m, &ScaleFields<ScaleOverTimeModule, FieldReader>, "\"ScaleOverTimeModule\"");
}
void FromJson(const Json::Value& object, RotationOverTimeModule& m) {
    ReadInto<RotationOverTimeModule>(object, m, &RotationFields<RotationOverTimeModule, FieldReader>,
                                     "\"RotationOverTimeModule\"");
}
void FromJson(const Json::Value& object, IncreaseEmissionOverTimeModule& m) {
    ReadInto<IncreaseEmissionOverTimeModule>(object, m, &IncreaseFields<IncreaseEmissionOverTimeModule, FieldReader>,
                                             "\"IncreaseEmissionOverTimeModule\"");
}
