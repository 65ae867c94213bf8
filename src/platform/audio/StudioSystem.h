#pragma once
// The event side: banks, event descriptions and instances over a core System of its own.
#include <string>

#include "platform/audio/Bank.h"
#include "platform/audio/EventDescription.h"
#include "platform/audio/EventInstance.h"
#include "platform/audio/System.h"

namespace Echo {

class StudioSystem {
public:
    StudioSystem() = default; // empty: every call does nothing

    // soundRoot: folder the banks' "sound" paths are relative to.
    static StudioSystem Create(const OutputConfig& config, const std::string& soundRoot);

    bool IsEmpty() const { return core_.IsEmpty(); }
    const System& GetCoreSystem() const { return core_; }

    // Reads the bank and decodes its sounds on the calling thread. A missing file or one that
    // is not a bank in our format gives an empty bank (no events) and a warning naming the file;
    // events with a bad or duplicate path are skipped with a warning. Messages name the file by
    // `name` (the path when empty).
    Bank LoadBankFile(const std::string& path, const std::string& name = "") const;
    // The description of a loaded event path ("event:/..."); empty when none is loaded.
    EventDescription GetEvent(const std::string& path) const;
    // Listener 0 is the only one; other indices are ignored.
    void SetListenerAttributes(int listener, const Attributes3D& attributes) const;
    // Advances parameter seeks and fades by the audio time since the last call and frees
    // released instances that have stopped.
    void Update() const;
    void Release();

private:
    System core_;
};

} // namespace Echo
