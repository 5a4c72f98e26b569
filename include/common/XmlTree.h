// XmlTree: the document tree every XML of the client is read into and written from.
//
// The classes keep the TinyXML 1 names and calls the code was written against (TiXmlDocument,
// TiXmlElement, TiXmlNode, TiXmlAttribute, TiXmlText, TiXmlDeclaration, TiXmlComment,
// TiXmlUnknown, TiXmlHandle, TiXmlPrinter, TiXmlVisitor). Text is parsed by pugixml, a maintained
// parser that is fuzzed upstream, and the parsed tree is copied into these nodes: parsing never
// reads outside the text it is given, whatever the bytes. Text is kept byte for byte (GBK stays
// GBK); only the five predefined entities and character references are replaced. As with
// TinyXML's default, element text is condensed: leading and trailing white space dropped, runs of
// white space inside made one space, text of only white space not kept.
#pragma once

#include <cstdio>
#include <iosfwd>
#include <string>
#include <utility>

class TiXmlDocument;
class TiXmlElement;
class TiXmlComment;
class TiXmlUnknown;
class TiXmlAttribute;
class TiXmlText;
class TiXmlDeclaration;
class TiXmlParsingData;

// Walks a tree: Accept() calls these in document order; a false return stops the walk.
class TiXmlVisitor {
public:
    virtual ~TiXmlVisitor() = default;
    virtual bool VisitEnter(const TiXmlDocument&) { return true; }
    virtual bool VisitExit(const TiXmlDocument&) { return true; }
    virtual bool VisitEnter(const TiXmlElement&, const TiXmlAttribute*) { return true; }
    virtual bool VisitExit(const TiXmlElement&) { return true; }
    virtual bool Visit(const TiXmlDeclaration&) { return true; }
    virtual bool Visit(const TiXmlText&) { return true; }
    virtual bool Visit(const TiXmlComment&) { return true; }
    virtual bool Visit(const TiXmlUnknown&) { return true; }
};

// Results of the attribute queries.
enum { TIXML_SUCCESS, TIXML_NO_ATTRIBUTE, TIXML_WRONG_TYPE };

// Kept for the callers that name one; bytes are never converted, whichever is given.
enum TiXmlEncoding { TIXML_ENCODING_UNKNOWN, TIXML_ENCODING_UTF8, TIXML_ENCODING_LEGACY };
const TiXmlEncoding TIXML_DEFAULT_ENCODING = TIXML_ENCODING_UNKNOWN;

class TiXmlBase {
public:
    TiXmlBase() = default;
    virtual ~TiXmlBase() = default;
    TiXmlBase(const TiXmlBase&) = delete;
    TiXmlBase& operator=(const TiXmlBase&) = delete;

    virtual void Print(FILE* file, int depth) const = 0;

    // Off keeps element text exactly as written (white space included).
    static void SetCondenseWhiteSpace(bool condense);
    static bool IsWhiteSpaceCondensed();

    // Where the node starts in the parsed text, 1-based (0 for a node not parsed).
    int Row() const { return m_row; }
    int Column() const { return m_column; }

    void SetUserData(void* user) { m_userData = user; }
    void* GetUserData() { return m_userData; }
    const void* GetUserData() const { return m_userData; }

    // Escapes & < > " ' and control characters for the XML text form.
    static void EncodeString(const std::string& text, std::string* out);

    enum {
        TIXML_NO_ERROR = 0,
        TIXML_ERROR,
        TIXML_ERROR_OPENING_FILE,
        TIXML_ERROR_PARSING_ELEMENT,
        TIXML_ERROR_FAILED_TO_READ_ELEMENT_NAME,
        TIXML_ERROR_READING_ELEMENT_VALUE,
        TIXML_ERROR_READING_ATTRIBUTES,
        TIXML_ERROR_PARSING_EMPTY,
        TIXML_ERROR_READING_END_TAG,
        TIXML_ERROR_PARSING_UNKNOWN,
        TIXML_ERROR_PARSING_COMMENT,
        TIXML_ERROR_PARSING_DECLARATION,
        TIXML_ERROR_DOCUMENT_EMPTY,
        TIXML_ERROR_EMBEDDED_NULL,
        TIXML_ERROR_PARSING_CDATA,
        TIXML_ERROR_DOCUMENT_TOP_ONLY,
        TIXML_ERROR_STRING_COUNT
    };

protected:
    friend class TiXmlTreeBuilder;
    int m_row = 0;
    int m_column = 0;
    void* m_userData = nullptr;
};

class TiXmlNode : public TiXmlBase {
public:
    enum NodeType {
        TINYXML_DOCUMENT,
        TINYXML_ELEMENT,
        TINYXML_COMMENT,
        TINYXML_UNKNOWN,
        TINYXML_TEXT,
        TINYXML_DECLARATION,
        TINYXML_TYPECOUNT
    };

    ~TiXmlNode() override;

    // The element name, the text, the comment, or the document's file name.
    const char* Value() const { return m_value.c_str(); }
    const std::string& ValueStr() const { return m_value; }
    const std::string& ValueTStr() const { return m_value; }
    void SetValue(const char* value) { m_value = value ? value : ""; }
    void SetValue(const std::string& value) { m_value = value; }

    // Deletes every child.
    void Clear();

    TiXmlNode* Parent() { return m_parent; }
    const TiXmlNode* Parent() const { return m_parent; }

    const TiXmlNode* FirstChild() const { return m_firstChild; }
    TiXmlNode* FirstChild() { return m_firstChild; }
    const TiXmlNode* FirstChild(const char* value) const;
    TiXmlNode* FirstChild(const char* value) { return mut(std::as_const(*this).FirstChild(value)); }
    const TiXmlNode* FirstChild(const std::string& value) const { return FirstChild(value.c_str()); }
    TiXmlNode* FirstChild(const std::string& value) { return FirstChild(value.c_str()); }
    const TiXmlNode* LastChild() const { return m_lastChild; }
    TiXmlNode* LastChild() { return m_lastChild; }
    const TiXmlNode* LastChild(const char* value) const;
    TiXmlNode* LastChild(const char* value) { return mut(std::as_const(*this).LastChild(value)); }
    const TiXmlNode* LastChild(const std::string& value) const { return LastChild(value.c_str()); }
    TiXmlNode* LastChild(const std::string& value) { return LastChild(value.c_str()); }

    // The child after previous (the first for null).
    const TiXmlNode* IterateChildren(const TiXmlNode* previous) const;
    TiXmlNode* IterateChildren(const TiXmlNode* previous)
    {
        return mut(std::as_const(*this).IterateChildren(previous));
    }
    const TiXmlNode* IterateChildren(const char* value, const TiXmlNode* previous) const;
    TiXmlNode* IterateChildren(const char* value, const TiXmlNode* previous)
    {
        return mut(std::as_const(*this).IterateChildren(value, previous));
    }
    const TiXmlNode* IterateChildren(const std::string& value, const TiXmlNode* previous) const
    {
        return IterateChildren(value.c_str(), previous);
    }
    TiXmlNode* IterateChildren(const std::string& value, const TiXmlNode* previous)
    {
        return IterateChildren(value.c_str(), previous);
    }

    // A copy of addThis appended; null when a document would be put inside a node.
    TiXmlNode* InsertEndChild(const TiXmlNode& addThis);
    // Takes ownership of addThis and appends it (deleted and null for a document).
    TiXmlNode* LinkEndChild(TiXmlNode* addThis);
    TiXmlNode* InsertBeforeChild(TiXmlNode* beforeThis, const TiXmlNode& addThis);
    TiXmlNode* InsertAfterChild(TiXmlNode* afterThis, const TiXmlNode& addThis);
    // Replaces (and deletes) replaceThis with a copy of withThis.
    TiXmlNode* ReplaceChild(TiXmlNode* replaceThis, const TiXmlNode& withThis);
    // Deletes a child of this node; false when it is not one.
    bool RemoveChild(TiXmlNode* removeThis);

    const TiXmlNode* PreviousSibling() const { return m_prev; }
    TiXmlNode* PreviousSibling() { return m_prev; }
    const TiXmlNode* PreviousSibling(const char* value) const;
    TiXmlNode* PreviousSibling(const char* value)
    {
        return mut(std::as_const(*this).PreviousSibling(value));
    }
    const TiXmlNode* PreviousSibling(const std::string& value) const
    {
        return PreviousSibling(value.c_str());
    }
    TiXmlNode* PreviousSibling(const std::string& value) { return PreviousSibling(value.c_str()); }
    const TiXmlNode* NextSibling() const { return m_next; }
    TiXmlNode* NextSibling() { return m_next; }
    const TiXmlNode* NextSibling(const char* value) const;
    TiXmlNode* NextSibling(const char* value) { return mut(std::as_const(*this).NextSibling(value)); }
    const TiXmlNode* NextSibling(const std::string& value) const { return NextSibling(value.c_str()); }
    TiXmlNode* NextSibling(const std::string& value) { return NextSibling(value.c_str()); }

    const TiXmlElement* NextSiblingElement() const;
    TiXmlElement* NextSiblingElement() { return mutE(std::as_const(*this).NextSiblingElement()); }
    const TiXmlElement* NextSiblingElement(const char* value) const;
    TiXmlElement* NextSiblingElement(const char* value)
    {
        return mutE(std::as_const(*this).NextSiblingElement(value));
    }
    const TiXmlElement* NextSiblingElement(const std::string& value) const
    {
        return NextSiblingElement(value.c_str());
    }
    TiXmlElement* NextSiblingElement(const std::string& value)
    {
        return NextSiblingElement(value.c_str());
    }
    const TiXmlElement* FirstChildElement() const;
    TiXmlElement* FirstChildElement() { return mutE(std::as_const(*this).FirstChildElement()); }
    const TiXmlElement* FirstChildElement(const char* value) const;
    TiXmlElement* FirstChildElement(const char* value)
    {
        return mutE(std::as_const(*this).FirstChildElement(value));
    }
    const TiXmlElement* FirstChildElement(const std::string& value) const
    {
        return FirstChildElement(value.c_str());
    }
    TiXmlElement* FirstChildElement(const std::string& value)
    {
        return FirstChildElement(value.c_str());
    }

    int Type() const { return m_type; }
    const TiXmlDocument* GetDocument() const;
    TiXmlDocument* GetDocument() { return const_cast<TiXmlDocument*>(std::as_const(*this).GetDocument()); }
    bool NoChildren() const { return !m_firstChild; }

    virtual const TiXmlDocument* ToDocument() const { return nullptr; }
    virtual const TiXmlElement* ToElement() const { return nullptr; }
    virtual const TiXmlComment* ToComment() const { return nullptr; }
    virtual const TiXmlUnknown* ToUnknown() const { return nullptr; }
    virtual const TiXmlText* ToText() const { return nullptr; }
    virtual const TiXmlDeclaration* ToDeclaration() const { return nullptr; }
    virtual TiXmlDocument* ToDocument() { return nullptr; }
    virtual TiXmlElement* ToElement() { return nullptr; }
    virtual TiXmlComment* ToComment() { return nullptr; }
    virtual TiXmlUnknown* ToUnknown() { return nullptr; }
    virtual TiXmlText* ToText() { return nullptr; }
    virtual TiXmlDeclaration* ToDeclaration() { return nullptr; }

    // A deep copy (null for a document).
    virtual TiXmlNode* Clone() const = 0;
    virtual bool Accept(TiXmlVisitor* visitor) const = 0;

protected:
    explicit TiXmlNode(NodeType type) : m_type(type) {}
    void CopyTo(TiXmlNode* target) const;
    bool AcceptChildren(TiXmlVisitor* visitor) const;

    friend class TiXmlTreeBuilder;
    friend class TiXmlDocument;
    TiXmlNode* m_parent = nullptr;
    TiXmlNode* m_firstChild = nullptr;
    TiXmlNode* m_lastChild = nullptr;
    TiXmlNode* m_prev = nullptr;
    TiXmlNode* m_next = nullptr;
    NodeType m_type;
    std::string m_value;

private:
    static TiXmlNode* mut(const TiXmlNode* node) { return const_cast<TiXmlNode*>(node); }
    static TiXmlElement* mutE(const TiXmlElement* node) { return const_cast<TiXmlElement*>(node); }
};

// The tree as indented text (TiXmlPrinter's form).
std::ostream& operator<<(std::ostream& out, const TiXmlNode& node);
std::string& operator<<(std::string& out, const TiXmlNode& node);

class TiXmlAttribute : public TiXmlBase {
public:
    TiXmlAttribute() = default;
    TiXmlAttribute(const std::string& name, const std::string& value) : m_name(name), m_value(value) {}
    TiXmlAttribute(const char* name, const char* value)
        : m_name(name ? name : ""), m_value(value ? value : "")
    {
    }

    const char* Name() const { return m_name.c_str(); }
    const char* Value() const { return m_value.c_str(); }
    const std::string& ValueStr() const { return m_value; }
    const std::string& NameTStr() const { return m_name; }
    int IntValue() const;
    double DoubleValue() const;
    int QueryIntValue(int* value) const;
    int QueryDoubleValue(double* value) const;

    void SetName(const char* name) { m_name = name ? name : ""; }
    void SetValue(const char* value) { m_value = value ? value : ""; }
    void SetName(const std::string& name) { m_name = name; }
    void SetValue(const std::string& value) { m_value = value; }
    void SetIntValue(int value);
    void SetDoubleValue(double value);

    const TiXmlAttribute* Next() const { return m_next; }
    TiXmlAttribute* Next() { return m_next; }
    const TiXmlAttribute* Previous() const { return m_prev; }
    TiXmlAttribute* Previous() { return m_prev; }

    // name="value" (single quotes when the value holds a double quote).
    void Print(FILE* file, int depth) const override;
    void Print(FILE* file, int depth, std::string* out) const;

private:
    friend class TiXmlElement;
    std::string m_name;
    std::string m_value;
    TiXmlAttribute* m_prev = nullptr;
    TiXmlAttribute* m_next = nullptr;
};

class TiXmlElement : public TiXmlNode {
public:
    explicit TiXmlElement(const char* value);
    explicit TiXmlElement(const std::string& value);
    TiXmlElement(const TiXmlElement& other);
    TiXmlElement& operator=(const TiXmlElement& other);
    ~TiXmlElement() override;

    // The attribute's text, null when absent; the int/double forms also read it as a number.
    const char* Attribute(const char* name) const;
    const char* Attribute(const char* name, int* i) const;
    const char* Attribute(const char* name, double* d) const;
    const std::string* Attribute(const std::string& name) const;
    const std::string* Attribute(const std::string& name, int* i) const;
    const std::string* Attribute(const std::string& name, double* d) const;

    int QueryIntAttribute(const char* name, int* value) const;
    int QueryUnsignedAttribute(const char* name, unsigned* value) const;
    int QueryBoolAttribute(const char* name, bool* value) const;
    int QueryDoubleAttribute(const char* name, double* value) const;
    int QueryFloatAttribute(const char* name, float* value) const;
    int QueryStringAttribute(const char* name, std::string* value) const;
    int QueryIntAttribute(const std::string& name, int* value) const
    {
        return QueryIntAttribute(name.c_str(), value);
    }
    int QueryDoubleAttribute(const std::string& name, double* value) const
    {
        return QueryDoubleAttribute(name.c_str(), value);
    }

    void SetAttribute(const char* name, const char* value);
    void SetAttribute(const std::string& name, const std::string& value);
    void SetAttribute(const std::string& name, int value);
    void SetAttribute(const char* name, int value);
    void SetDoubleAttribute(const std::string& name, double value);
    void SetDoubleAttribute(const char* name, double value);
    void RemoveAttribute(const char* name);
    void RemoveAttribute(const std::string& name) { RemoveAttribute(name.c_str()); }

    const TiXmlAttribute* FirstAttribute() const { return m_firstAttribute; }
    TiXmlAttribute* FirstAttribute() { return m_firstAttribute; }
    const TiXmlAttribute* LastAttribute() const { return m_lastAttribute; }
    TiXmlAttribute* LastAttribute() { return m_lastAttribute; }

    // The text of the first child when that child is text, else null.
    const char* GetText() const;

    TiXmlNode* Clone() const override;
    void Print(FILE* file, int depth) const override;
    const TiXmlElement* ToElement() const override { return this; }
    TiXmlElement* ToElement() override { return this; }
    bool Accept(TiXmlVisitor* visitor) const override;

private:
    friend class TiXmlTreeBuilder;
    TiXmlAttribute* findAttribute(const char* name) const;
    TiXmlAttribute* findOrCreate(const char* name);
    TiXmlAttribute* appendAttribute(const char* name, const std::string& value);
    void clearAttributes();
    void copyElement(const TiXmlElement& other);

    TiXmlAttribute* m_firstAttribute = nullptr;
    TiXmlAttribute* m_lastAttribute = nullptr;
};

class TiXmlComment : public TiXmlNode {
public:
    TiXmlComment() : TiXmlNode(TINYXML_COMMENT) {}
    explicit TiXmlComment(const char* value) : TiXmlNode(TINYXML_COMMENT) { SetValue(value); }
    TiXmlComment(const TiXmlComment& other) : TiXmlNode(TINYXML_COMMENT) { other.CopyTo(this); }
    TiXmlComment& operator=(const TiXmlComment& other);

    TiXmlNode* Clone() const override;
    void Print(FILE* file, int depth) const override;
    const TiXmlComment* ToComment() const override { return this; }
    TiXmlComment* ToComment() override { return this; }
    bool Accept(TiXmlVisitor* visitor) const override;
};

class TiXmlText : public TiXmlNode {
public:
    explicit TiXmlText(const char* value) : TiXmlNode(TINYXML_TEXT) { SetValue(value); }
    explicit TiXmlText(const std::string& value) : TiXmlNode(TINYXML_TEXT) { SetValue(value); }
    TiXmlText(const TiXmlText& other) : TiXmlNode(TINYXML_TEXT) { copyText(other); }
    TiXmlText& operator=(const TiXmlText& other);

    void Print(FILE* file, int depth) const override;
    bool CDATA() const { return m_cdata; }
    void SetCDATA(bool cdata) { m_cdata = cdata; }

    const TiXmlText* ToText() const override { return this; }
    TiXmlText* ToText() override { return this; }
    bool Accept(TiXmlVisitor* visitor) const override;
    TiXmlNode* Clone() const override;

private:
    void copyText(const TiXmlText& other);
    bool m_cdata = false;
};

class TiXmlDeclaration : public TiXmlNode {
public:
    TiXmlDeclaration() : TiXmlNode(TINYXML_DECLARATION) {}
    TiXmlDeclaration(const std::string& version, const std::string& encoding,
                     const std::string& standalone);
    TiXmlDeclaration(const char* version, const char* encoding, const char* standalone);
    TiXmlDeclaration(const TiXmlDeclaration& other);
    TiXmlDeclaration& operator=(const TiXmlDeclaration& other);

    const char* Version() const { return m_version.c_str(); }
    const char* Encoding() const { return m_encoding.c_str(); }
    const char* Standalone() const { return m_standalone.c_str(); }

    TiXmlNode* Clone() const override;
    void Print(FILE* file, int depth, std::string* out) const;
    void Print(FILE* file, int depth) const override { Print(file, depth, nullptr); }
    const TiXmlDeclaration* ToDeclaration() const override { return this; }
    TiXmlDeclaration* ToDeclaration() override { return this; }
    bool Accept(TiXmlVisitor* visitor) const override;

private:
    friend class TiXmlTreeBuilder;
    std::string m_version;
    std::string m_encoding;
    std::string m_standalone;
};

// Markup kept as written but not understood (a document type, a processing instruction):
// the text between < and >.
class TiXmlUnknown : public TiXmlNode {
public:
    TiXmlUnknown() : TiXmlNode(TINYXML_UNKNOWN) {}
    TiXmlUnknown(const TiXmlUnknown& other) : TiXmlNode(TINYXML_UNKNOWN) { other.CopyTo(this); }
    TiXmlUnknown& operator=(const TiXmlUnknown& other);

    TiXmlNode* Clone() const override;
    void Print(FILE* file, int depth) const override;
    const TiXmlUnknown* ToUnknown() const override { return this; }
    TiXmlUnknown* ToUnknown() override { return this; }
    bool Accept(TiXmlVisitor* visitor) const override;
};

class TiXmlDocument : public TiXmlNode {
public:
    TiXmlDocument();
    explicit TiXmlDocument(const char* documentName);
    explicit TiXmlDocument(const std::string& documentName);
    TiXmlDocument(const TiXmlDocument& other);
    TiXmlDocument& operator=(const TiXmlDocument& other);

    // Files: the document's value is the file name. Loading a file that opens replaces the
    // tree; false (with the error set) when the file cannot be read or does not parse.
    bool LoadFile(TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
    bool SaveFile() const;
    bool LoadFile(const char* filename, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
    bool SaveFile(const char* filename) const;
    bool LoadFile(FILE* file, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
    bool SaveFile(FILE* file) const;
    bool LoadFile(const std::string& filename, TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING)
    {
        return LoadFile(filename.c_str(), encoding);
    }
    bool SaveFile(const std::string& filename) const { return SaveFile(filename.c_str()); }

    // Parses text up to its terminating NUL, appending the nodes to the document. On an error
    // the nodes read before it stay, the error is set and null is returned; else the end.
    const char* Parse(const char* text, TiXmlParsingData* data = nullptr,
                      TiXmlEncoding encoding = TIXML_DEFAULT_ENCODING);
    // The same over the first length bytes (no terminating NUL needed; a NUL ends the text).
    const char* Parse(const char* text, size_t length);

    const TiXmlElement* RootElement() const { return FirstChildElement(); }
    TiXmlElement* RootElement() { return FirstChildElement(); }

    bool Error() const { return m_error; }
    const char* ErrorDesc() const { return m_errorDesc.c_str(); }
    int ErrorId() const { return m_errorId; }
    int ErrorRow() const { return m_errorRow; }
    int ErrorCol() const { return m_errorCol; }
    void SetTabSize(int tabSize) { m_tabSize = tabSize; }
    int TabSize() const { return m_tabSize; }
    void ClearError();
    void SetError(int error, const char* where, TiXmlParsingData* data, TiXmlEncoding encoding);

    void Print() const { Print(stdout, 0); }
    void Print(FILE* file, int depth = 0) const override;

    const TiXmlDocument* ToDocument() const override { return this; }
    TiXmlDocument* ToDocument() override { return this; }
    bool Accept(TiXmlVisitor* visitor) const override;
    TiXmlNode* Clone() const override;

private:
    friend class TiXmlNode;
    void setError(int error, int row, int column);
    void copyDocument(const TiXmlDocument& other);

    bool m_error = false;
    int m_errorId = 0;
    std::string m_errorDesc;
    int m_errorRow = 0;
    int m_errorCol = 0;
    int m_tabSize = 4;
};

// A null-safe cursor: every step on a missing node yields a handle to nothing.
class TiXmlHandle {
public:
    TiXmlHandle(TiXmlNode* node) : m_node(node) {}
    TiXmlHandle(const TiXmlHandle& other) = default;
    TiXmlHandle& operator=(const TiXmlHandle& other) = default;

    TiXmlHandle FirstChild() const;
    TiXmlHandle FirstChild(const char* value) const;
    TiXmlHandle FirstChildElement() const;
    TiXmlHandle FirstChildElement(const char* value) const;
    TiXmlHandle Child(const char* value, int index) const;
    TiXmlHandle Child(int index) const;
    TiXmlHandle ChildElement(const char* value, int index) const;
    TiXmlHandle ChildElement(int index) const;
    TiXmlHandle FirstChild(const std::string& value) const { return FirstChild(value.c_str()); }
    TiXmlHandle FirstChildElement(const std::string& value) const
    {
        return FirstChildElement(value.c_str());
    }
    TiXmlHandle Child(const std::string& value, int index) const { return Child(value.c_str(), index); }
    TiXmlHandle ChildElement(const std::string& value, int index) const
    {
        return ChildElement(value.c_str(), index);
    }

    TiXmlNode* ToNode() const { return m_node; }
    TiXmlElement* ToElement() const { return m_node ? m_node->ToElement() : nullptr; }
    TiXmlText* ToText() const { return m_node ? m_node->ToText() : nullptr; }
    TiXmlUnknown* ToUnknown() const { return m_node ? m_node->ToUnknown() : nullptr; }
    TiXmlNode* Node() const { return ToNode(); }
    TiXmlElement* Element() const { return ToElement(); }
    TiXmlText* Text() const { return ToText(); }
    TiXmlUnknown* Unknown() const { return ToUnknown(); }

private:
    TiXmlNode* m_node;
};

// Prints a tree into a string: indent (four spaces) per depth and a line break after each node;
// an element whose one child is text is printed on one line.
class TiXmlPrinter : public TiXmlVisitor {
public:
    bool VisitEnter(const TiXmlDocument& doc) override;
    bool VisitExit(const TiXmlDocument& doc) override;
    bool VisitEnter(const TiXmlElement& element, const TiXmlAttribute* firstAttribute) override;
    bool VisitExit(const TiXmlElement& element) override;
    bool Visit(const TiXmlDeclaration& declaration) override;
    bool Visit(const TiXmlText& text) override;
    bool Visit(const TiXmlComment& comment) override;
    bool Visit(const TiXmlUnknown& unknown) override;

    void SetIndent(const char* indent) { m_indent = indent ? indent : ""; }
    const char* Indent() { return m_indent.c_str(); }
    void SetLineBreak(const char* lineBreak) { m_lineBreak = lineBreak ? lineBreak : ""; }
    const char* LineBreak() { return m_lineBreak.c_str(); }
    void SetStreamPrinting()
    {
        m_indent.clear();
        m_lineBreak.clear();
    }
    const char* CStr() { return m_buffer.c_str(); }
    size_t Size() { return m_buffer.size(); }
    const std::string& Str() { return m_buffer; }

private:
    void doIndent();
    void doLineBreak() { m_buffer += m_lineBreak; }

    int m_depth = 0;
    bool m_simpleTextPrint = false;
    std::string m_buffer;
    std::string m_indent = "    ";
    std::string m_lineBreak = "\n";
};
