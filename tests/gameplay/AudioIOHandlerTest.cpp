/*
 * Checks how sound files and bank files, together with their JSON data, become clips and banks.
 * Clips are loaded with metadata built in memory, then inspected, played through the manager's
 * core system, or saved and read back through a sidecar. Bad input must not stop a load: wrong
 * values fall back to defaults, undecodable files give empty sounds, and the captured log has to
 * name the file concerned.
 */
#include <gtest/gtest.h>

#include <string>

#include "gameplay/AudioBankIOHandler.h"
#include "support/AudioManagerFixture.h"
#include "support/LogCapture.h"

namespace {

using AudioIOHandlerTest = AudioManagerTest;

// The fixture's name also serves as the relative path, which is the name the log messages carry. A
// null value for the metadata stands for a missing sidecar.
AudioClip LoadClip(const std::string& fixture, const Json::Value& meta) {
    return AudioIOHandler().Load(AudioFixture(fixture), fixture, meta);
}

TEST_F(AudioIOHandlerTest, AClipWithoutSidecarPlaysOnce2DWithTheSoundsDefaults) {
    const AudioClip clip = LoadClip("tone22k.wav", Json::Value());
    EXPECT_FALSE(clip.is3D);
    EXPECT_TRUE(clip.isSound);
    EXPECT_EQ(clip.loopCount, 0);
    EXPECT_EQ(clip.volume, 1.0f);
    // The rate comes from the file itself, so it is 22050 here and 44100 for the other tones.
    EXPECT_EQ(clip.frequency, 22050.0f);
    EXPECT_EQ(clip.priority, 128);
    EXPECT_FALSE(clip.sound.Is3D());
    EXPECT_EQ(clip.sound.GetLoopCount(), 0);
}

TEST_F(AudioIOHandlerTest, EveryContainerLoads) {
    for (const char* file : {"tone.wav", "tone.ogg", "tone.oga", "tone.mp3"}) {
        const AudioClip clip = LoadClip(file, Json::Value());
        // The tones last about 0.2 s; the limit of 0.19 leaves room for small differences between
        // the encodings.
        EXPECT_GT(clip.sound.GetLengthSeconds(), 0.19f) << file;
        EXPECT_EQ(clip.frequency, 44100.0f) << file;
    }
}

// A loop count is the number of repeats after the first pass, so the 0.2 s tone plays for (count +
// 1) * 0.2 s: 0.2 s for 0 and 0.8 s for 3. A count of -1 never ends, which the very large time
// stands for.
struct LoopCase {
    int loopCount;
    int soundLoopCount;
    double playsFor; // seconds
};

TEST_F(AudioIOHandlerTest, LoopCountsBecomeTheSoundsLoopMode) {
    const LoopCase cases[] = {{0, 0, 0.2}, {3, 3, 0.8}, {-1, -1, 1e9}};
    for (const LoopCase& c : cases) {
        Json::Value meta;
        meta["loopCount"] = c.loopCount;
        const AudioClip clip = LoadClip("tone.wav", meta);
        EXPECT_EQ(clip.loopCount, c.loopCount);
        EXPECT_EQ(clip.sound.GetLoopCount(), c.soundLoopCount);
        const Echo::Channel channel = manager_->CoreSystem().PlaySound(clip.sound, {}, false);
        // Rendering stops 0.05 s short of the end, then passes it by 0.05 s. For a count of 3 that
        // means still playing at 0.75 s and finished at 0.85 s. The endless case is cut at 2 s to
        // keep the test short.
        RenderLevels(manager_->CoreSystem(), std::min(c.playsFor, 2.0) - 0.05);
        EXPECT_TRUE(channel.IsPlaying()) << c.loopCount;
        RenderLevels(manager_->CoreSystem(), 0.1);
        EXPECT_EQ(channel.IsPlaying(), c.loopCount == -1) << c.loopCount;
        channel.Stop();
    }
}

TEST_F(AudioIOHandlerTest, PriorityCountsOnlyWithAFrequency) {
    Json::Value meta;
    // A frequency of 0 counts as none given: the file's own rate is kept, and the priority beside
    // it is ignored in favour of 128.
    meta["frequency"] = 0.0;
    meta["priority"] = 5;
    AudioClip clip = LoadClip("tone.wav", meta);
    EXPECT_EQ(clip.priority, 128);
    EXPECT_EQ(clip.frequency, 44100.0f);

    meta["frequency"] = 22050.0;
    clip = LoadClip("tone.wav", meta);
    EXPECT_EQ(clip.priority, 5);
    float frequency = 0.0f;
    int priority = 0;
    // Both values must reach the sound itself as well as the clip's fields.
    clip.sound.GetDefaults(&frequency, &priority);
    EXPECT_EQ(frequency, 22050.0f);
    EXPECT_EQ(priority, 5);
}

TEST_F(AudioIOHandlerTest, ValuesOfTheWrongTypeKeepTheirDefaultsAndAreNamed) {
    Json::Value meta;
    meta["is3D"] = "yes";
    // A fraction is not rounded to a loop count: 2.5 gives the default 0, not 2.
    meta["loopCount"] = 2.5;
    meta["volume"] = Json::Value(Json::arrayValue);
    meta["priority"] = 7;
    LogCapture capture;
    const AudioClip clip = LoadClip("tone.wav", meta);
    const std::string message = capture.Text();
    EXPECT_FALSE(clip.is3D);
    EXPECT_EQ(clip.loopCount, 0);
    EXPECT_EQ(clip.volume, 1.0f);
    EXPECT_NE(message.find("\"tone.wav\""), std::string::npos);
    EXPECT_NE(message.find("\"is3D\""), std::string::npos);
    EXPECT_NE(message.find("\"volume\""), std::string::npos);

    // Sidecar data that is not an object reads as no data.
    EXPECT_EQ(LoadClip("tone.wav", Json::Value(3)).priority, 128);
}

TEST_F(AudioIOHandlerTest, UndecodableFilesGiveSilentClipsNamedInTheMessage) {
    LogCapture capture;
    const AudioClip clip = LoadClip("broken.wav", Json::Value());
    const std::string message = capture.Text();
    // The load still returns a clip, but one with an empty sound. Playing it yields an empty
    // channel and no failure.
    EXPECT_TRUE(clip.sound.IsEmpty());
    EXPECT_NE(message.find("\"broken.wav\""), std::string::npos) << message;
    EXPECT_TRUE(manager_->CoreSystem().PlaySound(clip.sound, {}, false).IsEmpty());
}

TEST_F(AudioIOHandlerTest, SaveWritesTheSixKeysThatLoadReadsBack) {
    // The values differ from the defaults, so a key that Save left out or Load ignored would show.
    // 30000 and 0.25 are exact as floats, which lets the saved JSON be compared for equality.
    Json::Value meta;
    meta["is3D"] = true;
    meta["isSound"] = false;
    meta["loopCount"] = 4;
    meta["priority"] = 9;
    meta["frequency"] = 30000.0;
    meta["volume"] = 0.25;
    const AudioClip clip = LoadClip("tone.wav", meta);
    Json::Value saved;
    AudioIOHandler().Save({}, {}, clip, saved);
    EXPECT_EQ(saved.size(), 6u);
    EXPECT_EQ(saved, meta);

    // Through the sidecar file.
    std::filesystem::copy_file(AudioFixture("tone.wav"), dir_ / "clip.wav");
    // The id 77 is written to the sidecar next to the sound and must come back with the clip.
    AudioIOHandler().WriteMeta(dir_ / "clip.wav", "clip.wav", clip, 77);
    const Corvath::AssetLoadResult<AudioClip> back = AudioIOHandler().LoadWithMeta(dir_ / "clip.wav", "clip.wav");
    EXPECT_EQ(back.id, 77u);
    EXPECT_TRUE(back.asset.is3D);
    EXPECT_FALSE(back.asset.isSound);
    EXPECT_EQ(back.asset.loopCount, 4);
    EXPECT_EQ(back.asset.priority, 9);
    EXPECT_EQ(back.asset.frequency, 30000.0f);
    EXPECT_EQ(back.asset.volume, 0.25f);
}

TEST_F(AudioIOHandlerTest, BanksKeepTheirFirstFiftyDescriptions) {
    std::string text = R"({"events": [)";
    // Fifty-five events are written, with a comma before each but the first.
    for (int i = 0; i < 55; ++i) text += std::string(i ? "," : "") + R"({"path": "event:/E)" + std::to_string(i) + "\"}";
    dir_.Write("Game Assets/Sfx/Many.bank", text + "]}");
    const AudioBank bank = AudioBankIOHandler().Load(dir_ / "Game Assets/Sfx/Many.bank", "Sfx/Many.bank", Json::Value());
    // The bank asset lists 50 descriptions, the last being E49 at index 49. The studio system's
    // own bank keeps all 55, so E54 can still be found and created though the list does not show
    // it.
    EXPECT_EQ(bank.count, 50);
    EXPECT_EQ(bank.descriptions[49].GetPath(), "event:/E49");
    EXPECT_EQ(bank.bank.GetEventCount(), 55);
    EXPECT_FALSE(manager_->StudioSystem().GetEvent("event:/E54").IsEmpty());
    EXPECT_EQ(manager_->CreateEvent("/E54", true), 0);
}

// Every message names the bank by its path under "Game Assets", never by the full path, and says
// what is wrong.
TEST_F(AudioIOHandlerTest, BanksNotInOurFormatLoadEmptyNamingTheFile) {
    struct Row {
        const char* rel;
        std::string text;  // empty: no file
        const char* reason;
    };
    // The first text is given its length of 16 because it holds NUL bytes, which would otherwise
    // end the string early. Its first NUL follows the four letters "RIFF", hence column 5. The cut
    // document has 12 characters, so it ends at column 13. The number 1e400 does not spoil the
    // document: it is read, then skipped as an event that is not an object.
    const Row rows[] = {
        {"Sfx/Vendor.bank", std::string("RIFF\0\0\0\0FEV FMT ", 16), "not valid JSON (line 1, column 5: a NUL byte"},
        {"Sfx/Missing.bank", "", "file missing"},
        {"Sfx/Cut.bank", R"({"events": [)", "not valid JSON (line 1, column 13: the document ends"},
        {"Sfx/Huge.bank", R"({"events": [1e400]})", "an event is not an object; event skipped"},
        {"Sfx/Array.bank", "[]", "not a bank"},
    };
    for (const Row& row : rows) {
        if (!row.text.empty()) dir_.Write(std::string("Game Assets/") + row.rel, row.text);
        // A fresh capture for each row keeps one file's message from satisfying the check for the
        // next.
        LogCapture capture;
        const AudioBank bank = AudioBankIOHandler().Load(dir_ / "Game Assets" / row.rel, row.rel, Json::Value());
        const std::string message = capture.Text();
        EXPECT_EQ(bank.count, 0) << row.rel;
        EXPECT_EQ(bank.bank.GetEventCount(), 0) << row.rel;
        EXPECT_NE(message.find(row.rel), std::string::npos) << message;
        EXPECT_NE(message.find(row.reason), std::string::npos) << message;
        EXPECT_EQ(message.find(dir_.Path().string()), std::string::npos) << message;
    }
}

} // namespace
