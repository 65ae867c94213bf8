#pragma once
// The asset of a ".bank": the loaded bank and its first event descriptions. Every event of the
// bank stays reachable by path through the studio system, also past the slots kept here.
#include <array>
#include <cstdint>

#include "core/Limits.h"
#include "platform/audio/Bank.h"
#include "platform/audio/EventDescription.h"

struct AudioBank {
    Echo::Bank bank;
    std::array<Echo::EventDescription, Limits::AudioBankDescriptionSlots> descriptions;
    std::int32_t count = 0; // slots filled
};
