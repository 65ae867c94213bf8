/*
 * Lists and counts a bank's events and unloads it, each time working on the BankData found in
 * State::banks.
 */
#include "platform/audio/Bank.h"

#include <algorithm>

#include "platform/audio/State.h"

namespace Echo {

using detail::BankData;
using detail::State;

void Bank::GetEventList(EventDescription* out, int capacity, int* count) const {
    const int written = detail::With(*this, &State::banks, 0, [&](State&, BankData& b) {
        // A null out copies nothing, and a negative capacity skips the loop and counts as 0. With
        // capacity 4 and 6 descriptions, 4 are copied.
        const int n = out ? std::min(capacity, static_cast<int>(b.descriptions.size())) : 0;
        for (int i = 0; i < n; ++i) out[i] = EventDescription(state_, b.descriptions[static_cast<std::size_t>(i)]);
        return std::max(n, 0);
    });
    if (count) *count = written;
}

int Bank::GetEventCount() const {
    return detail::With(*this, &State::banks, 0, [](State&, BankData& b) { return static_cast<int>(b.descriptions.size()); });
}

void Bank::Unload() const {
    detail::WithDo(*this, &State::banks, [&](State& s, BankData& b) {
        for (HandleId d : b.descriptions) {
            for (HandleId i : s.instances.Ids())
                if (s.instances.Get(i)->description == d) detail::RemoveInstanceLocked(s, i);
            // The path is read from the description, so this entry has to go first.
            s.eventsByPath.erase(s.descriptions.Get(d)->path);
            s.descriptions.Remove(d);
        }
        // Sounds follow the instances, whose removal has stopped their channels.
        for (HandleId sound : b.sounds) detail::ReleaseSoundLocked(s, sound);
        s.banks.Remove(id_);
    });
}

} // namespace Echo
