// Whole-body inflation of zlib streams (header, deflate data, Adler-32 check) whose inflated
// length is known, as quote packets announce it. libdeflate does the work, with one
// decompressor per thread that is made once; a body libdeflate refuses goes through zlib, so
// the outcome and its result code are zlib's own.
#pragma once

#include <cstddef>

namespace common {

// Inflates the zlib stream in[0..inLength) into out[0..outLength). Returns zlib's result
// code: 0 (Z_OK) when the stream is whole, its check matches and it inflated to at most
// outLength bytes (*produced says how many); otherwise the code zlib's uncompress gives
// for the same body, with *produced what it wrote. Bytes after the end of the stream are
// ignored, as uncompress ignores them.
int InflateZlib(const void* in, size_t inLength, void* out, size_t outLength, size_t* produced);

} // namespace common
