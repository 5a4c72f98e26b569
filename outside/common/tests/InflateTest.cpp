// Whole-body inflation: the result and the bytes are zlib's own for sound, damaged, truncated
// and over-long bodies.
#include "common/Inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Packs the text into a zlib stream. compressBound gives the largest size the result can need, so
// compress2 does not run out of room; it then sets size to the length used and the rest is cut
// off. EXPECT is used since ASSERT would need a function returning void.
std::string deflated(const std::string& plain, int level = Z_DEFAULT_COMPRESSION)
{
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    std::string packed(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                        reinterpret_cast<const Bytef*>(plain.data()),
                        static_cast<uLong>(plain.size()), level),
              Z_OK);
    packed.resize(size);
    return packed;
}

std::string quoteLikeBody()
{
    std::string body;
    // A record is 8 bytes, 24000 in all: six digits that repeat and two bytes that wrap at 256.
    // For i = 40 it is 600103 followed by the bytes 24 and 5.
    for (int i = 0; i < 3000; ++i)
        body += "600" + std::to_string(100 + i % 37) + char(i * 7) + char(i >> 3);
    return body;
}

struct Outcome {
    int result;
    size_t produced;
    std::string bytes;
};

// The reference outcome, from zlib itself. produced goes in as the room and comes back as the
// length. After an error the count and the bytes are set to nothing, so two failures are equal
// when their codes are equal, whatever was written before stopping.
Outcome viaZlib(const std::string& in, size_t room)
{
    std::string out(room, '\0');
    uLongf produced = static_cast<uLongf>(room);
    int result = uncompress(reinterpret_cast<Bytef*>(out.data()), &produced,
                            reinterpret_cast<const Bytef*>(in.data()),
                            static_cast<uLong>(in.size()));
    out.resize(result == Z_OK ? produced : 0);
    return {result, result == Z_OK ? size_t(produced) : 0, out};
}

Outcome viaInflate(const std::string& in, size_t room)
{
    std::string out(room, '\0');
    size_t produced = 0;
    int result = common::InflateZlib(in.data(), in.size(), out.data(), room, &produced);
    out.resize(result == Z_OK ? produced : 0);
    return {result, result == Z_OK ? produced : 0, out};
}

} // namespace

TEST(InflateTest, EveryBodyEndsAsZlibEndsIt)
{
    const std::string plain = quoteLikeBody();
    const std::string packed = deflated(plain);
    std::string damaged = packed;
    damaged[damaged.size() / 2] ^= 0x55;
    std::string badCheck = packed;
    badCheck.back() ^= 1; // the Adler-32 check
    std::string badHeader = packed;
    // The two header bytes, read as one big-endian number, must be a multiple of 31, and changing
    // the lowest bit breaks that.
    badHeader[1] ^= 1; // header check bits
    struct Case {
        const char* what;
        std::string in;
        size_t room;
    } cases[] = {
        {"whole", packed, plain.size()},
        {"more room than needed", packed, plain.size() + 100},
        {"stored blocks", deflated(plain, 0), plain.size()},
        {"empty body", deflated(""), 0},
        {"bytes after the stream", packed + "trailing", plain.size()},
        {"less room than the body", packed, plain.size() - 1},
        {"truncated", packed.substr(0, packed.size() / 2), plain.size()},
        {"check missing", packed.substr(0, packed.size() - 4), plain.size()},
        {"damaged", damaged, plain.size()},
        {"wrong check", badCheck, plain.size()},
        {"wrong header", badHeader, plain.size()},
        {"plain bytes", plain.substr(0, 200), plain.size()},
        {"nothing", std::string(), plain.size()},
    };
    for (const Case& c : cases) {
        Outcome expected = viaZlib(c.in, c.room);
        Outcome actual = viaInflate(c.in, c.room);
        EXPECT_EQ(actual.result, expected.result) << c.what;
        EXPECT_EQ(actual.produced, expected.produced) << c.what;
        EXPECT_EQ(actual.bytes, expected.bytes) << c.what;
    }
    // The cases above show that both sides agree; this ties the result to the original text.
    EXPECT_EQ(viaInflate(packed, plain.size()).bytes, plain);
}

TEST(InflateTest, ThreadsInflateSideBySide)
{
    const std::string plain = quoteLikeBody();
    const std::string packed = deflated(plain);
    std::vector<std::thread> threads;
    // One counter per thread, so no two threads write the same element and no lock is needed. A
    // counter reaches 50 only if all its rounds gave the plain text back.
    std::vector<int> good(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i)
                good[static_cast<size_t>(t)] += viaInflate(packed, plain.size()).bytes == plain;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(good, std::vector<int>(4, 50));
}
