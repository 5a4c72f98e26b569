// XPath 1.0 over TinyXML: compiled key paths of the configuration store and of the other
// XML readers of the system. A path compiles once into an expression tree; evaluation
// selects nodes in document order. A text that cannot be parsed compiles to nothing and a
// failed evaluation selects nothing: configuration reads then fall back to their defaults.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TiXmlNode;

namespace xmlpath {

struct Expression; // the parsed tree (XmlPathAst.h)

class CXmlPath {
public:
    // Null when the text is not a valid XPath 1.0 expression.
    static std::shared_ptr<const CXmlPath> compile(std::string_view text);

    // First node of the selected node-set in document order, or null when the expression
    // selects nothing, selects attributes only, or does not give a node-set.
    TiXmlNode* selectFirst(const TiXmlNode* context) const;

    // Every selected element, text or other node, in document order.
    void selectAll(const TiXmlNode* context, std::vector<TiXmlNode*>& out) const;

    // The expression's value as a string (XPath string() of the result).
    std::string evaluateString(const TiXmlNode* context) const;

    const std::string& text() const { return m_text; }

    CXmlPath(std::string text, std::unique_ptr<Expression> root);
    ~CXmlPath();

private:
    std::string m_text;
    std::unique_ptr<Expression> m_root;
};

// Process-wide cache of compiled paths, keyed by the path text. Configuration reads call it
// on every access, so a hit takes only a shared lock. Unparseable texts are cached as null.
std::shared_ptr<const CXmlPath> compileCached(std::string_view text);

// Turns the cache off and on (the benchmark compares both); off means compile every time.
void setCacheEnabled(bool enabled);
bool cacheEnabled();
void clearCache();
size_t cacheSize();

// compileCached(path) then selectFirst(context); null for an empty path.
TiXmlNode* selectFirstNode(const TiXmlNode* context, std::string_view path);

} // namespace xmlpath
