// The sound thread: WAV files read within their bytes, asynchronous sounds dropped while one
// plays, waiting sounds returning once played.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <fcntl.h>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "TestFolder.h"

#include "util/SoundPlayer.h"

namespace {

// Copies the bytes in the host's order, which matches the WAV format on a little-endian machine.
std::string le32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string le16(uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }

// Builds a whole WAV file in memory. The before text goes in raw ahead of the format chunk, so a
// test can insert other chunks there.
std::string wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::string& samples,
                const std::string& before = "")
{
    std::string fmt = le16(format) + le16(channels) + le32(rate) + le32(rate * channels * bits / 8) +
                      le16(static_cast<uint16_t>(channels * bits / 8)) + le16(bits);
    std::string body = "WAVE" + before + "fmt " + le32(16) + fmt + "data" + le32(static_cast<uint32_t>(samples.size())) + samples;
    // The RIFF size counts everything after itself, from "WAVE" on.
    return "RIFF" + le32(static_cast<uint32_t>(body.size())) + body;
}

// Plays by blocking until the test lets it finish.
class GatedSink : public util::SoundSink {
public:
    bool play(const std::string& path) override
    {
        std::unique_lock<std::mutex> lock(mutex);
        played.push_back(path);
        changed.notify_all();
        // Waiting gives up the mutex, so the test can call release or waitPlaying meanwhile. The
        // count in open keeps a release that comes before the wait, and each play uses up one.
        changed.wait(lock, [&] { return open > 0; });
        --open;
        return true;
    }
    void waitPlaying(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The count is the total of sounds started since the sink was made, not those playing now.
        changed.wait(lock, [&] { return played.size() >= count; });
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++open;
        // Both play and waitPlaying wait on this one condition, so waking a single waiter could
        // pick the wrong one.
        changed.notify_all();
    }
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> played;
    int open = 0;
};

} // namespace

TEST(SoundPlayer, WavFilesReadWithinTheirBytes)
{
    util::WavSound sound;
    std::string error;
    // The LIST chunk declares 3 bytes but takes 4, since RIFF pads chunks to even length; the
    // parser must skip the pad byte to find the format. Ten sample bytes hold two whole 4-byte
    // stereo frames, hence 8.
    ASSERT_TRUE(util::parseWav(wav(1, 2, 22050, 16, std::string(10, 'x'), "LIST" + le32(3) + std::string("abc\0", 4)), sound, error))
        << error;
    EXPECT_EQ(sound.channels, 2);
    EXPECT_EQ(sound.sampleRate, 22050);
    EXPECT_EQ(sound.bitsPerSample, 16);
    EXPECT_EQ(sound.samples.size(), 8u) << "whole frames only";

    const struct {
        std::string bytes;
        const char* why;
    } refused[] = {
        {"RIFF", "short"},
        {wav(3, 1, 8000, 32, "abcd"), "float"},
        {wav(1, 6, 8000, 16, "abcd"), "six channels"},
        {wav(1, 1, 8000, 24, "abc"), "24 bits"},
        {wav(1, 1, 8000, 16, "abcd").substr(0, 30), "cut in the format"},
        {"RIFF" + le32(4) + "WAVE" + "data" + le32(2) + "ab", "data first"},
        {"RIFF" + le32(20) + "WAVE" + "fmt " + le32(0x7FFFFFF0) + "xx", "a chunk past the end"},
    };
    for (const auto& r : refused) {
        util::WavSound untouched;
        // A marker value shows that a refused file leaves the caller's sound as it was.
        untouched.channels = 9;
        EXPECT_FALSE(util::parseWav(r.bytes, untouched, error)) << r.why;
        EXPECT_EQ(untouched.channels, 9) << r.why;
    }
}

TEST(SoundPlayer, AsynchronousSoundsAreDroppedWhileOnePlays)
{
    util::SoundPlayer player;
    auto sink = std::make_shared<GatedSink>();
    player.setSink(sink);
    player.play("first.wav", false);
    // The first sound must have reached the sink before the next call, or the player might not be
    // busy yet.
    sink->waitPlaying(1);
    player.play("dropped.wav", false); // busy: dropped at once
    // The waiting call blocks until its sound ends, and this thread has to release that sound, so
    // the call needs a thread of its own.
    std::thread waiting([&] { player.play("second.wav", true); });
    sink->release(); // first ends
    sink->waitPlaying(2);
    sink->release(); // second ends; the waiting call returns
    waiting.join();
    EXPECT_EQ(sink->played, (std::vector<std::string>{"first.wav", "second.wav"}));
}

// Whether there is a sound device or not, playing writes nothing to standard error: without
// one libasound would write its own failures there for every sound.
TEST(SoundPlayer, TheDeviceLeavesStandardErrorAlone)
{
    TestFolder folder;
    const std::string sound = folder.file("short.wav");
    // In 8-bit WAV data 0x80 is the silent middle level, so this is 10 ms of silence. The
    // temporary stream closes the file before it is played.
    std::ofstream(sound, std::ios::binary) << wav(1, 1, 8000, 8, std::string(80, '\x80'));
    const std::string caught = folder.file("stderr.txt");
    // Text buffered earlier must go to the real standard error, not into the caught file.
    std::fflush(stderr);
    const int saved = dup(2);
    const int file = open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, 2);
    close(file);
    {
        // The waiting play and the inner scope finish the sound and destroy the player while
        // standard error is still redirected.
        util::SoundPlayer player; // the ALSA device
        player.play(sound, true);
    }
    std::fflush(stderr);
    // Standard error is restored before the check, so a failure message reaches the real output.
    dup2(saved, 2);
    close(saved);
    std::ifstream in(caught);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written.find("ALSA"), std::string::npos) << written;
}
