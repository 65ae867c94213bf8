#pragma once
// Loads ".wav", ".mp3", ".ogg" and ".oga" files as AudioClip (on asset workers).
//
// Sidecar "data": {"is3D": bool, "isSound": bool, "loopCount": int, "priority": int,
// "frequency": number, "volume": number}; each key present replaces its default, Save writes all
// six. A value of the wrong type keeps the default and is reported naming the asset and key.
#include "assets/AssetIO.h"
#include "gameplay/AudioClip.h"

class AudioIOHandler : public Corvath::AssetIO<AudioClip, Corvath::DefaultCTime> {
public:
    // Creates the sound (looping for ever with loopCount -1, else once; 3D or 2D), sets a positive
    // loop count, then sets the sound's default frequency and priority when frequency is not 0, or
    // else reads them back into the clip. A file that cannot be decoded gives a silent clip and a
    // message naming the asset.
    AudioClip Load(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath,
                   const Json::Value& meta) override;
    void Save(const std::filesystem::path& fullPath, const std::filesystem::path& relativePath, const AudioClip& clip,
              Json::Value& meta) override;
};
