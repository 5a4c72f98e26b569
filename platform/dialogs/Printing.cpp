// The headless printer: the print dialog's DC is a memory DC holding an A4 page bitmap at 96
// pixels per inch; each EndPage keeps a copy of the page, EndDoc writes every page to a PDF
// file through cairo and clears the job.
#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "DialogState.h"
#include "platform/commdlg.h"
#include "platform/headless.h"
#include "platform/sys/FileSystem.h"

namespace platform {
namespace {

constexpr int kPageWidth = 794;   // 210 mm at 96 pixels per inch
constexpr int kPageHeight = 1123; // 297 mm

struct Job {
    HBITMAP page = nullptr;
    HGDIOBJ previous = nullptr;
    bool started = false;
    std::string output;
    std::string name;
    bool namedOutput = false; // DOCINFO named the file
    std::vector<std::vector<uint32_t>> pages;
};

std::mutex& jobLock()
{
    static std::mutex lock;
    return lock;
}
std::map<HDC, Job>& jobs()
{
    static std::map<HDC, Job> table;
    return table;
}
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

void clearPage(HDC dc)
{
    RECT page{0, 0, kPageWidth, kPageHeight};
    FillRect(dc, &page, HBRUSH(GetStockObject(WHITE_BRUSH)));
}

// Pages of printer DCs the caller has deleted are freed here (the DC let go of its bitmap).
void forgetDeletedPrinters()
{
    for (auto it = jobs().begin(); it != jobs().end();) {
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
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP page = CreateCompatibleBitmap(dc, kPageWidth, kPageHeight);
    Job job;
    job.page = page;
    job.previous = SelectObject(dc, page);
    clearPage(dc);
    job.output = defaultOutput();
    std::lock_guard guard(jobLock());
    forgetDeletedPrinters();
    jobs()[dc] = job;
    return dc;
}

INT_PTR CALLBACK printProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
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
            if (*path)
                defaultOutput() = path;
            BOOL ok = FALSE;
            UINT copies = GetDlgItemInt(dialog, commondialog::kCopies, &ok, FALSE);
            request->nCopies = WORD(ok && copies >= 1 && copies <= 999 ? copies : 1);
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

void setDefaultPrintOutput(const std::string& path)
{
    defaultOutput() = path;
}

PrintSink setPrintSink(PrintSink sink)
{
    std::lock_guard guard(jobLock());
    PrintSink previous = std::move(printSink());
    printSink() = std::move(sink);
    return previous;
}

} // namespace platform

using namespace platform;

BOOL PrintDlg(LPPRINTDLG print)
{
    if (!print)
        return FALSE;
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
    if (print->Flags & PD_RETURNDC)
        print->hDC = makePrinterDC();
    return TRUE;
}

int StartDoc(HDC dc, const DOCINFO* info)
{
    std::lock_guard guard(jobLock());
    auto found = jobs().find(dc);
    if (found == jobs().end() || found->second.started)
        return -1;
    found->second.started = true;
    found->second.pages.clear();
    found->second.name = info && info->lpszDocName ? info->lpszDocName : "";
    found->second.namedOutput = info && info->lpszOutput && *info->lpszOutput;
    if (found->second.namedOutput)
        found->second.output = info->lpszOutput;
    static int nextJob = 0;
    return ++nextJob;
}

int StartPage(HDC dc)
{
    {
        std::lock_guard guard(jobLock());
        auto found = jobs().find(dc);
        if (found == jobs().end() || !found->second.started)
            return 0;
    }
    clearPage(dc);
    return 1;
}

int EndPage(HDC dc)
{
    std::lock_guard guard(jobLock());
    auto found = jobs().find(dc);
    if (found == jobs().end() || !found->second.started)
        return 0;
    std::vector<uint32_t> pixels(size_t(kPageWidth) * kPageHeight);
    BITMAPINFO request{};
    request.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    request.bmiHeader.biWidth = kPageWidth;
    request.bmiHeader.biHeight = -kPageHeight;
    request.bmiHeader.biPlanes = 1;
    request.bmiHeader.biBitCount = 32;
    HDC scratch = CreateCompatibleDC(nullptr);
    SelectObject(dc, found->second.previous); // GetDIBits wants the bitmap unselected
    GetDIBits(scratch, found->second.page, 0, kPageHeight, pixels.data(), &request, 0);
    found->second.previous = SelectObject(dc, found->second.page);
    DeleteDC(scratch);
    found->second.pages.push_back(std::move(pixels));
    return 1;
}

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
        job.pages.swap(found->second.pages);
        found->second.started = false;
        sink = printSink();
    }
    if (sink) {
        PrintedDocument document;
        document.name = job.name;
        document.output = job.namedOutput ? job.output : std::string();
        document.width = kPageWidth;
        document.height = kPageHeight;
        document.pages = std::move(job.pages);
        return sink(document) ? 1 : 0;
    }
    std::string path = platform::sys::toFsPath(job.output).string();
    // Points: 72 per inch against our 96 pixels.
    cairo_surface_t* pdf =
        cairo_pdf_surface_create(path.c_str(), kPageWidth * 0.75, kPageHeight * 0.75);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        dialogs::logLine("printing: cannot write \"" + job.output + "\"");
        cairo_surface_destroy(pdf);
        return 0;
    }
    cairo_t* cr = cairo_create(pdf);
    for (auto& page : job.pages) {
        cairo_surface_t* image = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(page.data()), CAIRO_FORMAT_RGB24, kPageWidth,
            kPageHeight, kPageWidth * 4);
        cairo_save(cr);
        cairo_scale(cr, 0.75, 0.75);
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_show_page(cr);
        cairo_surface_destroy(image);
    }
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    bool ok = cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(pdf);
    return ok ? 1 : 0;
}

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
int livePrinterPages()
{
    std::lock_guard guard(jobLock());
    forgetDeletedPrinters();
    return int(jobs().size());
}
} // namespace platform
