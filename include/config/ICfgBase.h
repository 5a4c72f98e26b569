// The two operations every section on a section storage starts with.
#pragma once

class ICfgBase {
public:
    // slot 0: writes the section's pending changes into its user overlay file; 1.
    virtual int Save() = 0;

protected:
    ~ICfgBase() = default;
};

class INotify : public ICfgBase {
public:
    // slot 1: the modified flag of the section's user overlay; 0 without storage.
    virtual int IsModified() = 0;

protected:
    ~INotify() = default;
};
