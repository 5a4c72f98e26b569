// The page layout documents: where page layouts come from (install document over the language
// library's built-in one), how a path is found, how a page document is made from a page element
// (templates included), and the small readers of attribute values.
#pragma once

#include <string>

#include "common/CodeID.h"
#include "platform/wintypes.h"

class TiXmlDocument;
class TiXmlElement;

namespace holder::pagelayout {

// Clears both documents, then loads the built-in one (language resource 3154, or the edition's
// resource) and the install document "public/layout/diagram/DiagramLayout.xml" when it exists.
void LoadPageLayouts();
// The same from texts (an empty install text means no install document); for tests.
void LoadPageLayoutTexts(const std::string& builtinText, const std::string& installText);
void ClearPageLayouts();
bool PageLayoutsLoaded();

// The language resource and the install file name of an edition (4 to 9 have their own).
unsigned BuiltinResourceId(int edition);
std::string InstallFileName(int edition);

// The element the whole path reaches in the install document, else in the built-in one; a
// path is never completed from the other document. Null when neither holds it.
const TiXmlElement* FindLayoutElement(const std::string& path);
// A fresh page document ("root" with a copy of the page body); 1 on success, 0 when the path
// or a template it names is missing (or templates name each other in a ring).
int LoadLayoutDocument(const std::string& path, TiXmlDocument& document);
// The page group path of a page name for a security (first segment always "default").
std::string BuildLayoutPath(const std::string& name, const common::CodeID& code);

// Leading decimal text: blanks skipped, reading stops at the first character that is not part
// of the number; empty or missing reads 0.
double ReadNumber(const char* text);
int ReadInt(const char* text);
// Tab strip style of "tab_bar_pos" and "tab_bar_style": position code 1 to 4 plus the size
// style; 0 for an empty or unknown position. "compact" counts only for region strips.
DWORD ReadTabStyle(const char* position, const char* style, bool regionStrip);
// Captions and the four title parameters are converted to Big5 on a Traditional system.
std::string ConvertCaption(const std::string& text);

// The one-diagram page document of the single view.
std::string SingleDiagramTemplate(const std::string& caption, const std::string& moduleId,
                                  const std::string& diagram);

} // namespace holder::pagelayout
