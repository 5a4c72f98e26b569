// The registry row shared by the control painters that take a record.
#pragma once

#include "skin/SkinControlPainters.h"
#include "skin/SkinEngine.h"

// A registry row for a control painter with a record: created on the window, the record copied
// with SetSkinRecord, messages to its WindowProc, repainted once attached.
template <class Painter, class Record>
SkinPainterKind ControlPainterRow(int kind, const char* recordKind)
{
    SkinPainterKind row;
    row.kind = kind;
    row.recordKind = recordKind;
    row.create = [](HWND window) -> CSkinBase* { return new Painter(window); };
    row.applyRecord = [](CSkinBase* painter, SkinRecordHead* record, int automatic) {
        static_cast<Painter*>(painter)->SetSkinRecord(*static_cast<Record*>(record), automatic);
    };
    row.procedure = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        auto* painter = dynamic_cast<Painter*>(CSkinBase::FromWindow(window));
        return painter ? painter->WindowProc(message, wParam, lParam)
                       : DefWindowProcA(window, message, wParam, lParam);
    };
    row.afterAttach = [](CSkinBase* painter) { painter->Invalidate(TRUE); };
    return row;
}
