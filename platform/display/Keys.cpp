// GDK key values to the virtual keys our windows expect. Letters and digits come from the
// key's unshifted value, so Shift+A is still VK 'A'.
#include <gdk/gdkkeysyms.h>

#include "DisplayInternal.h"

namespace platform::display {

// Turns a key value into a virtual key by offset arithmetic for the contiguous runs (letters,
// digits, F keys, keypad digits) and by a switch for the rest. It keeps no state and sees no
// modifiers, so a caller such as keyNotTaken reads Alt from the event itself. A result of 0 means
// no virtual key and must be tested before a message is posted.
int virtualKeyOf(unsigned keyval)
{
    // Both letter cases end on the capital's code: GDK_KEY_c is 2 past GDK_KEY_a, giving 'A' + 2 =
    // 'C', the same as GDK_KEY_C.
    if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z)
        return int('A' + (keyval - GDK_KEY_a));
    if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z)
        return int('A' + (keyval - GDK_KEY_A));
    if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
        return int('0' + (keyval - GDK_KEY_0));
    // Both sides number the F keys without gaps, so F5 gives VK_F1 + 4 = VK_F5.
    if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24)
        return VK_F1 + int(keyval - GDK_KEY_F1);
    // Keypad digits stay distinct from the main row. With Num Lock off the same keys arrive as
    // KP_Home, KP_Left and so on, which the switch maps to the navigation keys.
    if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
        return VK_NUMPAD0 + int(keyval - GDK_KEY_KP_0);
    switch (keyval) {
    case GDK_KEY_BackSpace: return VK_BACK;
    case GDK_KEY_Tab:
    // X usually reports Shift+Tab as this value; without the case, tabbing backwards would yield
    // 0.
    case GDK_KEY_ISO_Left_Tab: return VK_TAB;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter: return VK_RETURN;
    // Left and right modifiers share one virtual key, so the side is lost in the result.
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R: return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R: return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R: return VK_MENU;
    case GDK_KEY_Pause: return VK_PAUSE;
    case GDK_KEY_Caps_Lock: return VK_CAPITAL;
    case GDK_KEY_Escape: return VK_ESCAPE;
    case GDK_KEY_space: return VK_SPACE;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up: return VK_PRIOR;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down: return VK_NEXT;
    case GDK_KEY_End:
    case GDK_KEY_KP_End: return VK_END;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home: return VK_HOME;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left: return VK_LEFT;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up: return VK_UP;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right: return VK_RIGHT;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down: return VK_DOWN;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert: return VK_INSERT;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete: return VK_DELETE;
    case GDK_KEY_KP_Multiply: return VK_MULTIPLY;
    case GDK_KEY_KP_Add: return VK_ADD;
    case GDK_KEY_KP_Subtract: return VK_SUBTRACT;
    case GDK_KEY_KP_Decimal: return VK_DECIMAL;
    case GDK_KEY_KP_Divide: return VK_DIVIDE;
    case GDK_KEY_Num_Lock: return VK_NUMLOCK;
    case GDK_KEY_Scroll_Lock: return VK_SCROLL;
    // From here on, the two characters that share a key on a US layout give one code, so Shift
    // does not change the virtual key: ';' and ':' are both VK_OEM_1.
    case GDK_KEY_semicolon:
    case GDK_KEY_colon: return VK_OEM_1;
    case GDK_KEY_equal:
    case GDK_KEY_plus: return VK_OEM_PLUS;
    case GDK_KEY_comma:
    case GDK_KEY_less: return VK_OEM_COMMA;
    case GDK_KEY_minus:
    case GDK_KEY_underscore: return VK_OEM_MINUS;
    case GDK_KEY_period:
    case GDK_KEY_greater: return VK_OEM_PERIOD;
    case GDK_KEY_slash:
    case GDK_KEY_question: return VK_OEM_2;
    case GDK_KEY_grave:
    case GDK_KEY_asciitilde: return 0xC0; // VK_OEM_3
    case GDK_KEY_bracketleft:
    case GDK_KEY_braceleft: return 0xDB; // VK_OEM_4
    case GDK_KEY_backslash:
    case GDK_KEY_bar: return 0xDC; // VK_OEM_5
    case GDK_KEY_bracketright:
    case GDK_KEY_braceright: return 0xDD; // VK_OEM_6
    case GDK_KEY_apostrophe:
    case GDK_KEY_quotedbl: return 0xDE; // VK_OEM_7
    case GDK_KEY_Menu: return 0x5D;     // VK_APPS
    case GDK_KEY_Super_L: return 0x5B;  // VK_LWIN
    case GDK_KEY_Super_R: return 0x5C;  // VK_RWIN
    case GDK_KEY_Print: return 0x2C;    // VK_SNAPSHOT
    // For 0, keyNotTaken posts nothing and returns FALSE, so GTK goes on handling the event.
    default: return 0;
    }
}

} // namespace platform::display
