/*
 * Reads event descriptions and creates instances from them. An instance's parameter values lie in
 * the same order as the description's parameters, and the code in EventInstance.cpp relies on that
 * when it uses one index for both. Parameter ids carry the description's index and generation,
 * which an instance compares with its own description before it accepts them.
 */
#include "platform/audio/EventDescription.h"

#include "platform/audio/EventInstance.h"
#include "platform/audio/State.h"

namespace Echo {

using detail::DescriptionData;
using detail::State;

EventInstance EventDescription::CreateInstance() const {
    return detail::With(*this, &State::descriptions, EventInstance(), [&](State& s, DescriptionData& d) {
        detail::InstanceData inst;
        inst.description = id_;
        // Both values start at the default, so a new instance has nothing to seek.
        for (const detail::ParameterDef& p : d.parameters) inst.parameters.push_back({p.defaultValue, p.defaultValue});
        return EventInstance(state_, s.instances.Insert(std::move(inst)));
    });
}

bool EventDescription::GetParameterDescriptionByName(const std::string& name, ParameterDescription* out) const {
    return detail::With(*this, &State::descriptions, false, [&](State&, DescriptionData& d) {
        for (std::size_t i = 0; i < d.parameters.size(); ++i) {
            const detail::ParameterDef& p = d.parameters[i];
            // If two parameters share a name, the first is described, whereas
            // EventInstance::SetParameterByName sets both.
            if (p.name != name) continue;
            if (out) {
                out->name = p.name;
                // The shift by one keeps the zero id free: the second parameter of the description
                // in slot 0 gets description 1 and index 2.
                out->id = {id_.index + 1, id_.generation, static_cast<std::uint32_t>(i + 1)};
                out->minimum = p.minimum;
                out->maximum = p.maximum;
                out->defaultValue = p.defaultValue;
                out->seekSpeed = p.seekSpeed;
            }
            return true;
        }
        return false;
    });
}

int EventDescription::GetParameterCount() const {
    return detail::With(*this, &State::descriptions, 0, [](State&, DescriptionData& d) { return static_cast<int>(d.parameters.size()); });
}

std::string EventDescription::GetPath() const {
    return detail::With(*this, &State::descriptions, std::string(), [](State&, DescriptionData& d) { return d.path; });
}

bool EventDescription::Is3D() const {
    return detail::With(*this, &State::descriptions, false, [](State&, DescriptionData& d) { return d.is3D; });
}

bool EventDescription::IsLooping() const {
    return detail::With(*this, &State::descriptions, false, [](State&, DescriptionData& d) { return d.loop; });
}

} // namespace Echo
