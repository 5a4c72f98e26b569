/*
 * Keeps one IWebView pointer, atomically set and read, without owning the object.
 */
#include "platform/webview.h"

#include <atomic>

namespace {
std::atomic<platform::IWebView*> installed{nullptr};
}

void platform::setWebView(IWebView* view) { installed.store(view); }
platform::IWebView* platform::webView() { return installed.load(); }
