// IGuidingSetting: slot 25, the corner-mark and guide switches of the "RiRIV" feature, kept in
// system/kwosetting/GuidingSetting.xml, which every change rewrites.
#pragma once

#include "config/ICfgBase.h"

class IGuidingSetting : public INotify {
public:
    virtual void Release() = 0;             // 2
    virtual void SetShowCorner(int value) = 0; // 3
    virtual int GetShowCorner() = 0;        // 4
    virtual void SetShowGuid(int value) = 0; // 5
    virtual int GetShowGuid() = 0;          // 6

protected:
    ~IGuidingSetting() = default;
};
