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

void AudioSystem::Serialize(Entity entity, Json::Value& object) {
    if (!IsLivingEntity(entity)) return;
    if (const Component_AudioSource* source = TryGetComponent<Component_AudioSource>(entity)) source->ToJson(object);
}
