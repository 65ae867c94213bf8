/*
 * Passes listener components to the audio manager as entities arrive and advances its parameter
 * ramps on each update; either call creates the manager if needed.
 */
#include "gameplay/AudioSystem.h"

#include "ecs/ECS.h"
#include "gameplay/AudioManager.h"
#include "scene/Component_AudioListener.h"
#include "scene/Component_AudioSource.h"

void AudioSystem::OnEntityAdded(Entity entity) {
    if (!IsLivingEntity(entity)) return;
    if (Component_AudioListener* listener = TryGetComponent<Component_AudioListener>(entity))
        AudioManager::GetInstance()->SetListener(listener);
}

void AudioSystem::Update() { AudioManager::GetInstance()->ApplyParameterRamps(); }

