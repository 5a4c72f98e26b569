// Any body inflates exactly as zlib inflates it: the same result code and, when whole, the
// same bytes. The first two input bytes give the room offered for the inflated bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <zlib.h>

#include "common/Inflate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t room = (size_t(data[0]) << 8 | data[1]) * 4;
    const uint8_t* body = data + 2;
    const size_t length = size - 2;
    std::vector<uint8_t> expected(room + 1), actual(room + 1);
    uLongf zlibProduced = static_cast<uLongf>(room);
    int zlibResult = uncompress(expected.data(), &zlibProduced, body, static_cast<uLong>(length));
    size_t produced = 0;
    int result = common::InflateZlib(body, length, actual.data(), room, &produced);
    if (result != zlibResult)
        std::abort();
    if (result == Z_OK &&
        (produced != zlibProduced || std::memcmp(actual.data(), expected.data(), produced) != 0))
        std::abort();
    return 0;
}
