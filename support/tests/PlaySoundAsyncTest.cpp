// The sounds by kind: the tone of kind 1 as a WAV the player reads, the named files of kinds 2
// and 3 from the "sound" folder, nothing for other kinds; all on the one sound thread.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "util/PlaySoundAsync.h"
#include "util/SoundPlayer.h"

namespace {

class RecordingSink : public util::SoundSink {
public:
    bool play(const std::string& path) override
    {
        std::lock_guard<std::mutex> guard(lock);
        played.push_back(path);
        return true;
    }
    std::vector<std::string> waitFor(size_t count)
    {
        for (int round = 0; round < 2000; ++round) {
            {
                std::lock_guard<std::mutex> guard(lock);
                if (played.size() >= count)
                    return played;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::lock_guard<std::mutex> guard(lock);
        return played;
    }
    std::mutex lock;
    std::vector<std::string> played;
};

TEST(PlaySoundAsyncTest, KindsReachTheSoundThread)
{
    auto sink = std::make_shared<RecordingSink>();
    util::SoundPlayer::instance().setSink(sink);
    EXPECT_EQ(util::PlaySoundAsync(0, "x.wav"), 0);
    EXPECT_EQ(util::PlaySoundAsync(2, ""), 0) << "a file kind needs a name";
    ASSERT_EQ(util::PlaySoundAsync(1, nullptr), 1);
    std::vector<std::string> played = sink->waitFor(1);
    ASSERT_EQ(played.size(), 1u);
    // The tone's file holds the kind 1 sound: 500 ms of 16-bit mono samples at 8000 Hz.
    std::ifstream file(played[0], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    util::WavSound tone;
    std::string error;
    ASSERT_TRUE(util::parseWav(bytes, tone, error)) << error;
    EXPECT_EQ(tone.channels, 1);
    EXPECT_EQ(tone.sampleRate, 8000);
    EXPECT_EQ(tone.bitsPerSample, 16);
    EXPECT_EQ(tone.samples.size(), 8000u); // 4000 frames of 2 bytes
    for (int kind : {2, 3}) {
        ASSERT_EQ(util::PlaySoundAsync(kind, "alarm.wav"), 1);
        played = sink->waitFor(played.size() + 1);
        EXPECT_NE(played.back().find("/sound/alarm.wav"), std::string::npos) << played.back();
    }
    util::SoundPlayer::instance().setSink(nullptr);
}

TEST(PlaySoundAsyncTest, TheToneIsAThousandHertz)
{
    // 1000 Hz at 8000 Hz: eight samples a period, the fifth the negative of the first after it.
    std::string bytes = util::toneWav(1000, 10, 8000);
    util::WavSound tone;
    std::string error;
    ASSERT_TRUE(util::parseWav(bytes, tone, error)) << error;
    auto sample = [&](int at) {
        return static_cast<int16_t>(static_cast<uint8_t>(tone.samples[2 * at]) |
                                    (static_cast<uint8_t>(tone.samples[2 * at + 1]) << 8));
    };
    EXPECT_EQ(sample(0), 0);
    EXPECT_GT(sample(2), 11000);
    EXPECT_EQ(sample(2), -sample(6));
    EXPECT_EQ(sample(1), sample(9)) << "the period is eight samples";
}

} // namespace
