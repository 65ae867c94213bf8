#pragma once
// Loads ".bank" files as AudioBank (on asset workers); the sidecar's "data" is not read.
#include "assets/AssetIO.h"
#include "gameplay/AudioBank.h"

class AudioBankIOHandler : public Corvath::AssetIO<AudioBank, Corvath::DefaultCTime> {
public:
    // Loads the bank into the audio manager's studio system and keeps its first descriptions. A
    // missing file or one not in the bank format gives an empty bank and a message naming it.
    AudioBank Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                   const Json::Value& meta) override;
};
