// IMxUserDataCfg: slot 10, the user's marks on securities (a mark kind or, with kind -1, a
// text note), kept in memory by code and stored in system/kwoconfig/ZelCodeMarkUser.xml. Every
// change rewrites the file at once. Marks handed out belong to the section.
#pragma once

#include <string>

#include "config/ICfgBase.h"

struct MxCodeMark {
    int type = 0;        // the mark kind; -1 a text note
    char code[512] = {}; // zero-terminated, at most 511 characters
    std::string text;    // the note of kind -1
};

class IMxUserDataCfg : public INotify {
public:
    // slot 2: the mark of the code, or null.
    virtual MxCodeMark* FindMark(const std::string& code) = 0;
    // slot 3: removes the code's mark (when there is one) and saves; 1.
    virtual int RemoveMark(const std::string& code) = 0;
    // slot 4: sets or adds the mark and saves; 1.
    virtual int SetMark(const MxCodeMark& mark) = 0;
    // slot 5: reads the file again (marks handed out before are gone).
    virtual void Reload() = 0;

protected:
    ~IMxUserDataCfg() = default;
};
