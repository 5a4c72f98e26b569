// Found before the system's own header in a ThreadSanitizer build (the top CMakeLists.txt adds
// this folder when the flags hold -fsanitize=thread).
//
// Under the sanitizer's macro the header gives MapFieldBase two more members ahead of the
// others, to make races on a map field visible. Debian's libprotobuf is built without the
// sanitizer, so its code reads and writes the fields at the offsets of the plain layout while
// ours, inlined from the header, used the other one: parsing a message with a map field
// through reflection (the messages generated for size) read its repeated field from the wrong
// place and crashed. The header is read here without the macro, so that both agree; map
// fields are still checked as any other memory is.
// What it includes comes first, with the macro (the C++ library's own race annotations
// follow it).
#include <atomic>
#include <functional>
#include <google/protobuf/arena.h>
#include <google/protobuf/stubs/mutex.h>
#include <google/protobuf/port.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/generated_message_reflection.h>
#include <google/protobuf/generated_message_util.h>
#include <google/protobuf/map_entry.h>
#include <google/protobuf/map_field_lite.h>
#include <google/protobuf/map_type_handler.h>
#include <google/protobuf/message.h>
#include <google/protobuf/repeated_field.h>
#include <google/protobuf/unknown_field_set.h>

#pragma push_macro("__SANITIZE_THREAD__")
#undef __SANITIZE_THREAD__
#include_next <google/protobuf/map_field.h>
#pragma pop_macro("__SANITIZE_THREAD__")
