// ZelPush: our stand-in for the information push library. One TCP connection to the push
// server on the channel framing (4-byte big-endian length, 2-byte kind, the body); the login is
// the push message (kind 1, a 4-byte serial, byte 1, 32-bit 101, the JSON text), every frame of
// kind 6 is one pushed text, queued until ReadPushInfo takes it. Loaded by name (dlopen).
#pragma once

extern "C" {
// Replaces any earlier connection. The heartbeat is in seconds; 0 sends none.
int SetConnectInfo(const char* host, const char* port, const char* identity1, const char* identity2, int heartbeat);
// With no buffer: sets *length to the size of the oldest waiting text (0 when none) and answers
// 0. With a buffer of *length bytes: copies the oldest text, removes it and answers 0; answers
// 1 when nothing waits or the buffer is too small (the text stays).
int ReadPushInfo(char* buffer, int* length);
void CloseConnect();
}

#include <string>
#include <vector>

namespace zelpush {
// Takes the whole frames off the front of the received bytes: the pushed texts (kind 6) go to
// texts, other kinds are skipped, a partial frame stays. False when a length cannot be a frame
// (under 2 or over 1 MiB): the stream is broken.
bool takeFrames(std::string& pending, std::vector<std::string>& texts);
} // namespace zelpush
