/*
 * Picks a sound file by kind and hands it to SoundPlayer without waiting. Kind 1 is a tone
 * generated as a WAV file; kinds 2 and 3 name a file in the install folder's sound directory. The
 * result tells whether there was a path to play, not whether anything was heard.
 */
#include "util/PlaySoundAsync.h"

#include "journaler/MxLogger.h"
#include "util/SoundPlayer.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <unistd.h>

namespace util {
namespace {

void append32(std::string& bytes, uint32_t value)
{
    // Lowest byte first, as RIFF files store numbers.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void append16(std::string& bytes, uint16_t value)
{
    bytes.push_back(static_cast<char>(value & 0xFF));
    bytes.push_back(static_cast<char>(value >> 8));
}

// The tone is written once per process to a file of its own, which the player reads as any
// other sound; empty when it cannot be written.
std::string toneFile()
{
    static std::once_flag once;
    static std::string path;
    // Concurrent first callers wait here until the file is complete. A failed write is not tried
    // again in this process, because the lambda returns normally.
    std::call_once(once, [] {
        std::error_code error;
        // The process id gives each running instance its own file.
        std::filesystem::path file = std::filesystem::temp_directory_path(error) /
                                     ("quorvin-tone-" + std::to_string(::getpid()) + ".wav");
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        std::string bytes = toneWav(1000, 500, 8000);
        if (out && out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())))
            path = file.string();
    });
    return path;
}

} // namespace

std::string toneWav(int hertz, int milliseconds, int sampleRate)
{
    // 500 ms at 8000 Hz makes 4000 frames of two bytes each.
    const uint32_t frames = static_cast<uint32_t>(sampleRate) * static_cast<uint32_t>(milliseconds) / 1000u;
    std::string samples;
    samples.reserve(frames * 2);
    for (uint32_t frame = 0; frame < frames; ++frame) {
        // An amplitude of 12000 stays well inside the 16-bit limit of 32767.
        double value = std::sin(2.0 * M_PI * hertz * frame / sampleRate) * 12000.0;
        append16(samples, static_cast<uint16_t>(static_cast<int16_t>(std::lround(value))));
    }
    std::string bytes = "RIFF";
    // The RIFF size leaves out its own first eight bytes: the header is 44 bytes, so 36 plus the
    // samples.
    append32(bytes, static_cast<uint32_t>(36 + samples.size()));
    bytes += "WAVEfmt ";
    append32(bytes, 16);
    append16(bytes, 1); // PCM
    append16(bytes, 1); // mono
    append32(bytes, static_cast<uint32_t>(sampleRate));
    // Bytes per second, then bytes per frame and bits per sample; these must agree with the mono
    // 16-bit data.
    append32(bytes, static_cast<uint32_t>(sampleRate) * 2);
    append16(bytes, 2);
    append16(bytes, 16);
    bytes += "data";
    append32(bytes, static_cast<uint32_t>(samples.size()));
    return bytes + samples;
}

int PlaySoundAsync(int kind, const char* file)
{
    std::string path;
    if (kind == 1)
        path = toneFile();
    else if ((kind == 2 || kind == 3) && file && *file)
        path = journaler::installFolder() + "/sound/" + file;
    // Reached by an unknown kind, a missing file name or a tone that could not be written.
    if (path.empty())
        return 0;
    SoundPlayer::instance().play(path, false);
    return 1;
}

} // namespace util
