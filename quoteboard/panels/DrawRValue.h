// CDrawRValue: twelve labelled quote statistics in two columns. The panel asks no data: it
// lays out the labels and keeps the security it is given, so the value column stays empty.
#pragma once

#include "chartbase/DrawTableBase.h"
#include "common/CodeProperty.h"

class ILexipack;
class IMxColor;

class CDrawRValue : public CDrawTableBase {
public:
    CDrawRValue(IMxColor* colours, ILexipack* language);

    // Keeps a security with a code text; answers 0.
    BOOL GetRequestData(void* unused, common::CodeID* security, int reload) override;
    void OnLayoutNotify(UINT message, IDrawBaseParam* param) override;

    const common::CodeID& Shown() const { return m_shown; }

private:
    common::CodeID m_shown;
    ILexipack* m_pLanguage = nullptr;
    IMxColor* m_pColours = nullptr;
};
