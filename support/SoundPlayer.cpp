/*
 * Plays WAV files one after another on a background thread. play queues a request, run takes it
 * out and hands it to the current SoundSink, by default AlsaSink, which checks the file with
 * parseWav and writes the samples through libasound. m_mutex guards the queue, flags, serial
 * numbers and sink. The one condition m_changed announces new work, finished sounds and shutdown
 * alike, so each waiter tests its own predicate.
 */
#include "util/SoundPlayer.h"

#include <dlfcn.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include "journaler/MxLogger.h"

namespace util {

namespace {

CMxLoggerWrapper& soundLog()
{
    static CMxLoggerWrapper logger("Sound");
    return logger;
}

uint32_t read32(const std::string& bytes, std::size_t at)
{
    // Little-endian. Going through unsigned char keeps bytes from 0x80 up from being
    // sign-extended; the caller must make sure four bytes are there.
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24);
}

uint16_t read16(const std::string& bytes, std::size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                 (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// libasound writes every failure of its own (a machine without a sound device gives eight lines
// per sound) to the program's standard error; the player's own log line says it once instead.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The few calls of libasound the player needs, found at run time so that the client builds and
// runs without the library (and stays silent without it).
class AlsaSink : public SoundSink {
public:
    // Blocks until the sound has been played to its end. The file is checked before the library is
    // loaded, so a bad file is reported even on a machine without sound.
    bool play(const std::string& path) override
    {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            MXLOG_ERROR(soundLog(), "声音文件无法打开: %s", path.c_str());
            return false;
        }
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        WavSound sound;
        std::string error;
        if (!parseWav(bytes, sound, error)) {
            MXLOG_ERROR(soundLog(), "声音文件不可播放 %s: %s", path.c_str(), error.c_str());
            return false;
        }
        if (!load())
            return false;
        void* pcm = nullptr;
        // The last 0 selects blocking mode, in which the writes below wait for room in the buffer.
        if (m_open(&pcm, "default", 0 /* playback */, 0) < 0 || !pcm) {
            onceNoDevice("没有可用的声音设备");
            return false;
        }
        const int format = sound.bitsPerSample == 8 ? 1 /* U8 */ : 2 /* S16_LE */;
        bool played = false;
        // The closing arguments let ALSA resample and ask for half a second of latency, in
        // microseconds.
        if (m_setParams(pcm, format, 3 /* interleaved read-write */, static_cast<unsigned>(sound.channels),
                        static_cast<unsigned>(sound.sampleRate), 1, 500000) >= 0) {
            // ALSA counts in frames, one sample per channel: 16-bit stereo takes 2 * 16 / 8 = 4
            // bytes.
            const long frameBytes = sound.channels * sound.bitsPerSample / 8;
            const char* at = sound.samples.data();
            long frames = static_cast<long>(sound.samples.size()) / frameBytes;
            played = true;
            while (frames > 0) {
                long written = m_write(pcm, at, static_cast<unsigned long>(frames));
                // After an underrun or a suspend the device is prepared again and the same frames
                // are retried, since at and frames have not moved.
                if (written < 0 && m_recover(pcm, static_cast<int>(written), 1) >= 0)
                    continue;
                // Stops on an error that cannot be recovered, and on zero frames, which would
                // otherwise repeat without progress.
                if (written <= 0) {
                    played = false;
                    break;
                }
                frames -= written;
                at += written * frameBytes;
            }
            // Waits until the buffered frames have been heard; closing straight away would cut off
            // the end.
            m_drain(pcm);
        }
        m_close(pcm);
        return played;
    }

private:
    bool load()
    {
        if (m_library)
            return true;
        // A failed load is remembered, so later sounds do not search for the library again.
        if (m_missing)
            return false;
        m_library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (m_library) {
            m_open = reinterpret_cast<Open>(dlsym(m_library, "snd_pcm_open"));
            m_setParams = reinterpret_cast<SetParams>(dlsym(m_library, "snd_pcm_set_params"));
            m_write = reinterpret_cast<Write>(dlsym(m_library, "snd_pcm_writei"));
            m_recover = reinterpret_cast<Recover>(dlsym(m_library, "snd_pcm_recover"));
            m_drain = reinterpret_cast<Close>(dlsym(m_library, "snd_pcm_drain"));
            m_close = reinterpret_cast<Close>(dlsym(m_library, "snd_pcm_close"));
            using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
            // Optional: without this symbol the player still works, and ALSA prints its own
            // messages.
            if (auto setErrorHandler =
                    reinterpret_cast<int (*)(ErrorHandler)>(dlsym(m_library, "snd_lib_error_set_handler")))
                setErrorHandler(quietAlsa);
        }
        // All six calls are needed, so a library lacking one counts as missing.
        if (!m_library || !m_open || !m_setParams || !m_write || !m_recover || !m_drain || !m_close) {
            m_missing = true;
            if (m_library)
                dlclose(m_library);
            // Must be null again, or code testing m_library would take the closed library as
            // loaded.
            m_library = nullptr;
            onceNoDevice("声音库 libasound.so.2 不可用");
            return false;
        }
        return true;
    }
    void onceNoDevice(const char* why)
    {
        // exchange lets just the first caller log, so a sink reports a missing library or device
        // once, not for every sound.
        if (!m_told.exchange(true))
            MXLOG_INFO(soundLog(), "%s, 声音不播放", why);
    }

    using Open = int (*)(void**, const char*, int, int);
    using SetParams = int (*)(void*, int, int, unsigned, unsigned, int, unsigned);
    using Write = long (*)(void*, const void*, unsigned long);
    using Recover = int (*)(void*, int, int);
    using Close = int (*)(void*);
    void* m_library = nullptr;
    bool m_missing = false;
    std::atomic<bool> m_told{false};
    Open m_open = nullptr;
    SetParams m_setParams = nullptr;
    Write m_write = nullptr;
    Recover m_recover = nullptr;
    Close m_drain = nullptr;
    Close m_close = nullptr;
};

} // namespace

// Walks the chunks after the RIFF header and returns at the first data chunk. sound is written on
// success and error on failure; the other keeps its value.
bool parseWav(const std::string& bytes, WavSound& sound, std::string& error)
{
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    WavSound found;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const uint32_t size = read32(bytes, at + 4);
        const std::size_t body = at + 8;
        // The loop condition keeps body within the text, so this subtraction cannot wrap, while
        // body + size could where size_t has 32 bits.
        if (size > bytes.size() - body) {
            error = "chunk '" + id + "' runs past the end";
            return false;
        }
        if (id == "fmt ") {
            if (size < 16) {
                error = "short format chunk";
                return false;
            }
            if (read16(bytes, body) != 1) {
                error = "not PCM";
                return false;
            }
            found.channels = read16(bytes, body + 2);
            found.sampleRate = static_cast<int>(read32(bytes, body + 4));
            found.bitsPerSample = read16(bytes, body + 14);
            // These limits leave a frame of 1, 2 or 4 bytes, so the divisions by the frame size
            // here and in AlsaSink cannot meet zero.
            if (found.channels < 1 || found.channels > 2 || found.sampleRate < 1000 ||
                found.sampleRate > 192000 || (found.bitsPerSample != 8 && found.bitsPerSample != 16)) {
                error = "unsupported format";
                return false;
            }
            haveFormat = true;
        } else if (id == "data") {
            // The frame size comes from the format chunk, so it has to come first.
            if (!haveFormat) {
                error = "data before format";
                return false;
            }
            const std::size_t frameBytes = static_cast<std::size_t>(found.channels * found.bitsPerSample / 8);
            // Drops an incomplete last frame: 4003 bytes of 4-byte frames become 4000.
            found.samples = bytes.substr(body, size - size % frameBytes);
            sound = std::move(found);
            return true;
        }
        // A chunk of 5 bytes is followed by one padding byte, so the next starts at body + 6.
        at = body + size + (size & 1u); // chunks are padded to even sizes
    }
    error = haveFormat ? "no data chunk" : "no format chunk";
    return false;
}

SoundPlayer& SoundPlayer::instance()
{
    static SoundPlayer player;
    return player;
}

// The thread enters run at once, so the members it uses must be initialised before m_thread; their
// order in the class decides that.
SoundPlayer::SoundPlayer() : m_sink(std::make_shared<AlsaSink>()), m_thread([this] { run(); }) {}

SoundPlayer::~SoundPlayer()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock, so the worker cannot miss it between testing its predicate and going
        // to sleep.
        m_stopping = true;
        m_queue.clear();
    }
    m_changed.notify_all();
    // Waiting sounds are discarded, but one already playing is finished before join returns.
    m_thread.join();
}

void SoundPlayer::setSink(std::shared_ptr<SoundSink> sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A null sink restores the default. A sound in progress keeps its old sink, because run holds
    // its own reference.
    m_sink = sink ? std::move(sink) : std::make_shared<AlsaSink>();
}

void SoundPlayer::play(const std::string& path, bool wait)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!wait && (m_playing || !m_queue.empty()))
        return; // the device is busy: an asynchronous sound is dropped
    const uint64_t serial = ++m_nextSerial;
    m_queue.push_back({path, serial});
    m_changed.notify_all();
    // Requests are played in queue order, so a finished serial at or above this one means this
    // sound is done. m_stopping frees the waiter when the queue is cleared at shutdown.
    if (wait)
        m_changed.wait(lock, [&] { return m_finished >= serial || m_stopping; });
}

void SoundPlayer::waitIdle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // An empty queue is not enough, since the last sound has left it while still playing.
    m_changed.wait(lock, [&] { return m_stopping || (!m_playing && m_queue.empty()); });
}

void SoundPlayer::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
        if (m_stopping)
            return;
        const Request request = m_queue.front();
        m_queue.pop_front();
        // Set under the same lock as the pop, so no other thread sees an empty queue and an idle
        // player in between.
        m_playing = true;
        std::shared_ptr<SoundSink> sink = m_sink;
        // Unlocked while the sound plays; otherwise a call to play would block for its whole
        // length instead of queueing or dropping.
        lock.unlock();
        sink->play(request.path);
        lock.lock();
        m_playing = false;
        // The sink's result is not used: a sound that failed also counts as finished, so a waiting
        // caller is released.
        m_finished = request.serial;
        m_changed.notify_all();
    }
}

} // namespace util
