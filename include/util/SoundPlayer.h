// The client's one sound thread: plays PCM WAV files through ALSA (libasound, opened at run
// time). Asynchronous requests never wait and are dropped while a sound plays (as a busy
// device drops them); waiting requests return when their sound has finished. Without a sound
// device the client stays silent and says so once in the log. Tests install a sink of their
// own in place of the device.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace util {

// PCM samples of a WAV file: 8-bit unsigned or 16-bit little-endian, 1 or 2 channels.
struct WavSound {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::string samples; // interleaved frames as the file has them
};
// False (sound untouched, reason in error) for anything but a whole PCM RIFF/WAVE file.
bool parseWav(const std::string& bytes, WavSound& sound, std::string& error);

class SoundSink {
public:
    virtual ~SoundSink() = default;
    // Plays one file to its end; false when it could not (logged by the player).
    virtual bool play(const std::string& path) = 0;
};

class SoundPlayer {
public:
    static SoundPlayer& instance();
    SoundPlayer();
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // wait: return once the sound has finished; else return at once (dropped while busy).
    void play(const std::string& path, bool wait);
    // Returns once nothing is queued or playing (an asynchronous sound asked after it is
    // taken, not dropped as busy).
    void waitIdle();
    // Null: the ALSA device again.
    void setSink(std::shared_ptr<SoundSink> sink);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    struct Request {
        std::string path;
        uint64_t serial = 0;
    };
    std::deque<Request> m_queue;
    bool m_playing = false;
    bool m_stopping = false;
    uint64_t m_nextSerial = 0;
    uint64_t m_finished = 0;
    std::shared_ptr<SoundSink> m_sink;
    std::thread m_thread;
};

} // namespace util
