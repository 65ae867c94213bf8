/*
 * Moves an emission module's bursts to and from JSON and between modules, while FieldList handles
 * the fields inside each burst. Reading adds to whatever the module already holds, whereas copying
 * makes the target list match the source.
 */
#include "gameplay/EmitterModules.h"

#include <string>

#include "core/Json.h"
#include "core/Limits.h"
#include "core/LoadingFile.h"
#include "core/Log.h"
#include "ecs/FieldList.h"

void EmissionModule::BurstList::Write(const EmissionModule& m, Json::Value& object) {
    Json::Value list;  // null when empty
    for (const EmissionBurst& burst : m.burstList) list.append(FieldList::WriteValue(burst));
    object["burstList"] = list;
}

void EmissionModule::BurstList::Read(EmissionModule& m, const Json::Value& object) {
    const Json::Value& list = object["burstList"];
    std::size_t entry = 0;
    for (const Json::Value& element : list) {
        // Bursts the module held before this read count towards the limit too.
        if (m.burstList.size() >= Limits::MaxBurstsPerEmitter) {
            Debug::Warn(InLoadingFile("emitter \"burstList\": " + std::to_string(list.size()) + " bursts; only " +
                                      std::to_string(Limits::MaxBurstsPerEmitter) + " are kept"));
            break;
        }
        EmissionBurst burst;
        // The post-increment labels the first burst entry 0. A throw here skips the push_back, so
        // only the bursts before the bad one stay.
        ReadInField("\"burstList\" entry " + std::to_string(entry++), [&] { FieldList::ReadValue(element, burst); });
        m.burstList.push_back(burst);
    }
}

void EmissionModule::BurstList::Copy(EmissionModule& to, const EmissionModule& from) {
    to.burstList.resize(from.burstList.size());
    for (std::size_t i = 0; i < to.burstList.size(); ++i) FieldList::Copy(to.burstList[i], from.burstList[i]);
}
