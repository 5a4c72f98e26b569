// The keyboard wizard's search engine: pinyin initials of names, the three matching functions
// and the four sources (shortcut commands, indicator formulas, sectors, securities), each with
// its candidates, its result list and its lock. A run is started by the search thread for each
// new input text; the result table reads the lists while the thread waits for it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "common/CodeID.h"
#include "common/CodeProperty.h"
#include "config/IKeyboardCfg.h"
#include "formula/IIndicalcMng.h"

class IMxPyjcMgr;
class ICodePropertyMng;
class ISelfBlockManager;
class ISundry;

namespace keyboard {

// Search source bits of KeyboardShowParam::sources.
enum KeyboardSource : uint16_t {
    SourceCommands = 1,
    SourceBlocks = 2,
    SourceFormulas = 4,
    SourceSecurities = 8,
};

// Answers of the matching functions.
enum MatchKind : int { MatchExact = 0, MatchPartial = 1, MatchNone = 3 };

struct MatchSpan {
    int start = 0;
    int length = 0;
};

// Pinyin initials of one name: ";" then each counted character's letters and ";"; the number
// of groups; one mask character per character of the name ("1" counted, "0" not).
struct PyjcInfo {
    std::string initials;
    int count = 0;
    std::string mask;
};

PyjcInfo BuildPyjcInfo(const std::string& name, IMxPyjcMgr* pyjc);
// Process-wide, computed once per distinct name (thread-safe); the record is never freed.
const PyjcInfo& GetPyjcInfo(const std::string& name, IMxPyjcMgr* pyjc);
// The UTF-16 form of a GBK name, also kept once per distinct name.
const std::u16string& GetWideName(const std::string& name);
// Empties the process-wide maps (tests).
void ResetPyjcCache();

int MatchCode(const std::string& code, const std::string& text, MatchSpan* span = nullptr);
int MatchName(const std::u16string& name, const std::u16string& text, MatchSpan* span = nullptr);
int MatchPyjc(const PyjcInfo& info, const std::string& text, MatchSpan* span = nullptr);

struct KeyboardCommand {
    std::string code;
    std::string name;
    const PyjcInfo* pyjc = nullptr; // made by the first run that reaches the command
    int id = 0;
};

// Its leading part is the formula manager's record.
struct KeyboardFormula : formula::ExpPropery {
    const PyjcInfo* pyjc = nullptr;
};

struct KeyboardBlockItem {
    std::string code;
    std::string name;
    const PyjcInfo* pyjc = nullptr;
    std::string label;
};

struct KeyboardSecurityItem {
    common::CodeID codeId;
    std::string code;
    std::string name;
    std::u16string wideName;
    const PyjcInfo* pyjc = nullptr;
    std::string thirdColumn;
    int clickCount = 0;
    MatchSpan codeMatch;
    MatchSpan nameMatch;
};

// Records that rows point at are shared: a newer run never frees a record a row still shows.
using BlockItemPtr = std::shared_ptr<KeyboardBlockItem>;
using SecurityItemPtr = std::shared_ptr<KeyboardSecurityItem>;

// (leading decimal digits of the code, 0 without) * 100 + market * 10 + kind.
int64_t ClickKey(const common::CodeID& code);

// The services a search reads; any may be null (its source then finds nothing).
struct KeyboardServices {
    IMxKeyboardCfg* keyboardCfg = nullptr;
    IMxPyjcMgr* pyjc = nullptr;
    formula::IIndicalcMng* formulas = nullptr;
    ICodePropertyMng* codes = nullptr;
    ISelfBlockManager* selfBlocks = nullptr;
    ISundry* sundry = nullptr; // the tools service; without it the add button does nothing
    // Texts of the string table, section "quote" (10306, 10251, 10252, 10303).
    std::string textOverlayIndex = "叠加大盘指数";
    std::string textFlashBuy = "闪电买入";
    std::string textFlashSell = "闪电卖出";
    std::string textCustom = "自定义";
};

struct FormulaChangeRecord {
    std::string newName;
    std::string newDescription;
    uint8_t kind = 0;
    int32_t style = 0;
    int32_t reserved = 0;
    std::string oldName;
    int action = 0; // 0 added, 1 deleted, 2 changed
};

class CommandSearch {
public:
    std::mutex lock;
    std::vector<std::unique_ptr<KeyboardCommand>> candidates;
    std::vector<KeyboardCommand*> results;
};

class FormulaSearch {
public:
    std::mutex lock;
    std::vector<std::unique_ptr<KeyboardFormula>> candidates;
    size_t loadedCount = 0;
    std::vector<KeyboardFormula*> results;
};

class BlockSearch {
public:
    std::mutex lock;
    std::vector<std::string> groupNames; // the watch-list group category
    std::vector<BlockItemPtr> results;
};

class SecuritySearch {
public:
    std::mutex lock;
    std::map<int64_t, int> clickCounts;
    int clickThreshold = 2147483647;
    std::vector<SecurityItemPtr> results;
    // Raises the result's count by one and stores it under its key (hold the lock).
    void CountClick(KeyboardSecurityItem& item);
};

// The order relation of the security groups: a before b when a's count exceeds b's by more
// than the threshold.
bool ClickOrderBefore(int a, int b, int threshold);

class KeyboardSearchEngine {
public:
    explicit KeyboardSearchEngine(KeyboardServices services);
    // Hands the click counts back to the keyboard section.
    ~KeyboardSearchEngine();
    KeyboardSearchEngine(const KeyboardSearchEngine&) = delete;
    KeyboardSearchEngine& operator=(const KeyboardSearchEngine&) = delete;

    // Loading at the wizard's creation, in this order.
    void LoadCommands();
    void LoadFormulas();
    void LoadGroups();
    void ApplyFormulaChange(const FormulaChangeRecord* record);

    // One run for text t; stale() is asked before each source after the first and after the
    // last: true gives the run up (false answered), the remaining lists stay as they are.
    bool Run(const std::string& text, unsigned sources, int commandFilter,
             const std::function<bool()>& stale = {});

    CommandSearch commands;
    FormulaSearch formulas;
    BlockSearch blocks;
    SecuritySearch securities;
    const KeyboardServices& Services() const { return m_services; }

private:
    void SearchCommands(const std::string& text, int filter);
    void SearchFormulas(const std::string& text);
    void SearchBlocks(const std::string& text);
    void SearchSecurities(const std::string& text);

    KeyboardServices m_services;
};

} // namespace keyboard
