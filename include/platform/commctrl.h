// Common controls: image lists, list view, header, tree view, tab, progress, slider (track
// bar), up-down, tool tips, date-time picker, month calendar, hot key, IP address, rich edit and
// link controls, property sheets; their messages, WM_NOTIFY records and styles. Text is GBK.
// Implemented by PlatformControls (PlatformDialogs for property sheets).
#pragma once

#include "platform/winctrl.h"

#define WC_LISTVIEW "SysListView32"
#define WC_HEADER "SysHeader32"
#define WC_TREEVIEW "SysTreeView32"
#define WC_TABCONTROL "SysTabControl32"
#define PROGRESS_CLASS "msctls_progress32"
#define TRACKBAR_CLASS "msctls_trackbar32"
#define UPDOWN_CLASS "msctls_updown32"
#define TOOLTIPS_CLASS "tooltips_class32"
#define DATETIMEPICK_CLASS "SysDateTimePick32"
#define MONTHCAL_CLASS "SysMonthCal32"
#define HOTKEY_CLASS "msctls_hotkey32"
#define WC_IPADDRESS "SysIPAddress32"
#define RICHEDIT_CLASS "RichEdit20A"
#define WC_LINK "SysLink"
#define WC_COMBOBOXEX "ComboBoxEx32"

struct INITCOMMONCONTROLSEX {
    // The default initializer fills in the size; sizeof is allowed here because the struct counts
    // as complete inside member initializers. Zeroing a finished object with memset wipes this
    // value, so it must then be set again.
    DWORD dwSize = sizeof(INITCOMMONCONTROLSEX);
    DWORD dwICC = 0;
};
void InitCommonControls();
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

// Common notification codes.
constexpr UINT NM_FIRST = 0;
// The cast wraps the negative code round to the top of the UINT range, so this is 0xFFFFFFFF and
// NM_CLICK is 0xFFFFFFFE. Compare NMHDR::code with these constants as UINT; a test such as code <
// 0 is false for any unsigned value.
constexpr UINT NM_OUTOFMEMORY = UINT(-1);
constexpr UINT NM_CLICK = UINT(-2);
constexpr UINT NM_DBLCLK = UINT(-3);
constexpr UINT NM_RETURN = UINT(-4);
constexpr UINT NM_RCLICK = UINT(-5);
constexpr UINT NM_RDBLCLK = UINT(-6);
constexpr UINT NM_SETFOCUS = UINT(-7);
constexpr UINT NM_KILLFOCUS = UINT(-8);
constexpr UINT NM_CUSTOMDRAW = UINT(-12);
constexpr UINT NM_HOVER = UINT(-13);
constexpr UINT NM_RELEASEDCAPTURE = UINT(-16);

// Custom draw.
constexpr DWORD CDDS_PREPAINT = 0x00000001;
constexpr DWORD CDDS_POSTPAINT = 0x00000002;
constexpr DWORD CDDS_PREERASE = 0x00000003;
constexpr DWORD CDDS_POSTERASE = 0x00000004;
// The item and subitem flags sit above the low word, which holds the phase. An item's pre-paint
// stage is therefore 0x00010001, and with CDDS_SUBITEM added 0x00030001. Compare whole stages:
// CDDS_PREERASE is 3, the bits of PREPAINT and POSTPAINT together, so testing single bits confuses
// them.
constexpr DWORD CDDS_ITEM = 0x00010000;
constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
constexpr DWORD CDDS_SUBITEM = 0x00020000;
constexpr LRESULT CDRF_DODEFAULT = 0x00000000;
constexpr LRESULT CDRF_NEWFONT = 0x00000002;
constexpr LRESULT CDRF_SKIPDEFAULT = 0x00000004;
constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x00000010;
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x00000020;
// The same bit as CDRF_NOTIFYITEMDRAW. The stage being answered tells them apart: in reply to
// CDDS_PREPAINT it asks for item notices, in reply to CDDS_ITEMPREPAINT for subitem notices. The
// two names can't both be case labels of one switch.
constexpr LRESULT CDRF_NOTIFYSUBITEMDRAW = 0x00000020;
constexpr LRESULT CDRF_NOTIFYPOSTERASE = 0x00000040;
constexpr UINT CDIS_SELECTED = 0x0001;
constexpr UINT CDIS_GRAYED = 0x0002;
constexpr UINT CDIS_DISABLED = 0x0004;
constexpr UINT CDIS_CHECKED = 0x0008;
constexpr UINT CDIS_FOCUS = 0x0010;
constexpr UINT CDIS_DEFAULT = 0x0020;
constexpr UINT CDIS_HOT = 0x0040;
// The NMHDR stays the first member, as in the other WM_NOTIFY records here, so that a handler can
// read the LPARAM as an NMHDR, look at the code and then cast to the full record. A field put
// before it would break that cast.
struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage = 0;
    HDC hdc = nullptr;
    RECT rc;
    DWORD_PTR dwItemSpec = 0;
    UINT uItemState = 0;
    LPARAM lItemlParam = 0;
};
typedef NMCUSTOMDRAW* LPNMCUSTOMDRAW;

// Image lists.
struct _IMAGELIST;
// The struct behind the handle is only declared here, so users of this header can pass the pointer
// around but not look inside. The ImageList functions below do the work on it.
typedef _IMAGELIST* HIMAGELIST;
// Bit 0 is free in the ILC_COLOR values, so the mask flag can be added to one of them. The colour
// values equal their bit depth: 0x0018 is 24 and 0x0020 is 32. Since 24 is the bits of 16 and 8
// together, compare the depth as a value, not bit by bit.
constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR16 = 0x0010;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;
constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_MASK = 0x0010;
constexpr UINT ILD_BLEND25 = 0x0002;
constexpr UINT ILD_BLEND50 = 0x0004;
constexpr UINT ILD_SELECTED = ILD_BLEND50;
constexpr UINT ILD_FOCUS = ILD_BLEND25;
// Both special values have a non-zero top byte. RGB() leaves that byte zero, so neither can be
// mistaken for a real colour; white is 0x00FFFFFF, not CLR_NONE.
constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
constexpr COLORREF CLR_DEFAULT = 0xFF000000;
// Makes a list of cx x cy images; initial and grow are counts.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count);
// Adds the images of a bitmap strip (width a multiple of cx); mask may be null. Answers the
// index of the first image or -1.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
// Pixels of the key colour become transparent (magenta, black, RGB(0,128,128), 0x808000 ...).
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF key);
// By the Win32 contract, index -1 appends the icon instead of replacing an image, which is what
// ImageList_AddIcon amounts to. The caller still owns the icon afterwards.
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon);
int ImageList_AddIcon(HIMAGELIST list, HICON icon);
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask);
// Images after the removed one move down by one, so indices stored elsewhere go stale: after
// removing image 2, the former image 3 is number 2. When removing several, go from the highest
// index to the lowest.
BOOL ImageList_Remove(HIMAGELIST list, int index); // -1 removes all
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style);
// In Win32, dx and dy of 0 stand for the full width and height of the image, and CLR_NONE as
// background leaves the background unpainted.
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy,
                      COLORREF background, COLORREF foreground, UINT style);
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
// In Win32, changing the size also empties the list, because the stored images no longer fit. Set
// the size first and add the images after it.
BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
// The icon is a new object in Win32; the caller must destroy it, apart from the list itself.
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags);
// The copy is a second list with its own lifetime and needs its own ImageList_Destroy.
HIMAGELIST ImageList_Duplicate(HIMAGELIST list);
struct IMAGEINFO {
    // The two bitmaps still belong to the image list, so a caller must not delete them. They can
    // hold many images, and rcImage gives the part that belongs to the index asked for.
    HBITMAP hbmImage = nullptr;
    HBITMAP hbmMask = nullptr;
    int Unused1 = 0;
    int Unused2 = 0;
    RECT rcImage;
};
BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info);

// Header control.
constexpr DWORD HDS_HORZ = 0x0000;
constexpr DWORD HDS_BUTTONS = 0x0002;
constexpr DWORD HDS_HOTTRACK = 0x0004;
constexpr DWORD HDS_HIDDEN = 0x0008;
constexpr DWORD HDS_DRAGDROP = 0x0040;
constexpr DWORD HDS_FULLDRAG = 0x0080;
constexpr UINT HDI_WIDTH = 0x0001;
// Width and height share one mask bit because HDITEM has one size field for both, cxy.
constexpr UINT HDI_HEIGHT = HDI_WIDTH;
constexpr UINT HDI_TEXT = 0x0002;
constexpr UINT HDI_FORMAT = 0x0004;
constexpr UINT HDI_LPARAM = 0x0008;
constexpr UINT HDI_BITMAP = 0x0010;
constexpr UINT HDI_IMAGE = 0x0020;
constexpr UINT HDI_ORDER = 0x0080;
constexpr int HDF_LEFT = 0x0000;
constexpr int HDF_RIGHT = 0x0001;
constexpr int HDF_CENTER = 0x0002;
// Alignment is a two-bit number, not a set of flags, and left is 0. Mask first and compare: (fmt &
// HDF_JUSTIFYMASK) == HDF_LEFT. A plain fmt & HDF_LEFT is zero for every format.
constexpr int HDF_JUSTIFYMASK = 0x0003;
constexpr int HDF_OWNERDRAW = 0x8000;
constexpr int HDF_STRING = 0x4000;
constexpr int HDF_BITMAP = 0x2000;
constexpr int HDF_IMAGE = 0x0800;
constexpr int HDF_SORTUP = 0x0400;
constexpr int HDF_SORTDOWN = 0x0200;
struct HDITEM {
    // Says which of the other fields count, as HDI_ bits. In a set request, fields without their
    // bit are ignored; in a get request, the bits name what is wanted. For text that is read back,
    // pszText must point to the caller's buffer and cchTextMax must hold its size.
    UINT mask = 0;
    int cxy = 0;
    LPSTR pszText = nullptr;
    HBITMAP hbm = nullptr;
    int cchTextMax = 0;
    int fmt = 0;
    LPARAM lParam = 0;
    int iImage = 0;
    int iOrder = 0;
};
typedef HDITEM* LPHDITEM;
struct HDHITTESTINFO {
    POINT pt;
    UINT flags = 0;
    int iItem = -1;
};
constexpr UINT HHT_NOWHERE = 0x0001;
constexpr UINT HHT_ONHEADER = 0x0002;
constexpr UINT HHT_ONDIVIDER = 0x0004;
// Each control family counts its messages from a base. The header, list view (0x1000), tree view
// (0x1100) and tab (0x1300) blocks don't overlap, but the date-time picker and month calendar also
// start at 0x1000. A message number therefore has a meaning only together with the window's class.
constexpr UINT HDM_FIRST = 0x1200;
constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0;
constexpr UINT HDM_INSERTITEM = HDM_FIRST + 1;
constexpr UINT HDM_DELETEITEM = HDM_FIRST + 2;
constexpr UINT HDM_GETITEM = HDM_FIRST + 3;
constexpr UINT HDM_SETITEM = HDM_FIRST + 4;
constexpr UINT HDM_LAYOUT = HDM_FIRST + 5;
constexpr UINT HDM_HITTEST = HDM_FIRST + 6;
constexpr UINT HDM_GETITEMRECT = HDM_FIRST + 7;
constexpr UINT HDM_SETIMAGELIST = HDM_FIRST + 8;
constexpr UINT HDM_GETIMAGELIST = HDM_FIRST + 9;
constexpr UINT HDM_ORDERTOINDEX = HDM_FIRST + 15;
// Notification codes count downwards from their base, and the unsigned subtraction keeps the
// wrapped form: HDN_ITEMCLICK is UINT(-302). The bases lie far enough apart that the codes listed
// here differ from control to control.
constexpr UINT HDN_FIRST = UINT(-300);
constexpr UINT HDN_ITEMCHANGING = HDN_FIRST - 0;
constexpr UINT HDN_ITEMCHANGED = HDN_FIRST - 1;
constexpr UINT HDN_ITEMCLICK = HDN_FIRST - 2;
constexpr UINT HDN_ITEMDBLCLICK = HDN_FIRST - 3;
constexpr UINT HDN_DIVIDERDBLCLICK = HDN_FIRST - 5;
constexpr UINT HDN_BEGINTRACK = HDN_FIRST - 6;
constexpr UINT HDN_ENDTRACK = HDN_FIRST - 7;
constexpr UINT HDN_TRACK = HDN_FIRST - 8;
struct NMHEADER {
    NMHDR hdr;
    int iItem = -1;
    int iButton = 0;
    // In Win32 this may be null for notices that carry no item data, so test it before reading,
    // and then read only fields whose HDI_ bit is set in its mask.
    HDITEM* pitem = nullptr;
};
typedef NMHEADER* LPNMHEADER;
struct HDLAYOUT {
    // Both pointers belong to the sender of HDM_LAYOUT. By the Win32 contract, prc goes in as the
    // space available and comes back without the header's strip, while pwpos receives the place
    // the header should take.
    RECT* prc = nullptr;
    WINDOWPOS* pwpos = nullptr;
};

// List view.
constexpr DWORD LVS_ICON = 0x0000;
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SMALLICON = 0x0002;
constexpr DWORD LVS_LIST = 0x0003;
// The view is a two-bit number: LVS_LIST is 3, the bits of LVS_REPORT and LVS_SMALLICON together,
// and LVS_ICON is 0. Test (style & LVS_TYPEMASK) == LVS_REPORT, since style & LVS_REPORT is also
// non-zero for a list view in list mode.
constexpr DWORD LVS_TYPEMASK = 0x0003;
constexpr DWORD LVS_SINGLESEL = 0x0004;
constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
constexpr DWORD LVS_SORTASCENDING = 0x0010;
constexpr DWORD LVS_SORTDESCENDING = 0x0020;
// Without this style a Win32 list view destroys its image lists along with itself. Set it when a
// list is used by several controls or freed by its creator, or the list is destroyed twice.
constexpr DWORD LVS_SHAREIMAGELISTS = 0x0040;
constexpr DWORD LVS_EDITLABELS = 0x0200;
// The control keeps no item data of its own in this mode: the owner gives the count with
// LVM_SETITEMCOUNT and supplies texts and images when LVN_GETDISPINFO asks for them.
constexpr DWORD LVS_OWNERDATA = 0x1000;
constexpr DWORD LVS_NOSCROLL = 0x2000;
constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
constexpr DWORD LVS_NOSORTHEADER = 0x8000;
constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
// The LVS_EX_ values are a separate set, passed with LVM_SETEXTENDEDLISTVIEWSTYLE, and must not be
// mixed into the window style: LVS_EX_GRIDLINES has the value of LVS_REPORT, and LVS_EX_CHECKBOXES
// that of LVS_SINGLESEL.
constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
constexpr DWORD LVS_EX_CHECKBOXES = 0x00000004;
constexpr DWORD LVS_EX_TRACKSELECT = 0x00000008;
constexpr DWORD LVS_EX_HEADERDRAGDROP = 0x00000010;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;
constexpr DWORD LVS_EX_ONECLICKACTIVATE = 0x00000040;
constexpr DWORD LVS_EX_DOUBLEBUFFER = 0x00010000;
constexpr int LVSIL_NORMAL = 0;
constexpr int LVSIL_SMALL = 1;
constexpr int LVSIL_STATE = 2;
constexpr UINT LVIF_TEXT = 0x0001;
constexpr UINT LVIF_IMAGE = 0x0002;
constexpr UINT LVIF_PARAM = 0x0004;
constexpr UINT LVIF_STATE = 0x0008;
constexpr UINT LVIF_INDENT = 0x0010;
constexpr UINT LVIF_NORECOMPUTE = 0x0800;
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
constexpr UINT LVIS_CUT = 0x0004;
constexpr UINT LVIS_DROPHILITED = 0x0008;
constexpr UINT LVIS_OVERLAYMASK = 0x0F00;
constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
// Puts a state image number into bits 12 to 15, the place LVIS_STATEIMAGEMASK and
// TVIS_STATEIMAGEMASK cover: 1 gives 0x1000 and 2 gives 0x2000. Numbers run from 0 (no image) to
// 15; 16 would give 0x10000, outside the mask. Shift the masked state right by 12 to get the
// number back.
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT i)
{
    return i << 12;
}
// A marker, not a pointer to text: the owner is asked for the text through the control's
// display-info notice. Code that receives a pszText must compare it with this value before reading
// through it, since a null test lets it pass.
#define LPSTR_TEXTCALLBACK (reinterpret_cast<LPSTR>(intptr_t(-1)))
constexpr int I_IMAGECALLBACK = -1;
struct LVITEM {
    // LVIF_ bits choose the fields that take part. iItem and iSubItem have no bit, because they
    // say which cell is meant; subitem 0 is the item itself.
    UINT mask = 0;
    int iItem = 0;
    int iSubItem = 0;
    UINT state = 0;
    // Limits a state change to the bits named here; other bits keep their value. To deselect an
    // item, set LVIS_SELECTED in stateMask and leave it clear in state.
    UINT stateMask = 0;
    LPSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    LPARAM lParam = 0;
    int iIndent = 0;
};
typedef LVITEM* LPLVITEM;
constexpr UINT LVCF_FMT = 0x0001;
constexpr UINT LVCF_WIDTH = 0x0002;
constexpr UINT LVCF_TEXT = 0x0004;
constexpr UINT LVCF_SUBITEM = 0x0008;
constexpr UINT LVCF_IMAGE = 0x0010;
constexpr UINT LVCF_ORDER = 0x0020;
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
constexpr int LVCFMT_JUSTIFYMASK = 0x0003;
struct LVCOLUMN {
    // LVCF_ bits say which fields are valid. The bits differ from those of LVITEM: 0x0004 is text
    // here but the parameter in an LVIF_ mask, so the two sets can't be swapped.
    UINT mask = 0;
    int fmt = 0;
    int cx = 0;
    LPSTR pszText = nullptr;
    int cchTextMax = 0;
    int iSubItem = 0;
    int iImage = 0;
    int iOrder = 0;
};
typedef LVCOLUMN* LPLVCOLUMN;
constexpr UINT LVNI_ALL = 0x0000;
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;
constexpr UINT LVNI_ABOVE = 0x0100;
constexpr UINT LVNI_BELOW = 0x0200;
constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMICON = 0x0002;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;
constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
// 0x000E, the union of icon, label and state icon. Test it with &, since a hit sets the bit of the
// part that was struck and not the whole union.
constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
// The shifts give 0x10 here and 0x20 for LVHT_BELOW. That keeps both clear of 0x08, which is
// LVHT_ONITEMSTATEICON, so a point above the list doesn't test as being on an item.
constexpr UINT LVHT_ABOVE = 0x0008 << 1;
constexpr UINT LVHT_BELOW = 0x0010 << 1;
struct LVHITTESTINFO {
    POINT pt;
    UINT flags = 0;
    int iItem = -1;
    int iSubItem = 0;
};
typedef LVHITTESTINFO* LPLVHITTESTINFO;
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_ICON = 1;
constexpr int LVIR_LABEL = 2;
constexpr int LVIR_SELECTBOUNDS = 3;
// The first two arguments stand for the items to compare, the third is the value the caller gave
// with the sort message. By the Win32 contract LVM_SORTITEMS passes the items' lParam values,
// while LVM_SORTITEMSEX passes their current indices. A negative result puts the first item before
// the second, and the answers must be consistent.
typedef int(CALLBACK* PFNLVCOMPARE)(LPARAM, LPARAM, LPARAM);
struct LVFINDINFO {
    // Selects what is compared: LVFI_PARAM uses lParam, LVFI_STRING uses psz, and LVFI_PARTIAL
    // accepts an item whose text begins with psz.
    UINT flags = 0;
    LPCSTR psz = nullptr;
    LPARAM lParam = 0;
    POINT pt;
    UINT vkDirection = 0;
};
constexpr UINT LVFI_PARAM = 0x0001;
constexpr UINT LVFI_STRING = 0x0002;
constexpr UINT LVFI_PARTIAL = 0x0008;
constexpr UINT LVM_FIRST = 0x1000;
constexpr UINT LVM_GETBKCOLOR = LVM_FIRST + 0;
constexpr UINT LVM_SETBKCOLOR = LVM_FIRST + 1;
constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
constexpr UINT LVM_GETITEM = LVM_FIRST + 5;
constexpr UINT LVM_SETITEM = LVM_FIRST + 6;
constexpr UINT LVM_INSERTITEM = LVM_FIRST + 7;
constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
// To walk the items that match, start from -1 and pass each answer back as the next start until -1
// comes back. The start item itself isn't examined, so starting from 0 would skip item 0.
constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;
constexpr UINT LVM_FINDITEM = LVM_FIRST + 13;
// The RECT is input as well as output: the caller stores an LVIR_ code in its left field before
// sending. LVM_GETSUBITEMRECT also reads the subitem number from top.
constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;
constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
constexpr UINT LVM_SCROLL = LVM_FIRST + 20;
constexpr UINT LVM_REDRAWITEMS = LVM_FIRST + 21;
constexpr UINT LVM_EDITLABEL = LVM_FIRST + 23;
constexpr UINT LVM_GETEDITCONTROL = LVM_FIRST + 24;
constexpr UINT LVM_GETCOLUMN = LVM_FIRST + 25;
constexpr UINT LVM_SETCOLUMN = LVM_FIRST + 26;
constexpr UINT LVM_INSERTCOLUMN = LVM_FIRST + 27;
constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;
constexpr UINT LVM_GETTEXTCOLOR = LVM_FIRST + 35;
constexpr UINT LVM_SETTEXTCOLOR = LVM_FIRST + 36;
constexpr UINT LVM_GETTEXTBKCOLOR = LVM_FIRST + 37;
constexpr UINT LVM_SETTEXTBKCOLOR = LVM_FIRST + 38;
constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
constexpr UINT LVM_UPDATE = LVM_FIRST + 42;
// In Win32 an item index of -1 applies the change to all items. The LVITEM supplies just state and
// stateMask; its mask field isn't consulted.
constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;
constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;
constexpr UINT LVM_GETITEMTEXT = LVM_FIRST + 45;
constexpr UINT LVM_SETITEMTEXT = LVM_FIRST + 46;
constexpr UINT LVM_SETITEMCOUNT = LVM_FIRST + 47;
constexpr UINT LVM_SORTITEMS = LVM_FIRST + 48;
constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
// The wParam is a mask of the extended styles to change, and 0 means that the whole set is
// replaced. Pass the bit being changed as the mask to leave the others alone.
constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
constexpr UINT LVM_GETSUBITEMRECT = LVM_FIRST + 56;
constexpr UINT LVM_SUBITEMHITTEST = LVM_FIRST + 57;
constexpr UINT LVM_SETSELECTIONMARK = LVM_FIRST + 67;
constexpr UINT LVM_GETSELECTIONMARK = LVM_FIRST + 66;
constexpr UINT LVM_SORTITEMSEX = LVM_FIRST + 81;
constexpr UINT LVN_FIRST = UINT(-100);
constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
constexpr UINT LVN_INSERTITEM = LVN_FIRST - 2;
constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3;
constexpr UINT LVN_DELETEALLITEMS = LVN_FIRST - 4;
constexpr UINT LVN_BEGINLABELEDIT = LVN_FIRST - 5;
constexpr UINT LVN_ENDLABELEDIT = LVN_FIRST - 6;
constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
constexpr UINT LVN_BEGINDRAG = LVN_FIRST - 9;
constexpr UINT LVN_ODCACHEHINT = LVN_FIRST - 13;
constexpr UINT LVN_ITEMACTIVATE = LVN_FIRST - 14;
constexpr UINT LVN_ODSTATECHANGED = LVN_FIRST - 15;
constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55;
constexpr UINT LVN_GETDISPINFO = LVN_FIRST - 50;
constexpr UINT LVN_SETDISPINFO = LVN_FIRST - 51;
constexpr UINT LVN_ODFINDITEM = LVN_FIRST - 52;
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
};
typedef NMLISTVIEW* LPNMLISTVIEW;
// Begins with the same fields in the same order as NMLISTVIEW and adds the key flags at the end.
// Keep the two in step, as handlers may read the shared part through either type.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = 0;
    UINT uNewState = 0;
    UINT uOldState = 0;
    UINT uChanged = 0;
    POINT ptAction;
    LPARAM lParam = 0;
    UINT uKeyFlags = 0;
};
typedef NMITEMACTIVATE* LPNMITEMACTIVATE;
struct NMLVDISPINFO {
    NMHDR hdr;
    // item.mask tells the handler what the control wants, so fill those fields and no others. Text
    // is either copied into pszText, within cchTextMax bytes including the terminator, or supplied
    // by pointing pszText at a string that outlives the call.
    LVITEM item;
};
typedef NMLVDISPINFO* LPNMLVDISPINFO;
struct NMLVCACHEHINT {
    NMHDR hdr;
    // The range includes both ends: from 10 to 19 means ten items. It is a hint, so
    // LVN_GETDISPINFO may still ask for an item outside it.
    int iFrom = 0;
    int iTo = 0;
};
typedef NMLVCACHEHINT* LPNMLVCACHEHINT;
struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey = 0;
    UINT flags = 0;
};
struct NMLVCUSTOMDRAW {
    // Nested first, so the record can also be read as a plain NMCUSTOMDRAW or NMHDR. The handler
    // changes the two colours below in place, and iSubItem has a meaning only in the subitem
    // stages.
    NMCUSTOMDRAW nmcd;
    COLORREF clrText = 0;
    COLORREF clrTextBk = 0;
    int iSubItem = 0;
};
typedef NMLVCUSTOMDRAW* LPNMLVCUSTOMDRAW;

// Tree view.
constexpr DWORD TVS_HASBUTTONS = 0x0001;
constexpr DWORD TVS_HASLINES = 0x0002;
constexpr DWORD TVS_LINESATROOT = 0x0004;
constexpr DWORD TVS_EDITLABELS = 0x0008;
constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
constexpr DWORD TVS_CHECKBOXES = 0x0100;
constexpr DWORD TVS_TRACKSELECT = 0x0200;
constexpr DWORD TVS_SINGLEEXPAND = 0x0400;
constexpr DWORD TVS_FULLROWSELECT = 0x1000;
constexpr DWORD TVS_NOSCROLL = 0x2000;
struct _TREEITEM;
typedef _TREEITEM* HTREEITEM;
// The TVI_ values are markers for the parent and insert-after fields and never point to an item,
// so they must not be read through. They are macros because a reinterpret_cast from an integer
// isn't allowed in a constant expression.
#define TVI_ROOT (reinterpret_cast<HTREEITEM>(intptr_t(-0x10000)))
#define TVI_FIRST (reinterpret_cast<HTREEITEM>(intptr_t(-0x0FFFF)))
#define TVI_LAST (reinterpret_cast<HTREEITEM>(intptr_t(-0x0FFFE)))
#define TVI_SORT (reinterpret_cast<HTREEITEM>(intptr_t(-0x0FFFD)))
constexpr UINT TVIF_TEXT = 0x0001;
constexpr UINT TVIF_IMAGE = 0x0002;
constexpr UINT TVIF_PARAM = 0x0004;
constexpr UINT TVIF_STATE = 0x0008;
constexpr UINT TVIF_HANDLE = 0x0010;
constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
constexpr UINT TVIF_CHILDREN = 0x0040;
constexpr UINT TVIS_SELECTED = 0x0002;
constexpr UINT TVIS_CUT = 0x0004;
constexpr UINT TVIS_DROPHILITED = 0x0008;
constexpr UINT TVIS_BOLD = 0x0010;
constexpr UINT TVIS_EXPANDED = 0x0020;
constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;
struct TVITEM {
    UINT mask = 0;
    HTREEITEM hItem = nullptr;
    UINT state = 0;
    // Works as in LVITEM: for a write, only the bits named here are changed.
    UINT stateMask = 0;
    LPSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    // Lets an item show an expand button before it has children: set it to 1 with TVIF_CHILDREN
    // and add the children when TVN_ITEMEXPANDING arrives.
    int cChildren = 0;
    LPARAM lParam = 0;
};
typedef TVITEM* LPTVITEM;
struct TVINSERTSTRUCT {
    // In Win32 both null and TVI_ROOT place the new item at the top level.
    HTREEITEM hParent = nullptr;
    HTREEITEM hInsertAfter = nullptr;
    TVITEM item;
};
typedef TVINSERTSTRUCT* LPTVINSERTSTRUCT;
constexpr UINT TVGN_ROOT = 0x0000;
constexpr UINT TVGN_NEXT = 0x0001;
constexpr UINT TVGN_PREVIOUS = 0x0002;
constexpr UINT TVGN_PARENT = 0x0003;
constexpr UINT TVGN_CHILD = 0x0004;
constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
constexpr UINT TVGN_DROPHILITE = 0x0008;
constexpr UINT TVGN_CARET = 0x0009;
constexpr UINT TVGN_LASTVISIBLE = 0x000A;
constexpr UINT TVE_COLLAPSE = 0x0001;
constexpr UINT TVE_EXPAND = 0x0002;
// Equal to TVE_COLLAPSE and TVE_EXPAND together, so compare the action as a value; a test for the
// TVE_EXPAND bit also accepts a toggle.
constexpr UINT TVE_TOGGLE = 0x0003;
constexpr UINT TVSIL_NORMAL = 0;
constexpr UINT TVSIL_STATE = 2;
constexpr UINT TVHT_NOWHERE = 0x0001;
constexpr UINT TVHT_ONITEMICON = 0x0002;
constexpr UINT TVHT_ONITEMLABEL = 0x0004;
constexpr UINT TVHT_ONITEMINDENT = 0x0008;
constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
// 0x0046: icon, label and state icon. The indent, the button and the space to the right of the
// label don't count as the item, so clicking there needs its own tests.
constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
struct TVHITTESTINFO {
    POINT pt;
    UINT flags = 0;
    HTREEITEM hItem = nullptr;
};
typedef TVHITTESTINFO* LPTVHITTESTINFO;
constexpr UINT TV_FIRST = 0x1100;
constexpr UINT TVM_INSERTITEM = TV_FIRST + 0;
constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;
constexpr UINT TVM_EXPAND = TV_FIRST + 2;
// The item handle travels in the RECT: the caller writes the HTREEITEM over its first bytes before
// sending, and the control then overwrites it with the answer. In a 64-bit build the handle covers
// both left and top.
constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4;
constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
constexpr UINT TVM_GETINDENT = TV_FIRST + 6;
constexpr UINT TVM_SETINDENT = TV_FIRST + 7;
constexpr UINT TVM_GETIMAGELIST = TV_FIRST + 8;
constexpr UINT TVM_SETIMAGELIST = TV_FIRST + 9;
constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;
constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;
constexpr UINT TVM_GETITEM = TV_FIRST + 12;
constexpr UINT TVM_SETITEM = TV_FIRST + 13;
constexpr UINT TVM_EDITLABEL = TV_FIRST + 14;
constexpr UINT TVM_GETEDITCONTROL = TV_FIRST + 15;
constexpr UINT TVM_GETVISIBLECOUNT = TV_FIRST + 16;
constexpr UINT TVM_HITTEST = TV_FIRST + 17;
constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;
constexpr UINT TVM_SORTCHILDREN = TV_FIRST + 19;
constexpr UINT TVM_ENDEDITLABELNOW = TV_FIRST + 22;
constexpr UINT TVM_SETITEMHEIGHT = TV_FIRST + 27;
constexpr UINT TVM_GETITEMHEIGHT = TV_FIRST + 28;
constexpr UINT TVM_SETBKCOLOR = TV_FIRST + 29;
constexpr UINT TVM_SETTEXTCOLOR = TV_FIRST + 30;
constexpr UINT TVM_GETITEMSTATE = TV_FIRST + 39;
constexpr UINT TVN_FIRST = UINT(-400);
// Sent before the selection moves, and a non-zero answer stops the move. TVN_SELCHANGED comes
// afterwards and can't be refused. TVN_ITEMEXPANDING and TVN_ITEMEXPANDED form the same kind of
// pair.
constexpr UINT TVN_SELCHANGING = TVN_FIRST - 1;
constexpr UINT TVN_SELCHANGED = TVN_FIRST - 2;
constexpr UINT TVN_GETDISPINFO = TVN_FIRST - 3;
constexpr UINT TVN_ITEMEXPANDING = TVN_FIRST - 5;
constexpr UINT TVN_ITEMEXPANDED = TVN_FIRST - 6;
constexpr UINT TVN_DELETEITEM = TVN_FIRST - 9;
constexpr UINT TVN_BEGINLABELEDIT = TVN_FIRST - 10;
constexpr UINT TVN_ENDLABELEDIT = TVN_FIRST - 11;
constexpr UINT TVN_KEYDOWN = TVN_FIRST - 12;
constexpr UINT TVN_ITEMCHANGED = TVN_FIRST - 19;
constexpr UINT TVC_UNKNOWN = 0x0000;
constexpr UINT TVC_BYMOUSE = 0x0001;
constexpr UINT TVC_BYKEYBOARD = 0x0002;
struct NMTREEVIEW {
    NMHDR hdr;
    UINT action = 0;
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};
typedef NMTREEVIEW* LPNMTREEVIEW;
struct NMTVDISPINFO {
    NMHDR hdr;
    TVITEM item;
};
typedef NMTVDISPINFO* LPNMTVDISPINFO;
// Check-box state of a tree item (TVS_CHECKBOXES): state image 1 unchecked, 2 checked.
struct NMTVITEMCHANGE {
    NMHDR hdr;
    UINT uChanged = 0;
    HTREEITEM hItem = nullptr;
    // Compare the state image bits, not the whole state. With (uStateNew & TVIS_STATEIMAGEMASK) >>
    // 12, a checked item gives 0x2000 >> 12 = 2 and an unchecked one 1. Compare the same bits of
    // uStateOld to see whether the box really changed.
    UINT uStateNew = 0;
    UINT uStateOld = 0;
    LPARAM lParam = 0;
};

// Tab control.
constexpr DWORD TCS_BOTTOM = 0x0002;
constexpr DWORD TCS_RIGHT = 0x0002; // with TCS_VERTICAL: the tabs right of the page
constexpr DWORD TCS_VERTICAL = 0x0080;
constexpr DWORD TCS_MULTILINE = 0x0200;
constexpr DWORD TCS_BUTTONS = 0x0100;
constexpr DWORD TCS_FIXEDWIDTH = 0x0400;
constexpr DWORD TCS_FOCUSNEVER = 0x8000;
constexpr DWORD TCS_OWNERDRAWFIXED = 0x2000;
constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;
constexpr UINT TCIF_STATE = 0x0010;
struct TCITEM {
    UINT mask = 0;
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    LPSTR pszText = nullptr;
    int cchTextMax = 0;
    // Starts at -1, no image, while the list and tree item records start at 0, which is the first
    // image.
    int iImage = -1;
    LPARAM lParam = 0;
};
typedef TCITEM* LPTCITEM;
struct TCHITTESTINFO {
    POINT pt;
    UINT flags = 0;
};
constexpr UINT TCHT_NOWHERE = 0x0001;
// Two bits, one for the icon and one for the label. Test with &, because a hit on one part doesn't
// have to equal 6.
constexpr UINT TCHT_ONITEM = 0x0006;
constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETIMAGELIST = TCM_FIRST + 2;
constexpr UINT TCM_SETIMAGELIST = TCM_FIRST + 3;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_GETITEM = TCM_FIRST + 5;
constexpr UINT TCM_SETITEM = TCM_FIRST + 6;
constexpr UINT TCM_INSERTITEM = TCM_FIRST + 7;
constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
constexpr UINT TCM_HITTEST = TCM_FIRST + 13;
// Converts in both directions. In Win32 a wParam of TRUE turns a wanted page area into the window
// rectangle needed for it, and FALSE turns the window rectangle into the page area left beside the
// tabs.
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;
constexpr UINT TCM_SETITEMSIZE = TCM_FIRST + 41;
constexpr UINT TCM_GETCURFOCUS = TCM_FIRST + 47;
constexpr UINT TCM_SETCURFOCUS = TCM_FIRST + 48;
constexpr UINT TCN_FIRST = UINT(-550);
constexpr UINT TCN_KEYDOWN = TCN_FIRST - 0;
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
// Comes before the switch, while TCM_GETCURSEL still gives the old tab, and a TRUE answer keeps
// that tab. By TCN_SELCHANGE the new tab is current. Hide the old page in the first and show the
// new one in the second.
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;

// Progress bar.
constexpr DWORD PBS_SMOOTH = 0x01;
constexpr DWORD PBS_VERTICAL = 0x04;
constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
// Takes the two limits as full values in wParam and lParam. PBM_SETRANGE packs both into the
// 16-bit halves of lParam, so a limit above 65535 doesn't fit there.
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETRANGE = WM_USER + 7;
constexpr UINT PBM_GETPOS = WM_USER + 8;
constexpr UINT PBM_SETBARCOLOR = WM_USER + 9;
// 0x2001, away from the WM_USER + n run of the other progress messages. Code that tests for the
// range from PBM_SETRANGE to PBM_SETBARCOLOR doesn't catch it.
constexpr UINT PBM_SETBKCOLOR = 0x2000 + 1;

// Slider (track bar).
constexpr DWORD TBS_AUTOTICKS = 0x0001;
constexpr DWORD TBS_VERT = 0x0002;
constexpr DWORD TBS_HORZ = 0x0000;
constexpr DWORD TBS_NOTICKS = 0x0010;
constexpr DWORD TBS_BOTH = 0x0008;
constexpr DWORD TBS_NOTHUMB = 0x0080;
// WM_USER numbers are reused from class to class: WM_USER + 1 is TBM_GETRANGEMIN here, but
// PBM_SETRANGE, TTM_ACTIVATE and HKM_SETHOTKEY elsewhere in this header. Sent to the wrong window
// they do something else instead of failing.
constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETPOS = WM_USER + 5;
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
constexpr UINT TBM_GETLINESIZE = WM_USER + 24;
constexpr UINT TBM_GETTHUMBRECT = WM_USER + 25;
constexpr UINT TBM_GETCHANNELRECT = WM_USER + 26;
// These codes arrive in the low word of wParam with WM_HSCROLL or WM_VSCROLL, not as messages,
// though the tool bar messages further down share the TB_ prefix. The high word holds a position
// just for TB_THUMBPOSITION and TB_THUMBTRACK; for the others ask with TBM_GETPOS.
constexpr WORD TB_LINEUP = 0;
constexpr WORD TB_LINEDOWN = 1;
constexpr WORD TB_PAGEUP = 2;
constexpr WORD TB_PAGEDOWN = 3;
constexpr WORD TB_THUMBPOSITION = 4;
constexpr WORD TB_THUMBTRACK = 5;
constexpr WORD TB_TOP = 6;
constexpr WORD TB_BOTTOM = 7;
constexpr WORD TB_ENDTRACK = 8;

// Up-down control.
constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ALIGNLEFT = 0x0008;
constexpr DWORD UDS_AUTOBUDDY = 0x0010;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_HORZ = 0x0040;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;
struct UDACCEL {
    // Seconds the arrow must be held before nInc becomes the step. A table of these starts at 0
    // and goes up in time, for example {0, 1}, {2, 5}: steps of 1 at first, steps of 5 after two
    // seconds.
    UINT nSec = 0;
    UINT nInc = 1;
};
// In Win32 the maximum is in the low word of lParam and the minimum in the high word, each a
// signed 16-bit number. UDM_SETRANGE32 takes the minimum in wParam and the maximum in lParam, so
// the order changes along with the width.
constexpr UINT UDM_SETRANGE = WM_USER + 101;
constexpr UINT UDM_GETRANGE = WM_USER + 102;
constexpr UINT UDM_SETPOS = WM_USER + 103;
constexpr UINT UDM_GETPOS = WM_USER + 104;
constexpr UINT UDM_SETBUDDY = WM_USER + 105;
constexpr UINT UDM_GETBUDDY = WM_USER + 106;
constexpr UINT UDM_SETACCEL = WM_USER + 107;
constexpr UINT UDM_GETACCEL = WM_USER + 108;
constexpr UINT UDM_SETBASE = WM_USER + 109;
constexpr UINT UDM_GETBASE = WM_USER + 110;
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
constexpr UINT UDM_SETPOS32 = WM_USER + 113;
constexpr UINT UDM_GETPOS32 = WM_USER + 114;
constexpr UINT UDN_FIRST = UINT(-721);
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;
struct NMUPDOWN {
    NMHDR hdr;
    // The position before the change. iDelta is the step proposed; the handler may alter it, or
    // answer non-zero to refuse the step. With iPos 5 and iDelta -1 the control is about to go to
    // 4.
    int iPos = 0;
    int iDelta = 0;
};
typedef NMUPDOWN* LPNMUPDOWN;

// Tool tips.
constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;
constexpr DWORD TTS_BALLOON = 0x40;
constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_CENTERTIP = 0x0002;
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr UINT TTF_TRACK = 0x0020;
constexpr UINT TTF_ABSOLUTE = 0x0080;
constexpr UINT TTF_TRANSPARENT = 0x0100;
struct TOOLINFO {
    UINT cbSize = sizeof(TOOLINFO);
    UINT uFlags = 0;
    HWND hwnd = nullptr;
    // Has two meanings. With TTF_IDISHWND it holds the tool's window handle, which is why it is
    // pointer-sized, and rect isn't used; otherwise it is a number chosen by the owner, and rect,
    // in client coordinates of hwnd, bounds the tool. hwnd and uId together identify the tool in
    // later messages.
    UINT_PTR uId = 0;
    RECT rect;
    HINSTANCE hinst = nullptr;
    LPSTR lpszText = nullptr;
    LPARAM lParam = 0;
};
typedef TOOLINFO* LPTOOLINFO;
constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
constexpr UINT TTM_ADDTOOL = WM_USER + 4;
constexpr UINT TTM_DELTOOL = WM_USER + 5;
constexpr UINT TTM_NEWTOOLRECT = WM_USER + 6;
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
constexpr UINT TTM_GETTOOLINFO = WM_USER + 8;
constexpr UINT TTM_SETTOOLINFO = WM_USER + 9;
constexpr UINT TTM_GETTEXT = WM_USER + 11;
constexpr UINT TTM_UPDATETIPTEXT = WM_USER + 12;
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_TRACKACTIVATE = WM_USER + 17;
constexpr UINT TTM_TRACKPOSITION = WM_USER + 18;
constexpr UINT TTM_SETTIPBKCOLOR = WM_USER + 19;
constexpr UINT TTM_SETTIPTEXTCOLOR = WM_USER + 20;
constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
constexpr UINT TTM_POP = WM_USER + 28;
constexpr UINT TTM_UPDATE = WM_USER + 29;
constexpr UINT TTM_POPUP = WM_USER + 34;
constexpr UINT TTN_FIRST = UINT(-520);
constexpr UINT TTN_GETDISPINFO = TTN_FIRST - 0;
constexpr UINT TTN_SHOW = TTN_FIRST - 1;
constexpr UINT TTN_POP = TTN_FIRST - 2;
// A second name for the same code, so a switch can list one of them but not both.
constexpr UINT TTN_NEEDTEXT = TTN_GETDISPINFO;
struct NMTTDISPINFO {
    NMHDR hdr;
    LPSTR lpszText = nullptr;
    // Room for 79 bytes and the terminator. A Chinese character takes two bytes in GBK, so at most
    // 39 of them fit. For longer text set lpszText to a string that stays valid after the handler
    // returns.
    char szText[80] = {};
    HINSTANCE hinst = nullptr;
    UINT uFlags = 0;
    LPARAM lParam = 0;
};
typedef NMTTDISPINFO* LPNMTTDISPINFO;

// Tool tip delays.
constexpr WPARAM TTDT_AUTOMATIC = 0;
constexpr WPARAM TTDT_RESHOW = 1;
constexpr WPARAM TTDT_AUTOPOP = 2;
constexpr WPARAM TTDT_INITIAL = 3;

// IP address control: four fields, each an "Edit" child window.
constexpr UINT IPM_CLEARADDRESS = WM_USER + 100;
constexpr UINT IPM_SETADDRESS = WM_USER + 101;
constexpr UINT IPM_GETADDRESS = WM_USER + 102;
constexpr UINT IPM_SETRANGE = WM_USER + 103;
constexpr UINT IPM_SETFOCUS = WM_USER + 104;
constexpr UINT IPM_ISBLANK = WM_USER + 105;
constexpr UINT IPN_FIRST = UINT(-860);
constexpr UINT IPN_FIELDCHANGED = IPN_FIRST - 0;
struct NMIPADDRESS {
    NMHDR hdr;
    int iField = 0;
    int iValue = 0;
};
typedef NMIPADDRESS* LPNMIPADDRESS;
// Puts the first field in the top byte: 1, 2, 3, 4 gives 0x01020304. The casts to DWORD come
// before the shifts because a BYTE is promoted to signed int, where 128 << 24 doesn't fit. On a
// little-endian machine the value isn't in network byte order in memory.
constexpr DWORD MAKEIPADDRESS(BYTE b1, BYTE b2, BYTE b3, BYTE b4)
{
    return (DWORD(b1) << 24) | (DWORD(b2) << 16) | (DWORD(b3) << 8) | DWORD(b4);
}
// Packs a field's limits with the upper one in the high byte: 10 and 200 give 0xC80A. The
// arguments aren't checked or swapped, so the lower limit must come first. The largest result,
// 0xFFFF, fits an int, so no sign bit is spread into the LPARAM.
constexpr LPARAM MAKEIPRANGE(BYTE low, BYTE high)
{
    return LPARAM((WORD(high) << 8) | low);
}
constexpr BYTE FIRST_IPADDRESS(DWORD x)
{
    return BYTE(x >> 24);
}
// The BYTE cast drops the higher fields, so no mask is needed: 0x01020304 >> 16 is 0x0102, and the
// cast leaves 2. The other three extractors work the same way with their own shifts.
constexpr BYTE SECOND_IPADDRESS(DWORD x)
{
    return BYTE(x >> 16);
}
constexpr BYTE THIRD_IPADDRESS(DWORD x)
{
    return BYTE(x >> 8);
}
constexpr BYTE FOURTH_IPADDRESS(DWORD x)
{
    return BYTE(x);
}

// Hot key control.
constexpr UINT HKM_SETHOTKEY = WM_USER + 1;
constexpr UINT HKM_GETHOTKEY = WM_USER + 2;
constexpr UINT HKM_SETRULES = WM_USER + 3;
// Modifier bits kept in the high byte of the hot key value, with the virtual key in the low byte:
// Ctrl+A is 0x0241. RegisterHotKey orders its bits differently, Alt being 1 and Shift 4, so
// translate them before passing them on.
constexpr BYTE HOTKEYF_SHIFT = 0x01;
constexpr BYTE HOTKEYF_CONTROL = 0x02;
constexpr BYTE HOTKEYF_ALT = 0x04;
constexpr BYTE HOTKEYF_EXT = 0x08;
// Bits for HKM_SETRULES, each naming a whole combination and not a key. They don't match the
// HOTKEYF_ values: 0x0002 is Shift alone here but HOTKEYF_CONTROL there.
constexpr WPARAM HKCOMB_NONE = 0x0001;
constexpr WPARAM HKCOMB_S = 0x0002;
constexpr WPARAM HKCOMB_C = 0x0004;
constexpr WPARAM HKCOMB_A = 0x0008;

// Date and time: the date-time picker and the month calendar.
struct SYSTEMTIME {
    WORD wYear = 0;
    // Counts from 1 for January, while wDayOfWeek counts from 0 for Sunday. A default-made
    // SYSTEMTIME is all zeros, month 0 and day 0, which isn't a date, so fill it before handing it
    // to a control.
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};
typedef SYSTEMTIME* LPSYSTEMTIME;
// The local time of the machine.
void GetLocalTime(LPSYSTEMTIME time);
constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
constexpr DWORD DTS_UPDOWN = 0x0001;
constexpr DWORD DTS_SHOWNONE = 0x0002;
constexpr DWORD DTS_LONGDATEFORMAT = 0x0004;
// Contains DTS_UPDOWN (8 + 1), since a time is set with the arrows. Test (style & DTS_TIMEFORMAT)
// == DTS_TIMEFORMAT; a plain & is also non-zero for a date picker with arrows.
constexpr DWORD DTS_TIMEFORMAT = 0x0009;
constexpr DWORD DTS_APPCANPARSE = 0x0010;
constexpr DWORD DTS_RIGHTALIGN = 0x0020;
constexpr UINT DTM_FIRST = 0x1000;
constexpr UINT DTM_GETSYSTEMTIME = DTM_FIRST + 1;
constexpr UINT DTM_SETSYSTEMTIME = DTM_FIRST + 2;
constexpr UINT DTM_GETRANGE = DTM_FIRST + 3;
constexpr UINT DTM_SETRANGE = DTM_FIRST + 4;
constexpr UINT DTM_SETFORMAT = DTM_FIRST + 5;
constexpr UINT DTM_SETMCCOLOR = DTM_FIRST + 6;
constexpr UINT DTM_GETMONTHCAL = DTM_FIRST + 8;
constexpr WPARAM GDT_ERROR = WPARAM(-1);
// Success is 0, so the result can't be used as a yes or no. Compare it with GDT_VALID, and with
// GDT_ERROR at full width: cut to a DWORD in a 64-bit build, the error value no longer matches.
constexpr WPARAM GDT_VALID = 0;
constexpr WPARAM GDT_NONE = 1;
// In Win32 the range messages use an array of two SYSTEMTIMEs, minimum at index 0 and maximum at
// index 1. These bits say which elements count; the array needs both places even if one bit is
// set.
constexpr WPARAM GDTR_MIN = 0x0001;
constexpr WPARAM GDTR_MAX = 0x0002;
constexpr UINT DTN_FIRST = UINT(-740);
constexpr UINT DTN_CLOSEUP = DTN_FIRST - 13;
constexpr UINT DTN_DROPDOWN = DTN_FIRST - 14;
constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST - 19;
struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags = 0; // GDT_VALID or GDT_NONE
    SYSTEMTIME st;
};
typedef NMDATETIMECHANGE* LPNMDATETIMECHANGE;
constexpr DWORD MCS_DAYSTATE = 0x0001;
constexpr DWORD MCS_MULTISELECT = 0x0002;
constexpr DWORD MCS_WEEKNUMBERS = 0x0004;
constexpr DWORD MCS_NOTODAYCIRCLE = 0x0008;
constexpr DWORD MCS_NOTODAY = 0x0010;
constexpr UINT MCM_FIRST = 0x1000;
constexpr UINT MCM_GETCURSEL = MCM_FIRST + 1;
constexpr UINT MCM_SETCURSEL = MCM_FIRST + 2;
constexpr UINT MCM_GETMAXSELCOUNT = MCM_FIRST + 3;
constexpr UINT MCM_SETMAXSELCOUNT = MCM_FIRST + 4;
constexpr UINT MCM_GETSELRANGE = MCM_FIRST + 5;
constexpr UINT MCM_SETSELRANGE = MCM_FIRST + 6;
constexpr UINT MCM_GETMONTHRANGE = MCM_FIRST + 7;
constexpr UINT MCM_SETDAYSTATE = MCM_FIRST + 8;
constexpr UINT MCM_GETMINREQRECT = MCM_FIRST + 9;
constexpr UINT MCM_SETTODAY = MCM_FIRST + 12;
constexpr UINT MCM_GETTODAY = MCM_FIRST + 13;
constexpr UINT MCM_HITTEST = MCM_FIRST + 14;
constexpr UINT MCM_GETRANGE = MCM_FIRST + 17;
constexpr UINT MCM_SETRANGE = MCM_FIRST + 18;
constexpr UINT MCN_FIRST = UINT(-750);
// Counts upwards from its base, unlike most codes here: UINT(-749). This keeps it clear of the
// picker's codes, whose base of -740 lies close by and which use -753, -754 and -759.
constexpr UINT MCN_SELCHANGE = MCN_FIRST + 1;
constexpr UINT MCN_GETDAYSTATE = MCN_FIRST + 3;
constexpr UINT MCN_SELECT = MCN_FIRST + 4;
typedef DWORD MONTHDAYSTATE; // bit n-1: day n is bold
struct NMSELCHANGE {
    NMHDR nmhdr;
    SYSTEMTIME stSelStart;
    SYSTEMTIME stSelEnd;
};
typedef NMSELCHANGE* LPNMSELCHANGE;
struct NMDAYSTATE {
    NMHDR nmhdr;
    SYSTEMTIME stStart;
    // Number of months asked for, starting with the month of stStart. prgDayState must offer that
    // many entries, one per month; marking the 1st and the 15th gives 0x00004001.
    int cDayState = 0;
    MONTHDAYSTATE* prgDayState = nullptr;
};
typedef NMDAYSTATE* LPNMDAYSTATE;
struct MCHITTESTINFO {
    UINT cbSize = sizeof(MCHITTESTINFO);
    POINT pt;
    // Compare with the MCHT_ values as a whole. They share bits: both title buttons contain
    // 0x00010003, and bit 0 is also in MCHT_CALENDARDATE, so testing with & would take a button
    // for a date. The caller fills cbSize and pt; uHit and st are the answer.
    UINT uHit = 0;
    SYSTEMTIME st;
};
constexpr UINT MCHT_NOWHERE = 0x00000000;
constexpr UINT MCHT_CALENDARDATE = 0x00020001;
constexpr UINT MCHT_TITLEBTNNEXT = 0x01010003;
constexpr UINT MCHT_TITLEBTNPREV = 0x02010003;

// Image combo box (ComboBoxEx32): a drop-list combo box whose items carry images.
constexpr UINT CBEIF_TEXT = 0x00000001;
constexpr UINT CBEIF_IMAGE = 0x00000002;
constexpr UINT CBEIF_SELECTEDIMAGE = 0x00000004;
constexpr UINT CBEIF_OVERLAY = 0x00000008;
constexpr UINT CBEIF_INDENT = 0x00000010;
constexpr UINT CBEIF_LPARAM = 0x00000020;
struct COMBOBOXEXITEM {
    UINT mask = 0;
    // By the Win32 contract, -1 on insertion adds the item at the end.
    INT_PTR iItem = 0;
    LPSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = 0;
    int iSelectedImage = 0;
    int iOverlay = 0;
    int iIndent = 0;
    LPARAM lParam = 0;
};
typedef COMBOBOXEXITEM* PCOMBOBOXEXITEM;
constexpr UINT CBEM_INSERTITEM = WM_USER + 1;
constexpr UINT CBEM_SETIMAGELIST = WM_USER + 2;
constexpr UINT CBEM_GETIMAGELIST = WM_USER + 3;
constexpr UINT CBEM_GETITEM = WM_USER + 4;
constexpr UINT CBEM_SETITEM = WM_USER + 5;
// Not a WM_USER number but the ordinary combo box message, so a window procedure handling both
// sets must not list the two names as separate cases.
constexpr UINT CBEM_DELETEITEM = CB_DELETESTRING;
constexpr UINT CBEM_GETCOMBOCONTROL = WM_USER + 6;
constexpr UINT CBEM_GETEDITCONTROL = WM_USER + 7;

// Rich edit (class "RichEdit20A"), as far as the system uses it: text, per-range colour and
// weight, the event mask.
constexpr UINT EM_EXGETSEL = WM_USER + 52;
constexpr UINT EM_EXLIMITTEXT = WM_USER + 53;
constexpr UINT EM_EXSETSEL = WM_USER + 55;
constexpr UINT EM_GETCHARFORMAT = WM_USER + 58;
constexpr UINT EM_GETEVENTMASK = WM_USER + 59;
constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;
constexpr UINT EM_SETCHARFORMAT = WM_USER + 68;
constexpr UINT EM_SETEVENTMASK = WM_USER + 69;
constexpr UINT EM_GETTEXTRANGE = WM_USER + 75;
constexpr DWORD CFM_BOLD = 0x00000001;
constexpr DWORD CFM_ITALIC = 0x00000002;
constexpr DWORD CFM_UNDERLINE = 0x00000004;
constexpr DWORD CFM_PROTECTED = 0x00000010; // kept, not enforced: nothing answers EN_PROTECTED
constexpr DWORD CFM_COLOR = 0x40000000;
constexpr DWORD CFM_SIZE = 0x80000000;
constexpr DWORD CFM_FACE = 0x20000000;
// The CFE_ effects use the same bits as their CFM_ masks. dwMask says which effects are being set
// and dwEffects gives their values, so bold is removed with CFM_BOLD in the mask and no CFE_BOLD
// in the effects. With neither, the present weight stays.
constexpr DWORD CFE_BOLD = 0x0001;
constexpr DWORD CFE_ITALIC = 0x0002;
constexpr DWORD CFE_UNDERLINE = 0x0004;
constexpr DWORD CFE_PROTECTED = 0x0010;
// Shares its bit with CFM_COLOR. When it is set in dwEffects, the system text colour is used and
// crTextColor is ignored; clear it when setting a colour of your own.
constexpr DWORD CFE_AUTOCOLOR = 0x40000000;
constexpr WPARAM SCF_DEFAULT = 0x0000;
constexpr WPARAM SCF_SELECTION = 0x0001;
constexpr WPARAM SCF_ALL = 0x0004;
struct CHARFORMAT {
    UINT cbSize = sizeof(CHARFORMAT);
    DWORD dwMask = 0;
    DWORD dwEffects = 0;
    // A twip is a twentieth of a point, so 9 points are 180.
    LONG yHeight = 0; // twips
    LONG yOffset = 0;
    COLORREF crTextColor = 0;
    BYTE bCharSet = 0;
    BYTE bPitchAndFamily = 0;
    char szFaceName[32] = {};
};
typedef CHARFORMAT CHARFORMATA;
struct CHARRANGE {
    // Equal ends mean a caret without a selection. In Win32, 0 and -1 select the whole text, so
    // don't take cpMax - cpMin as a length before ruling out -1.
    LONG cpMin = 0;
    LONG cpMax = 0;
};
struct TEXTRANGE {
    CHARRANGE chrg;
    LPSTR lpstrText = nullptr; // room for cpMax - cpMin + 1 bytes
};
constexpr DWORD ENM_NONE = 0x00000000;
constexpr DWORD ENM_CHANGE = 0x00000001;
constexpr DWORD ENM_UPDATE = 0x00000002;
constexpr DWORD ENM_SCROLL = 0x00000004;
constexpr DWORD ENM_KEYEVENTS = 0x00010000;
constexpr DWORD ENM_MOUSEEVENTS = 0x00020000;
// Rich edit reports such events only when their bit is set with EM_SETEVENTMASK; without this one
// no EN_SELCHANGE arrives. The message replaces the whole mask, so read the old one with
// EM_GETEVENTMASK and add to it.
constexpr DWORD ENM_SELCHANGE = 0x00080000;
constexpr DWORD ENM_PROTECTED = 0x00200000;
constexpr DWORD ENM_LINK = 0x04000000;
constexpr UINT EN_SELCHANGE = 0x0702;
struct SELCHANGE {
    NMHDR nmhdr;
    CHARRANGE chrg;
    WORD seltyp = 0;
};

// Link control (class "SysLink"): text with <a href="..."> or <a id="..."> parts. A click or
// Enter on a link is reported as NM_CLICK or NM_RETURN with the link's id and URL; the
// control itself never opens anything.
constexpr UINT LIF_ITEMINDEX = 0x00000001;
constexpr UINT LIF_STATE = 0x00000002;
constexpr UINT LIF_ITEMID = 0x00000004;
constexpr UINT LIF_URL = 0x00000008;
constexpr UINT LIS_FOCUSED = 0x00000001;
constexpr UINT LIS_ENABLED = 0x00000002;
constexpr UINT LIS_VISITED = 0x00000004;
struct LITEM {
    UINT mask = 0;
    int iLink = 0;
    UINT state = 0;
    UINT stateMask = 0;
    // Id and URL are held in the record itself, with room for 47 and 2083 bytes plus the
    // terminator. A handler can read them without a separate buffer, but must copy what it wants
    // to keep after the notice. The record is over 2 KB, so pass it by pointer.
    char szID[48] = {};
    char szUrl[2084] = {};
};
struct NMLINK {
    NMHDR hdr;
    LITEM item;
};
typedef NMLINK* PNMLINK;
constexpr UINT LM_HITTEST = WM_USER + 0x300;
constexpr UINT LM_GETIDEALHEIGHT = WM_USER + 0x301;
constexpr UINT LM_SETITEM = WM_USER + 0x302;
constexpr UINT LM_GETITEM = WM_USER + 0x303;

// Status bar, rebar and tool bar: classes, messages and styles only. The layer has no such
// controls; a window of one of these classes answers the messages (the skin's bar painters
// ask them).
#define STATUSCLASSNAME "msctls_statusbar32"
#define REBARCLASSNAME "ReBarWindow32"
#define TOOLBARCLASSNAME "ToolbarWindow32"
constexpr DWORD SBARS_SIZEGRIP = 0x0100;
// Combined with the part number in the wParam of SB_SETTEXT: 0x1002 is owner-drawn part 2. Mask
// the low byte to get the part back.
constexpr WORD SBT_OWNERDRAW = 0x1000;
constexpr UINT SB_SETTEXTA = WM_USER + 1;
constexpr UINT SB_GETTEXTA = WM_USER + 2;
constexpr UINT SB_GETTEXTLENGTHA = WM_USER + 3;
constexpr UINT SB_SETPARTS = WM_USER + 4;
constexpr UINT SB_GETPARTS = WM_USER + 6;
constexpr UINT SB_GETRECT = WM_USER + 10;
constexpr UINT SB_SETICON = WM_USER + 15;
constexpr UINT SB_GETICON = WM_USER + 20;
// Tool bar: the button record and what a window of the class answers.
struct TBBUTTON {
    // The fields of this record have no initializers, unlike those of the item records above, so a
    // local TBBUTTON holds garbage until it is filled or written as TBBUTTON b = {}.
    int iBitmap;
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    // Fills the record up to 16 bytes (4 + 4 + 1 + 1 + 6), so that dwData starts on an 8-byte
    // boundary in a 64-bit build.
    BYTE bReserved[6];
    DWORD_PTR dwData;
    // In Win32 either an index into the bar's strings or a pointer to text, hence the
    // pointer-sized type. Tell the two apart before reading through it.
    INT_PTR iString;
};
typedef TBBUTTON* LPTBBUTTON;
// Differs from I_IMAGECALLBACK, which is -1: this one says there is no image, the other that the
// owner will be asked. A test for a negative index mixes them up.
constexpr int I_IMAGENONE = -2;
constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_PRESSED = 0x02;
// Set for a usable button, so a state of 0 means disabled, not normal.
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;
constexpr BYTE TBSTATE_INDETERMINATE = 0x10;
// Zero, so it can't be found with &; a plain button is one without the other style bits.
constexpr BYTE BTNS_BUTTON = 0x00;
constexpr BYTE BTNS_SEP = 0x01;
constexpr BYTE BTNS_CHECK = 0x02;
constexpr BYTE BTNS_DROPDOWN = 0x08;
constexpr BYTE BTNS_SHOWTEXT = 0x40;
constexpr BYTE BTNS_WHOLEDROPDOWN = 0x80;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
constexpr DWORD TBSTYLE_LIST = 0x1000;
constexpr DWORD TBSTYLE_EX_DRAWDDARROWS = 0x01;
constexpr DWORD TBSTYLE_EX_MIXEDBUTTONS = 0x08;
constexpr UINT TB_GETBUTTON = WM_USER + 23;
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
constexpr UINT TB_GETITEMRECT = WM_USER + 29;
constexpr UINT TB_GETBUTTONTEXTA = WM_USER + 45;
constexpr UINT TB_GETIMAGELIST = WM_USER + 49;
constexpr UINT TB_GETHOTIMAGELIST = WM_USER + 53;
constexpr UINT TB_GETDISABLEDIMAGELIST = WM_USER + 55;
constexpr UINT TB_HITTEST = WM_USER + 69;
constexpr UINT TB_GETEXTENDEDSTYLE = WM_USER + 85;
constexpr UINT TB_GETSTRINGA = WM_USER + 92;
#define SB_SETTEXT SB_SETTEXTA
#define SB_GETTEXT SB_GETTEXTA
#define SB_GETTEXTLENGTH SB_GETTEXTLENGTHA
