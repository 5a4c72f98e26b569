// The headless printer: the print dialog's DC is a memory DC holding a page bitmap at 96
// pixels per inch, of the paper and orientation the print set-up chose (A4 upright unless
// changed); each EndPage keeps a copy of the page, EndDoc writes every page to a PDF file
// through cairo and clears the job.
#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "DialogState.h"
#include "platform/commdlg.h"
#include "platform/detail/drawbackend.h"
#include "platform/headless.h"
#include "platform/sys/FileSystem.h"

namespace platform {
namespace {

// The papers the print set-up offers: name (GTK's and the print system's), caption, size.
struct Paper {
    // Compared with PageSettings::paper to find the current choice, and stored there on OK.
    const char* name;
    const char* caption;
    // Upright sizes; landscape is kept apart in PageSettings and applied by pagePixels.
    double widthMm, heightMm;
};
// The set-up dialog adds these in order to an unsorted list, so an index in the list is also an
// index in this table.
constexpr Paper kPapers[] = {
    {"iso_a4", "A4 (210 x 297 毫米)", 210, 297},   {"iso_a3", "A3 (297 x 420 毫米)", 297, 420},
    {"iso_a5", "A5 (148 x 210 毫米)", 148, 210},   {"iso_b5", "B5 (176 x 250 毫米)", 176, 250},
    {"na_letter", "Letter (8.5 x 11 英寸)", 215.9, 279.4},
};

// Guards pageSettings(). It is not held together with jobLock(): makePrinterDC copies the settings
// before it locks the jobs.
std::mutex& settingsLock()
{
    static std::mutex lock;
    return lock;
}
PageSettings& pageSettings()
{
    static PageSettings settings;
    return settings;
}

constexpr int kPrinterDotsPerInch = 96;

// The page of a paper in the printer's dots (96 per inch), across and down.
void pagePixels(const PageSettings& settings, int& width, int& height)
{
    // A4 gives 210 * 96 / 25.4 = 793.7, so 794 across, and 1123 down; landscape swaps them. The
    // lower bound of 1 keeps a tiny paper from giving an empty bitmap.
    width = std::max(1, int(std::lround(settings.widthMm * kPrinterDotsPerInch / 25.4)));
    height = std::max(1, int(std::lround(settings.heightMm * kPrinterDotsPerInch / 25.4)));
    if (settings.landscape)
        std::swap(width, height);
}

// What is kept for one printer DC, across the documents printed on it. Copying a Job copies the
// bitmap handle and not the bitmap; the entry in jobs() is the one that answers for freeing it.
struct Job {
    HBITMAP page = nullptr;
    int width = 0, height = 0;
    PageSettings paper;
    // The bitmap the DC held before the page was selected; EndPage selects it for a moment to
    // release the page.
    HGDIOBJ previous = nullptr;
    // True between StartDoc and EndDoc or AbortDoc; pages are refused outside that span.
    bool started = false;
    std::string output;
    std::string name;
    bool namedOutput = false; // DOCINFO named the file
    // Finished pages in order, each width * height pixels of 32 bits, top row first.
    std::vector<std::vector<uint32_t>> pages;
};

// Guards the jobs() table, the sink and the job counter in StartDoc.
std::mutex& jobLock()
{
    static std::mutex lock;
    return lock;
}
// An entry stays after EndDoc, so the same DC can print again; it goes once the DC is found
// deleted.
std::map<HDC, Job>& jobs()
{
    static std::map<HDC, Job> table;
    return table;
}
// When set, it receives finished documents in place of the PDF writer.
PrintSink& printSink()
{
    static PrintSink sink;
    return sink;
}

std::string& defaultOutput()
{
    static std::string path = "print.pdf";
    return path;
}

// The DC keeps one bitmap for all its pages, so without this a page would show what was drawn on
// the one before.
void clearPage(HDC dc, const Job& job)
{
    RECT page{0, 0, job.width, job.height};
    FillRect(dc, &page, HBRUSH(GetStockObject(WHITE_BRUSH)));
}

// Pages of printer DCs the caller has deleted are freed here (the DC let go of its bitmap).
void forgetDeletedPrinters()
{
    // The caller must hold jobLock(). erase returns the next entry, which is why the iterator is
    // advanced in the other branch alone.
    for (auto it = jobs().begin(); it != jobs().end();) {
        // GetObjectType answers 0 for a handle that is no longer a GDI object, which is how a
        // deleted DC is noticed.
        if (GetObjectType(it->first) == 0) {
            DeleteObject(it->second.page);
            it = jobs().erase(it);
        } else {
            ++it;
        }
    }
}

HDC makePrinterDC()
{
    Job job;
    // Paper and size are fixed here; a later change in the print set-up affects printers made
    // after it, not this one.
    job.paper = currentPageSettings();
    pagePixels(job.paper, job.width, job.height);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP page = CreateCompatibleBitmap(dc, job.width, job.height);
    job.page = page;
    job.previous = SelectObject(dc, page);
    // The printer's own page and resolution (GetDeviceCaps), and the print colour rules.
    detail::setPrinterMetrics(dc, job.width, job.height, kPrinterDotsPerInch);
    detail::setDCPrinting(dc, true);
    clearPage(dc, job);
    // Also a copy: StartDoc may replace it with the file that DOCINFO names.
    job.output = defaultOutput();
    std::lock_guard guard(jobLock());
    // Making a new printer is one of the two moments when pages of deleted DCs are freed;
    // livePrinterPages is the other.
    forgetDeletedPrinters();
    jobs()[dc] = job;
    return dc;
}

INT_PTR CALLBACK printProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Still null during WM_INITDIALOG, so that case reads the PRINTDLG from lParam instead.
    auto* request = reinterpret_cast<PRINTDLG*>(GetWindowLongPtr(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtr(dialog, DWLP_USER, lParam);
        SendDlgItemMessage(dialog, commondialog::kPrinter, CB_ADDSTRING, 0,
                           LPARAM("Quorvin PDF 打印机"));
        SendDlgItemMessage(dialog, commondialog::kPrinter, CB_SETCURSEL, 0, 0);
        SetDlgItemText(dialog, commondialog::kOutputFile, defaultOutput().c_str());
        SetDlgItemInt(dialog, commondialog::kCopies, reinterpret_cast<PRINTDLG*>(lParam)->nCopies,
                      FALSE);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK && request) {
            char path[1024] = {};
            GetDlgItemText(dialog, commondialog::kOutputFile, path, sizeof path);
            // An emptied field keeps the former path. A path typed here becomes the default for
            // later printers too.
            if (*path)
                defaultOutput() = path;
            BOOL ok = FALSE;
            UINT copies = GetDlgItemInt(dialog, commondialog::kCopies, &ok, FALSE);
            // Text that is not a number, and counts outside 1 to 999, become 1: both 0 and 1000
            // give one copy.
            request->nCopies = WORD(ok && copies >= 1 && copies <= 999 ? copies : 1);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        // Leaves the request and the default path as they were.
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// The print set-up: the printer, the paper and its orientation; OK keeps them for the jobs
// that follow.
INT_PTR CALLBACK printSetupProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    namespace cd = commondialog;
    switch (message) {
    case WM_INITDIALOG: {
        SendDlgItemMessage(dialog, cd::kPrinter, CB_ADDSTRING, 0, LPARAM("Quorvin PDF 打印机"));
        SendDlgItemMessage(dialog, cd::kPrinter, CB_SETCURSEL, 0, 0);
        const PageSettings settings = currentPageSettings();
        // Stays -1 when the current paper matches no table entry.
        int chosen = -1;
        for (const Paper& paper : kPapers) {
            int at = int(SendDlgItemMessage(dialog, cd::kPaper, CB_ADDSTRING, 0, LPARAM(paper.caption)));
            if (settings.paper == paper.name)
                chosen = at;
        }
        // The extra entry comes after the table's five, at index 5, and shows the caption from the
        // settings.
        if (chosen < 0) // a paper GTK's set-up chose that the list does not hold
            chosen = int(SendDlgItemMessage(dialog, cd::kPaper, CB_ADDSTRING, 0,
                                            LPARAM(settings.caption.c_str())));
        SendDlgItemMessage(dialog, cd::kPaper, CB_SETCURSEL, WPARAM(chosen), 0);
        CheckRadioButton(dialog, cd::kPortrait, cd::kLandscape,
                         settings.landscape ? cd::kLandscape : cd::kPortrait);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // Starts from the current settings, so whatever the dialog does not change is carried
            // over.
            PageSettings settings = currentPageSettings();
            int chosen = int(SendDlgItemMessage(dialog, cd::kPaper, CB_GETCURSEL, 0, 0));
            // The extra entry for an unlisted paper, index 5, fails this test, so its name and
            // size are kept and just the orientation can change.
            if (chosen >= 0 && chosen < int(std::size(kPapers))) {
                const Paper& paper = kPapers[chosen];
                settings.paper = paper.name;
                settings.caption = paper.caption;
                settings.widthMm = paper.widthMm;
                settings.heightMm = paper.heightMm;
            }
            settings.landscape = IsDlgButtonChecked(dialog, cd::kLandscape) == BST_CHECKED;
            setPageSettings(settings);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

// Returns a copy, so the caller can use it without holding the lock.
PageSettings currentPageSettings()
{
    std::lock_guard guard(settingsLock());
    return pageSettings();
}

void setPageSettings(const PageSettings& settings)
{
    // Written as a negated "all in range" so that NaN is refused too, since comparisons with it
    // are false. A refused paper, say 210 x 0, is logged and the former settings stay.
    if (!(settings.widthMm > 0 && settings.heightMm > 0 && settings.widthMm < 10000 &&
          settings.heightMm < 10000)) {
        dialogs::logLine("printing: a paper of " + std::to_string(settings.widthMm) + " x " +
                         std::to_string(settings.heightMm) + " mm is not taken");
        return;
    }
    std::lock_guard guard(settingsLock());
    pageSettings() = settings;
}

// Reaches printers made afterwards; existing ones have their own copy of the path.
void setDefaultPrintOutput(const std::string& path)
{
    defaultOutput() = path;
}

// An empty sink brings back the PDF writer. The former sink is returned so that it can be
// restored.
PrintSink setPrintSink(PrintSink sink)
{
    std::lock_guard guard(jobLock());
    PrintSink previous = std::move(printSink());
    printSink() = std::move(sink);
    return previous;
}

} // namespace platform

using namespace platform;

// Shows the set-up or the print dialog, or with PD_RETURNDEFAULT no dialog at all. FALSE means a
// null request or a dialog that did not end with IDOK.
BOOL PrintDlg(LPPRINTDLG print)
{
    if (!print)
        return FALSE;
    // The set-up returns from inside this branch, so it gives no DC even when PD_RETURNDC is set
    // as well.
    if (print->Flags & PD_PRINTSETUP) {
        DialogTemplate shape;
        shape.caption = "打印设置";
        shape.cx = 236;
        shape.cy = 128;
        shape.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        shape.items = {
            {IDC_STATIC, WC_BUTTON, "打印机", 7, 4, 222, 28, BS_GROUPBOX, 0},
            {IDC_STATIC, WC_STATIC, "名称(&N):", 14, 16, 40, 9, SS_LEFT, 0},
            {commondialog::kPrinter, WC_COMBOBOX, "", 56, 14, 166, 60, CBS_DROPDOWNLIST | WS_TABSTOP, 0},
            {IDC_STATIC, WC_BUTTON, "纸张", 7, 36, 130, 66, BS_GROUPBOX, 0},
            {IDC_STATIC, WC_STATIC, "大小(&Z):", 14, 50, 40, 9, SS_LEFT, 0},
            {commondialog::kPaper, WC_COMBOBOX, "", 14, 62, 116, 80, CBS_DROPDOWNLIST | WS_TABSTOP, 0},
            {IDC_STATIC, WC_BUTTON, "方向", 143, 36, 86, 66, BS_GROUPBOX, 0},
            {commondialog::kPortrait, WC_BUTTON, "纵向(&O)", 152, 52, 70, 12,
             BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0},
            {commondialog::kLandscape, WC_BUTTON, "横向(&A)", 152, 72, 70, 12, BS_AUTORADIOBUTTON, 0},
            {IDOK, WC_BUTTON, "确定", 123, 108, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0},
            {IDCANCEL, WC_BUTTON, "取消", 179, 108, 50, 14, WS_TABSTOP, 0},
        };
        // The common dialogs' responder answers this one too (kind "printsetup"): on screen
        // GTK's page set-up stands in for it.
        return dialogs::runCommonDialog(shape, print->hwndOwner, printSetupProcedure, LPARAM(print),
                                        "printsetup") == IDOK;
    }
    if (!(print->Flags & PD_RETURNDEFAULT)) {
        DialogTemplate shape;
        shape.caption = "打印";
        shape.cx = 220;
        shape.cy = 92;
        shape.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
        shape.items = {
            {IDC_STATIC, WC_STATIC, "打印机(&P):", 7, 9, 50, 9, SS_LEFT, 0},
            {commondialog::kPrinter, WC_COMBOBOX, "", 60, 7, 153, 60, CBS_DROPDOWNLIST | WS_TABSTOP,
             0},
            {IDC_STATIC, WC_STATIC, "输出文件(&F):", 7, 27, 50, 9, SS_LEFT, 0},
            {commondialog::kOutputFile, WC_EDIT, "", 60, 25, 153, 12,
             WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
            {IDC_STATIC, WC_STATIC, "份数(&C):", 7, 45, 50, 9, SS_LEFT, 0},
            {commondialog::kCopies, WC_EDIT, "", 60, 43, 30, 12, WS_BORDER | WS_TABSTOP | ES_NUMBER,
             0},
            {IDOK, WC_BUTTON, "打印", 107, 71, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
            {IDCANCEL, WC_BUTTON, "取消", 163, 71, 50, 14, WS_TABSTOP, 0},
        };
        // The common dialogs' responder answers this one too (kind "print").
        if (dialogs::runCommonDialog(shape, print->hwndOwner, printProcedure, LPARAM(print),
                                     "print") != IDOK)
            return FALSE;
    }
    // The DC is made after the dialog has ended, so it picks up an output path typed there. The
    // caller deletes it; its page bitmap is freed later by forgetDeletedPrinters.
    if (print->Flags & PD_RETURNDC)
        print->hDC = makePrinterDC();
    return TRUE;
}

// Opens a document on a DC that came from PrintDlg. An unknown DC, or one with a document still
// open, gives -1.
int StartDoc(HDC dc, const DOCINFO* info)
{
    std::lock_guard guard(jobLock());
    auto found = jobs().find(dc);
    if (found == jobs().end() || found->second.started)
        return -1;
    found->second.started = true;
    found->second.pages.clear();
    found->second.name = info && info->lpszDocName ? info->lpszDocName : "";
    // A null or empty output name counts as not named, and the path already in the job is used.
    found->second.namedOutput = info && info->lpszOutput && *info->lpszOutput;
    if (found->second.namedOutput)
        found->second.output = info->lpszOutput;
    // One counter for all printers, so ids run 1, 2, 3 whatever the DC; it is changed under
    // jobLock().
    static int nextJob = 0;
    return ++nextJob;
}

// Wipes the page to white for new drawing. It gives 0 unless StartDoc has opened a document on
// this DC.
int StartPage(HDC dc)
{
    Job job;
    {
        std::lock_guard guard(jobLock());
        auto found = jobs().find(dc);
        if (found == jobs().end() || !found->second.started)
            return 0;
        // Copied so that the fill below runs without the lock.
        job = found->second;
    }
    clearPage(dc, job);
    return 1;
}

int EndPage(HDC dc)
{
    std::lock_guard guard(jobLock());
    auto found = jobs().find(dc);
    if (found == jobs().end() || !found->second.started)
        return 0;
    const int width = found->second.width, height = found->second.height;
    // Widened to size_t before multiplying, so the product is not computed in int.
    std::vector<uint32_t> pixels(size_t(width) * height);
    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    request.bmiHeader.biWidth = width;
    // A negative height asks for rows from the top down, the order in which the cairo image in
    // EndDoc reads them.
    request.bmiHeader.biHeight = -height;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    HDC scratch = CreateCompatibleDC(nullptr);
    SelectObject(dc, found->second.previous); // GetDIBits wants the bitmap unselected
    GetDIBits(scratch, found->second.page, 0, UINT(height), pixels.data(), &request, 0);
    // Selected again so that the next page is drawn into the same bitmap. Its contents stay until
    // StartPage clears them.
    found->second.previous = SelectObject(dc, found->second.page);
    DeleteDC(scratch);
    found->second.pages.push_back(std::move(pixels));
    return 1;
}

// Closes the document and delivers its pages, to the sink if there is one and otherwise to a PDF.
// Returns 1 on success and 0 when no document was open or delivery failed.
int EndDoc(HDC dc)
{
    Job job;
    PrintSink sink;
    {
        std::lock_guard guard(jobLock());
        auto found = jobs().find(dc);
        if (found == jobs().end() || !found->second.started)
            return 0;
        job.output = found->second.output;
        job.name = found->second.name;
        job.namedOutput = found->second.namedOutput;
        job.width = found->second.width;
        job.height = found->second.height;
        job.paper = found->second.paper;
        // The swap takes the pages without copying and leaves the entry empty. With started
        // cleared, the DC is ready for another StartDoc, and a second EndDoc answers 0.
        job.pages.swap(found->second.pages);
        found->second.started = false;
        // Sink and pages are taken out under the lock and used after it, so a sink may call the
        // printing functions itself and slow writing does not hold up other printers.
        sink = printSink();
    }
    if (sink) {
        PrintedDocument document;
        document.name = job.name;
        // Left empty unless DOCINFO named a file, so the sink can tell a requested path from the
        // default.
        document.output = job.namedOutput ? job.output : std::string();
        document.width = job.width;
        document.height = job.height;
        document.paper = job.paper;
        document.pages = std::move(job.pages);
        return sink(document) ? 1 : 0;
    }
    std::string path = platform::sys::toFsPath(job.output).string();
    // Points: 72 per inch against our 96 pixels.
    cairo_surface_t* pdf =
        cairo_pdf_surface_create(path.c_str(), job.width * 0.75, job.height * 0.75);
    // cairo reports failure through the status of the surface and not by a null pointer, so the
    // failed surface is still destroyed.
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        dialogs::logLine("printing: cannot write \"" + job.output + "\"");
        cairo_surface_destroy(pdf);
        return 0;
    }
    cairo_t* cr = cairo_create(pdf);
    for (auto& page : job.pages) {
        // The image borrows the page's memory and does not copy it, so the vector must outlive it.
        // RGB24 takes 4 bytes a pixel and ignores the top one, which gives the stride of width *
        // 4.
        cairo_surface_t* image = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(page.data()), CAIRO_FORMAT_RGB24, job.width,
            job.height, job.width * 4);
        cairo_save(cr);
        // Brings 96 pixels to 72 points: an A4 page 794 pixels wide covers 595.5 points, the width
        // given to the surface.
        cairo_scale(cr, 0.75, 0.75);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        // Emits the page and starts a fresh one; without it the pages would be painted over each
        // other.
        cairo_show_page(cr);
        cairo_surface_destroy(image);
    }
    cairo_destroy(cr);
    // Finishing writes out what is pending, so the status read next covers errors of the last
    // writes as well. It must come before the destroy, after which the surface cannot be asked.
    cairo_surface_finish(pdf);
    bool ok = cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(pdf);
    return ok ? 1 : 0;
}

// Drops the pages collected so far without writing or passing them on. The DC stays usable for a
// new StartDoc. A known DC gives 1 even when no document was open.
int AbortDoc(HDC dc)
{
    std::lock_guard guard(jobLock());
    auto found = jobs().find(dc);
    if (found == jobs().end())
        return 0;
    found->second.pages.clear();
    found->second.started = false;
    return 1;
}

namespace platform {
// Counts the printer DCs that still hold a page bitmap. It first frees those of deleted DCs, so
// calling it also cleans up.
int livePrinterPages()
{
    std::lock_guard guard(jobLock());
    forgetDeletedPrinters();
    return int(jobs().size());
}
} // namespace platform
