// The painters of this library enter their registry rows when the library is loaded.
#include "skin/SkinBarPainters.h"
#include "skin/SkinControlPainters.h"
#include "skin/SkinDialogPainters.h"
#include "skin/SkinFramePainters.h"
#include "skin/SkinMenuPainters.h"
#include "skin/SkinScrollPainters.h"
#include "skin/SkinWindowScrollBars.h"

namespace {

__attribute__((constructor)) void registerPainters()
{
    RegisterScrollPainters();
    RegisterFramePainters();
    RegisterMenuPainters();
    RegisterDialogPainters();
    RegisterWindowScrollBars();
    RegisterButtonPainters();
    RegisterCheckPainters();
    RegisterEditPainters();
    RegisterComboPainters();
    RegisterHeaderPainters();
    RegisterTreePainters();
    RegisterTabPainters();
    RegisterListViewPainters();
    RegisterDateTimePainters();
    RegisterListBoxPainters();
    RegisterProgressPainters();
    RegisterSpinPainters();
    RegisterSliderPainters();
    RegisterFieldFramePainters();
    RegisterStaticPainters();
    RegisterRichEditPainters();
    RegisterBarPainters();
}

} // namespace
