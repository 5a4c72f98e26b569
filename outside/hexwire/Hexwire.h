// Answer units of the "hxans" kind. A message is a list of tagged items, each a 2-byte tag,
// a 4-byte length (both little-endian) and the bytes; item 8 is the raw data, a result set in
// the Crateform format. Objects are reference counted: they are made with a count of 0 and
// the user takes a reference (AddRef) and gives it back (Release).
#pragma once

#include <string>

namespace hexwire {

constexpr int kRawDataItem = 8;

class IHexObject {
public:
    virtual int AddRef() = 0;
    virtual int Release() = 0;

protected:
    ~IHexObject() = default;
};

class IESBMessage : public IHexObject {
public:
    // Reads the tagged items; 0 when the bytes are a message.
    virtual int SetBuffer(const void* bytes, int length) = 0;
    // The bytes of an item and their length, or null (length 0) when absent.
    virtual const void* GetItem(int tag, int* length) = 0;
    virtual void SetItem(int tag, const void* bytes, int length) = 0;
    // The message bytes of the items set.
    virtual const void* GetBuffer(int* length) = 0;
};

class IPacker : public IHexObject {
public:
    virtual void BeginPack() = 0;
    virtual int AddField(const char* name) = 0;
    virtual int AddStr(const char* value) = 0; // values row by row, column by column
    virtual void EndPack() = 0;
    virtual const void* GetPackBuf() = 0;
    virtual int GetPackLen() = 0;
};

class IUnPacker : public IHexObject {
public:
    // The number of values under that column (the row count when it exists, else 0).
    virtual int GetCount(const char* name) = 0;
    // The first row's value of that column ("" when absent).
    virtual const char* GetStr(const char* name) = 0;
};

} // namespace hexwire

#define HEXWIRE_EXPORT extern "C" __attribute__((visibility("default")))

HEXWIRE_EXPORT hexwire::IESBMessage* NewESBMessage(int version);
HEXWIRE_EXPORT hexwire::IPacker* NewPacker(int version);
// Null when the bytes are no result set.
HEXWIRE_EXPORT hexwire::IUnPacker* NewUnPacker(const void* bytes, int length);
