// What the calculators need of their surroundings: which thread is the user-interface thread
// (fetches there never wait) and how quote wrappers are made (the data centre's by default).
#pragma once

#include <functional>
#include <memory>
#include <thread>

class IQuoteWrapper;

namespace formula {

// The thread of the plug-in's windows; set when the formula-change window is created.
void SetUiThread(std::thread::id id);
bool OnUiThread();
// Whether a user-interface thread was recorded.
bool UiThreadKnown();

// Quote wrappers of the calculators' data sources and of the quote cache. An empty factory
// goes back to IQuoteWrapper::create().
using QuoteWrapperFactory = std::function<std::shared_ptr<IQuoteWrapper>()>;
void SetQuoteWrapperFactory(QuoteWrapperFactory factory);
std::shared_ptr<IQuoteWrapper> MakeQuoteWrapper();

} // namespace formula

namespace formula {

// Installs the cross-period alignment of the formula language ("X.Y#WEEK", REFCR): bar times
// of the common library's K-line slicing, weeks keyed by their Monday.
void InstallKlineTimeConverter();

} // namespace formula
