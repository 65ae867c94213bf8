#pragma once
#include "ecs/System_Base.h"

// Over entities with a Component_AudioListener and a Component_AudioSource: hands the listener to
// the audio manager and applies the event-parameter ramps every frame.
class AudioSystem : public System_Base {
public:
    // When the entity has a Component_AudioListener it becomes the audio manager's listener (the
    // last such entity wins).
    void OnEntityAdded(Entity entity) override;
    // Applies the audio manager's parameter ramps.
    void Update() override;
};
