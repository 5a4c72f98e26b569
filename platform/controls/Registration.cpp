// Registers every control class of the layer once per process.
#include <mutex>

#include "ControlBase.h"

namespace platform::controls {
// These declarations must match the definitions in the same namespace, such as the one in
// RichEdit.cpp, because a differing name or signature shows up only when linking.
void registerButtonClass();
void registerStaticClass();
void registerEditClass();
void registerScrollBarClass();
void registerListBoxClasses();
void registerComboBoxClass();
void registerHeaderClass();
void registerListViewClass();
void registerTreeViewClass();
void registerTabControlClass();
void registerRangeControlClasses();
void registerToolTipClass();
void registerAddressAndHotKeyClasses();
void registerDateTimeClasses();
void registerComboBoxExClass();
void registerRichEditClass();
void registerLinkClass();
} // namespace platform::controls

// Can be called repeatedly and from several threads: the first caller runs the list while
// concurrent callers wait for it to finish, and later calls return at once.
void RegisterStandardControlClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace platform::controls;
        registerButtonClass();
        registerStaticClass();
        registerEditClass();
        registerScrollBarClass();
        registerListBoxClasses();
        registerComboBoxClass();
        registerHeaderClass();
        registerListViewClass();
        registerTreeViewClass();
        registerTabControlClass();
        registerRangeControlClasses();
        registerToolTipClass();
        registerAddressAndHotKeyClasses();
        registerDateTimeClasses();
        registerComboBoxExClass();
        registerRichEditClass();
        registerLinkClass();
    });
}

// Makes no sound and reports success whatever the type, so callers that test the result carry on.
BOOL MessageBeep(UINT)
{
    return TRUE;
}
