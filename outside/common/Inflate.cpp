#include "common/Inflate.h"

#include <libdeflate.h>
#include <zlib.h>

namespace common {

namespace {

// The thread's decompressor, freed when the thread ends.
struct Decompressor {
    libdeflate_decompressor* state = libdeflate_alloc_decompressor();
    ~Decompressor() { libdeflate_free_decompressor(state); }
};

int inflateWithZlib(const void* in, size_t inLength, void* out, size_t outLength, size_t* produced)
{
    uLongf written = static_cast<uLongf>(outLength);
    int result = ::uncompress(static_cast<Bytef*>(out), &written, static_cast<const Bytef*>(in),
                              static_cast<uLong>(inLength));
    if (produced)
        *produced = written;
    return result;
}

} // namespace

int InflateZlib(const void* in, size_t inLength, void* out, size_t outLength, size_t* produced)
{
    static thread_local Decompressor decompressor;
    if (decompressor.state) {
        size_t written = 0;
        if (libdeflate_zlib_decompress(decompressor.state, in, inLength, out, outLength,
                                       &written) == LIBDEFLATE_SUCCESS) {
            if (produced)
                *produced = written;
            return Z_OK;
        }
    }
    // Damaged, truncated or too long for the room given (or no decompressor): zlib says which.
    return inflateWithZlib(in, inLength, out, outLength, produced);
}

} // namespace common
