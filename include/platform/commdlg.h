// Common dialogs drawn by the layer (PlatformDialogs): colour, font, file open and save. They
// run as modal dialogs; file dialogs hand back paths only and never start a program. Headless,
// the responder below answers (it may fill the shown dialog first); without one, or without a
// display, a common dialog answers FALSE at once with a log line.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/winctrl.h"

struct CHOOSECOLOR {
    DWORD lStructSize = sizeof(CHOOSECOLOR);
    HWND hwndOwner = nullptr;
    HWND hInstance = nullptr;
    COLORREF rgbResult = 0;
    COLORREF* lpCustColors = nullptr; // 16 colours
    DWORD Flags = 0;
    LPARAM lCustData = 0;
    void* lpfnHook = nullptr;
    LPCSTR lpTemplateName = nullptr;
};
typedef CHOOSECOLOR* LPCHOOSECOLOR;
constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
constexpr DWORD CC_ANYCOLOR = 0x00000100;
BOOL ChooseColor(LPCHOOSECOLOR choose);

struct CHOOSEFONT {
    DWORD lStructSize = sizeof(CHOOSEFONT);
    HWND hwndOwner = nullptr;
    HDC hDC = nullptr;
    LOGFONT* lpLogFont = nullptr;
    INT iPointSize = 0; // tenths of a point
    DWORD Flags = 0;
    COLORREF rgbColors = 0;
    LPARAM lCustData = 0;
    void* lpfnHook = nullptr;
    LPCSTR lpTemplateName = nullptr;
    HINSTANCE hInstance = nullptr;
    LPSTR lpszStyle = nullptr;
    WORD nFontType = 0;
    INT nSizeMin = 0;
    INT nSizeMax = 0;
};
typedef CHOOSEFONT* LPCHOOSEFONT;
constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_BOTH = 0x00000003;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_LIMITSIZE = 0x00002000;
constexpr DWORD CF_NOSCRIPTSEL = 0x00800000;
BOOL ChooseFont(LPCHOOSEFONT choose);

struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    LPCSTR lpstrFilter = nullptr; // "name\0pattern;pattern\0...\0\0"
    LPSTR lpstrCustomFilter = nullptr;
    DWORD nMaxCustFilter = 0;
    DWORD nFilterIndex = 1;    // 1-based
    LPSTR lpstrFile = nullptr; // in: initial name; out: path, or folder\0name\0name\0\0
    DWORD nMaxFile = 0;
    LPSTR lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    LPCSTR lpstrInitialDir = nullptr;
    LPCSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    LPCSTR lpstrDefExt = nullptr;
    LPARAM lCustData = 0;
    void* lpfnHook = nullptr;
    LPCSTR lpTemplateName = nullptr;
};
typedef OPENFILENAME* LPOPENFILENAME;
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
BOOL GetOpenFileName(LPOPENFILENAME open);
BOOL GetSaveFileName(LPOPENFILENAME save);
// 0 after success or a cancel; FNERR_BUFFERTOOSMALL when the chosen names did not fit.
DWORD CommDlgExtendedError();
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;

namespace platform {

// Headless answer of a common dialog: it is shown (so a test may fill or render it) and
// handed over with its kind ("color", "font", "open", "save"). The answer is IDOK or
// IDCANCEL, or 0 to run the dialog's own loop for input the responder has queued.
using CommonDialogResponder = std::function<int(HWND dialog, const std::string& kind)>;
CommonDialogResponder setCommonDialogResponder(CommonDialogResponder responder);

// Control ids of the drawn dialogs, for responders and tests.
namespace commondialog {
constexpr int kBasicColourFirst = 100;  // 48 basic colours, row by row
constexpr int kCustomColourFirst = 200; // 16 custom colours
constexpr int kRed = 300, kGreen = 301, kBlue = 302, kPreview = 310, kAddCustom = 320;
constexpr int kFaceList = 400, kStyleList = 401, kSizeCombo = 402, kSample = 403;
constexpr int kFolder = 500, kEntries = 501, kFileName = 502, kFileType = 503, kUp = 504;
// The OFN_ flags of a shown file dialog (0 for another window), for responders.
DWORD fileDialogFlags(HWND dialog);
// A shown file dialog's filters in the caller's order ("所有文件 (*.*)" when it gave none), and
// the one chosen (0-based). Choosing one lists the folder again.
struct FileTypeFilter {
    std::string name;                  // GBK
    std::vector<std::string> patterns; // "*.xls"
};
std::vector<FileTypeFilter> fileDialogFilters(HWND dialog);
int fileDialogFilterIndex(HWND dialog);
void chooseFileDialogFilter(HWND dialog, int index);
// The name a save dialog answers for a typed name: without an extension it gets the chosen
// filter's (its first pattern "*.ext"), else the caller's default extension, when the caller
// gave a default extension (even an empty one).
std::string fileDialogSavedName(HWND dialog, const std::string& name);
// A responder that asked before overwriting: the dialog asks no second time.
void fileDialogOverwriteAsked(HWND dialog);
// A file-name pattern ("*" and "?", Latin letters without case; "*.*" takes any name).
bool fileNameMatches(const std::string& pattern, const std::string& name);
} // namespace commondialog

} // namespace platform

// Printing without a printer: the print dialog answers a DC for A4 pages at 96 pixels per
// inch; StartDoc/StartPage/EndPage/EndDoc collect its pages and EndDoc writes them as a PDF file
// (DOCINFO's output path, else the dialog's file name). On screen a display backend may put
// its own print operation behind the same calls.
struct PRINTDLG {
    DWORD lStructSize = sizeof(PRINTDLG);
    HWND hwndOwner = nullptr;
    HANDLE hDevMode = nullptr;
    HANDLE hDevNames = nullptr;
    HDC hDC = nullptr; // PD_RETURNDC: the caller deletes it with DeleteDC after EndDoc
    DWORD Flags = 0;
    WORD nFromPage = 1;
    WORD nToPage = 1;
    WORD nMinPage = 1;
    WORD nMaxPage = 1;
    WORD nCopies = 1;
    HINSTANCE hInstance = nullptr;
    LPARAM lCustData = 0;
};
typedef PRINTDLG* LPPRINTDLG;
constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_PRINTSETUP = 0x00000040; // the print set-up (printer, paper, orientation)
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
BOOL PrintDlg(LPPRINTDLG print);
struct DOCINFO {
    int cbSize = sizeof(DOCINFO);
    LPCSTR lpszDocName = nullptr;
    LPCSTR lpszOutput = nullptr; // GBK path of the PDF file
    LPCSTR lpszDatatype = nullptr;
    DWORD fwType = 0;
};
int StartDoc(HDC dc, const DOCINFO* info); // a job id > 0, or <= 0
int EndDoc(HDC dc);
int StartPage(HDC dc);
int EndPage(HDC dc);
int AbortDoc(HDC dc);
namespace platform {
namespace commondialog {
constexpr int kPrinter = 600, kOutputFile = 601, kCopies = 602;
constexpr int kPaper = 603, kPortrait = 604, kLandscape = 605; // the print set-up's
} // namespace commondialog
// The paper the print set-up chose, for the printer DCs made after it: its name (GTK's and the
// print system's, "iso_a4"), caption, size in millimetres upright, and orientation.
struct PageSettings {
    std::string paper = "iso_a4";
    std::string caption = "A4"; // shown for a paper the set-up's own list does not hold
    double widthMm = 210, heightMm = 297;
    bool landscape = false;
};
PageSettings currentPageSettings();
// Kept for the jobs that follow (a size outside 0-10 m is refused with a log line).
void setPageSettings(const PageSettings& settings);
// The PDF file the print dialog will write to when DOCINFO names none (GBK path).
void setDefaultPrintOutput(const std::string& path);
// A finished print job: its pages as 32-bit 0x00RRGGBB rows of width x height pixels at 96
// pixels per inch, the document name, and the PDF file DOCINFO named (empty: none).
struct PrintedDocument {
    std::string name;
    std::string output;
    int width = 0, height = 0;
    PageSettings paper; // what the page is for (width and height follow it)
    std::vector<std::vector<uint32_t>> pages;
};
// Where EndDoc hands finished jobs when one is installed (a display backend's print
// operation); answers whether the job printed. Without one, EndDoc writes the PDF file itself.
using PrintSink = std::function<bool(const PrintedDocument& document)>;
PrintSink setPrintSink(PrintSink sink);
// Printer DCs alive (a deleted one's page is freed on the next print or this call).
int livePrinterPages();
} // namespace platform
