/*
 * Loads a bank through the audio manager's studio system, so the manager must exist first, and
 * keeps only as many event descriptions as the fixed array holds.
 */
#include "gameplay/AudioBankIOHandler.h"

#include "gameplay/AudioManager.h"

AudioBank AudioBankIOHandler::Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                                   const Json::Value&) {
    AudioManager* manager = AudioManager::GetInstance();
    AudioBank bank;
    bank.bank = manager->StudioSystem().LoadBankFile(fullPath.string(), relativePath.generic_string());
    bank.bank.GetEventList(bank.descriptions.data(), static_cast<int>(bank.descriptions.size()), &bank.count);
    return bank;
}
