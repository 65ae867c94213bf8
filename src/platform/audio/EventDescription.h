#pragma once
// An event of a loaded bank, found by its path ("event:/...") through StudioSystem::GetEvent.
#include <cstdint>
#include <string>

#include "platform/audio/Handle.h"

namespace Echo {

class EventInstance;

// Names a parameter of one event description; the zero id names nothing.
struct ParameterId {
    std::uint32_t description = 0; // the description's slot index + 1
    std::uint32_t generation = 0;  // the description's slot generation
    std::uint32_t index = 0;       // the parameter's index + 1
    friend bool operator==(ParameterId a, ParameterId b) {
        return a.description == b.description && a.generation == b.generation && a.index == b.index;
    }
};

struct ParameterDescription {
    std::string name;
    ParameterId id;
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    float seekSpeed = 0.0f; // units per second a set value is approached at; 0 jumps
};

class EventDescription : public HandleBase {
public:
    using HandleBase::HandleBase;

    // A new, stopped instance; empty for an empty description.
    EventInstance CreateInstance() const;
    // Fills *out and answers true when the event has a parameter of that name; else leaves it.
    bool GetParameterDescriptionByName(const std::string& name, ParameterDescription* out) const;
    int GetParameterCount() const;
    std::string GetPath() const;
    bool Is3D() const;
    bool IsLooping() const;
};

} // namespace Echo
