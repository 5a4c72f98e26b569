// What the quote server client needs of the code-property store: the key text of a known
// security, the security of a key text, and a place for the previous close that table quotes
// bring. Until the store joins the library a rule-based stand-in answers (below); the store
// replaces it with setQuoteCodeLookup.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/CodeID.h"

namespace feedstore {

class IQuoteCodeLookup {
public:
    virtual ~IQuoteCodeLookup() = default;
    // The key ("600000.SH") of a security that has a code property; false when unknown.
    virtual bool codeKey(const common::CodeID& code, std::string& key) = 0;
    // The security of a key text; false when unknown.
    virtual bool findCodeID(const std::string& key, common::CodeID& code) = 0;
    // A table quote of the security came with these prices (× 1000); the store keeps them when
    // its own previous close is still 0.
    virtual void notePrices(const common::CodeID& code, double previousClose, double limitUp,
                            double limitDown) = 0;
    // Moves whenever findCodeID may answer a key otherwise than before; a reader that keeps
    // answers asks again once it moved. A lookup whose answers never change keeps it at 0.
    virtual uint64_t answersVersion() { return 0; }
};

// Knows every security of the markets SH, SZ, BJ and OTHER whose key fits the server's 9-byte
// field; the kind of a key is told by the exchanges' code ranges.
class RuleCodeLookup : public IQuoteCodeLookup {
public:
    bool codeKey(const common::CodeID& code, std::string& key) override;
    bool findCodeID(const std::string& key, common::CodeID& code) override;
    void notePrices(const common::CodeID&, double, double, double) override {}

    // The kind the exchanges give a code of a market (index, fund, bond or stock).
    static int kindOfCode(int market, const std::string& code);
};

// The code-property store itself: securities it holds, nothing else. The store writes the
// previous close of a table quote into a property that has none.
class StoreCodeLookup : public IQuoteCodeLookup {
public:
    bool codeKey(const common::CodeID& code, std::string& key) override;
    bool findCodeID(const std::string& key, common::CodeID& code) override;
    void notePrices(const common::CodeID& code, double previousClose, double limitUp,
                    double limitDown) override;
    uint64_t answersVersion() override;
};

void setQuoteCodeLookup(std::shared_ptr<IQuoteCodeLookup> lookup);
// The lookup set last, as the calling thread holds it: a thread takes the lock only after a
// replacement, so the per-record readers do not. The reference is the thread's and changes
// when the thread calls again after a replacement.
const std::shared_ptr<IQuoteCodeLookup>& quoteCodeLookup();

} // namespace feedstore
