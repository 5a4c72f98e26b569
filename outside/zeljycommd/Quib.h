// The protocol-message composer of trading messages: a message holds numbered 32-bit header
// values and an ordered list of named units (kind 1 text, kind 3 binary). Results are 0 for
// success unless a function says otherwise; quib_get_last_error tells why a call failed (the
// text is per thread).
//
// Wire layout of a composed message (little-endian):
//   "QJ" 2 bytes, version 1 byte (1), header count 1 byte,
//   per header: index 1 byte, value 4 bytes,
//   unit count 2 bytes,
//   per unit: kind 1 byte, name length 1 byte, name, data length 4 bytes, data.
#pragma once

#define QUIB_EXPORT extern "C" __attribute__((visibility("default")))

using QuibHandle = void*;

QUIB_EXPORT QuibHandle quib_create_pm();
QUIB_EXPORT void quib_destroy_pm(QuibHandle message);
QUIB_EXPORT int quib_set_header_value(QuibHandle message, int index, int value);
// The value of a header (0 when the message has none of that index); returns 0, or -1 for a
// bad handle or index.
QUIB_EXPORT int quib_get_header_value(QuibHandle message, int index, int* value);
QUIB_EXPORT int quib_push_back_proto_unit(QuibHandle message, int kind, const char* name,
                                          const char* bytes, int length);
// With a null buffer: 0 and the needed length. With a buffer of at least that length: the
// number of bytes written (> 0). Otherwise -1.
QUIB_EXPORT int quib_compose(QuibHandle message, char* buffer, int* length);
// Replaces the message's headers and units by those of the bytes; 0 when they were read.
QUIB_EXPORT int quib_parse_proto_mesg(QuibHandle message, const char* bytes, int length);
// The first unit of that name. With a null buffer: -1 when absent, else 0 and its length.
// With a buffer of at least that length: 1 and the bytes (also for an empty unit).
// Otherwise -1.
QUIB_EXPORT int quib_get_proto_unit(QuibHandle message, const char* name, char* buffer,
                                    int* length);
QUIB_EXPORT const char* quib_get_last_error();
