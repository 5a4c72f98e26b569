/*
 * Owns the warnings and alert results, keeps the names in use, and indexes the warnings by their
 * first security so that an incoming quote's key leads to the conditions to test. Load builds the
 * set from the settings records and Save writes it back through the same stored texts. Adding,
 * indexing or unindexing a warning raises a change flag, which RefreshWatched turns into a new
 * list of securities to watch. The index holds plain pointers into the owned warnings, so a
 * warning must leave the index before it is freed or its first security changes.
 */
#include "WarnConditionMng.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "SundryServices.h"
#include "config/IQuoteSysCfg.h"
#include "datacenter/ICodePropertyMng.h"
#include "journaler/MxLogger.h"

namespace tools {

namespace {

// The kinds' names are the table's own: the string table's numbers of them hold other texts in
// this configuration.
CWarnConditionItem kindTemplate(const char* name, int kind, int factor, std::string unit)
{
    CWarnConditionItem item;
    item.name = name;
    item.kind = kind;
    item.factor = factor;
    item.unit = std::move(unit);
    return item;
}

// Copies the record out, so the caller's property does not depend on the store's object; on
// failure it stays untouched.
bool dataCentreProperty(const common::CodeID& code, common::CodeProperty& property)
{
    ICodePropertyMng* store = ICodePropertyMng::instance();
    common::PtrCodeProperty found;
    if (!store || !store->getCodeProperty(code, found).success || !found)
        return false;
    property = *found;
    return true;
}

} // namespace

// The lookup set here is only the default: m_lookup is public and can be replaced before Load uses
// it.
CWarnConditionMng::CWarnConditionMng(IMxQuoteSys* system, INotifyResult* notify)
    : m_lookup(dataCentreProperty), m_system(system), m_notify(notify)
{
    const std::string yuan = stringText(10054, "system", "元");
    m_kinds = {
        kindTemplate("最新价", 9, 1, yuan),
        kindTemplate("涨跌幅", 25, 100, "%"),
        kindTemplate("成交总手", 10, 100, stringText(10107, "system", "手")),
        kindTemplate("成交金额", 11, 10000, stringText(10013, "system", "万") + yuan),
        kindTemplate("量比", 28, 1, ""),
        kindTemplate("振幅", 24, 100, "%"),
        kindTemplate("换手率", 10033, 1, "%"),
        kindTemplate("市盈率", 10034, 100, "%"),
    };
}

// The kinds table is filled once in the constructor, so the pointer stays good as long as the
// manager lives.
const CWarnConditionItem* CWarnConditionMng::KindTemplate(int kind) const
{
    for (const CWarnConditionItem& item : m_kinds)
        if (item.kind == kind)
            return &item;
    return nullptr;
}

CWarnConditionData* CWarnConditionMng::AddWarning(std::unique_ptr<CWarnConditionData> warning)
{
    return InsertWarning(m_warnings.size(), std::move(warning));
}

CWarnConditionData* CWarnConditionMng::InsertWarning(size_t position, std::unique_ptr<CWarnConditionData> warning)
{
    if (!warning)
        return nullptr;
    // Taken before the move empties the unique pointer. It stays valid when the vector grows,
    // since only the owning pointers move, not the warning.
    CWarnConditionData* added = warning.get();
    // A position past the end appends.
    position = std::min(position, m_warnings.size());
    m_warnings.insert(m_warnings.begin() + static_cast<std::ptrdiff_t>(position), std::move(warning));
    registerName(added->name);
    IndexWarning(added);
    return added;
}

void CWarnConditionMng::RemoveWarning(size_t position)
{
    if (position >= m_warnings.size())
        return;
    CWarnConditionData* warning = m_warnings[position].get();
    // Must come before the erase below: unindexing reads the warning's first security, and the
    // name is read from it too.
    UnindexWarning(warning);
    m_names.erase(warning->name);
    m_warnings.erase(m_warnings.begin() + static_cast<std::ptrdiff_t>(position));
}

int CWarnConditionMng::PositionOf(const CWarnConditionData* warning) const
{
    for (size_t at = 0; at < m_warnings.size(); ++at)
        if (m_warnings[at].get() == warning)
            return static_cast<int>(at);
    return -1;
}

// A warning without a security is left out and raises no change. The key is the first security
// alone, so further ones are not watched until RegisterSplitWarning gives them warnings of their
// own.
void CWarnConditionMng::IndexWarning(CWarnConditionData* warning)
{
    const common::CodeProperty* first = warning ? warning->FirstSecurity() : nullptr;
    if (!first)
        return;
    std::vector<CWarnConditionData*>& warnings = m_index[SecurityKey(*first)];
    if (std::find(warnings.begin(), warnings.end(), warning) == warnings.end())
        warnings.push_back(warning);
    m_changed = true;
}

void CWarnConditionMng::UnindexWarning(CWarnConditionData* warning)
{
    const common::CodeProperty* first = warning ? warning->FirstSecurity() : nullptr;
    if (!first)
        return;
    // The entry is sought under the present first security. If that was changed while indexed, the
    // pointer would stay behind under the old key.
    auto found = m_index.find(SecurityKey(*first));
    if (found == m_index.end())
        return;
    found->second.erase(std::remove(found->second.begin(), found->second.end(), warning), found->second.end());
    // Dropping the empty list keeps the security out of the next watch list.
    if (found->second.empty())
        m_index.erase(found);
    m_changed = true;
}

// With "A" on three securities and "A-1" and "A-3" taken, the warning becomes "A-2" and the new
// ones "A-4" and "A-5"; the plain "A" is not registered. The answered warnings are neither in the
// list nor in the index, so the caller has to add them.
std::vector<std::unique_ptr<CWarnConditionData>> CWarnConditionMng::RegisterSplitWarning(CWarnConditionData& warning)
{
    std::vector<std::unique_ptr<CWarnConditionData>> splitOff;
    if (warning.Securities().size() <= 1) {
        registerName(warning.name);
        return splitOff;
    }
    const std::string base = warning.name;
    auto numbered = [&base](int number) {
        char text[16];
        std::snprintf(text, sizeof text, "-%d", number);
        return base + text;
    };
    int number = 1;
    while (NameExists(numbered(number)))
        ++number;
    warning.name = numbered(number);
    registerName(warning.name);
    for (size_t at = 1; at < warning.Securities().size(); ++at) {
        const common::CodeProperty security = warning.SecurityAt(at);
        if (security.codeId.code.empty())
            continue;
        auto copy = std::make_unique<CWarnConditionData>();
        // The copy gets its own conditions and no security; the copied name is replaced below.
        copy->CopyFrom(warning, false);
        copy->AddSecurity(security);
        do
            ++number;
        while (NameExists(numbered(number)));
        copy->name = numbered(number);
        registerName(copy->name);
        splitOff.push_back(std::move(copy));
    }
    // Only now, because the loop reads the further securities from this warning.
    warning.KeepFirstSecurity();
    return splitOff;
}

CAlterResultItem* CWarnConditionMng::AddResult(std::unique_ptr<CAlterResultItem> result)
{
    if (!result)
        return nullptr;
    m_results.push_back(std::move(result));
    return m_results.back().get();
}

void CWarnConditionMng::RemoveResult(const CAlterResultItem* result)
{
    for (auto at = m_results.begin(); at != m_results.end(); ++at)
        if (at->get() == result) {
            m_results.erase(at);
            return;
        }
}

bool CWarnConditionMng::RefreshWatched(bool force, std::vector<common::CodeProperty>& watched)
{
    watched.clear();
    if (!m_changed && !force)
        return false;
    // Cleared on a forced call too, so the next unforced call answers false unless the index
    // changes again. An answer of true with an empty list means that nothing is left to watch.
    m_changed = false;
    // Warnings in one list share the key, so the front one stands for them all. Status is not
    // looked at: a security whose warnings are all stopped is still listed. FirstSecurity is not
    // null here as long as indexed warnings keep their security.
    for (const auto& [key, warnings] : m_index)
        if (!warnings.empty())
            watched.push_back(*warnings.front()->FirstSecurity());
    return true;
}

// The pointers stay owned by the manager and end with RemoveWarning, so they are for immediate
// use.
std::vector<CWarnConditionData*> CWarnConditionMng::WarningsOf(const common::CodeID& key) const
{
    std::vector<CWarnConditionData*> running;
    auto found = m_index.find(key);
    if (found == m_index.end())
        return running;
    for (CWarnConditionData* warning : found->second)
        if (warning->status == kWarningRunning)
            running.push_back(warning);
    return running;
}

// Adds to what is already present without clearing it, so it belongs on a fresh manager.
void CWarnConditionMng::Load()
{
    if (!m_system)
        return;
    std::vector<CAlterItem*> records;
    m_system->GetAlterItems(records);
    for (const CAlterItem* record : records) {
        common::CodeProperty security;
        // The order of the tests matters: a null record or an empty lookup ends the condition
        // before either is used.
        if (!record || !m_lookup || !m_lookup(common::CodeID(record->category, record->exchange, record->code), security)) {
            MXLOG_ERROR(logger(), "预警[%s]的代码%s不存在，已丢弃", record ? record->name.c_str() : "",
                       record ? record->code.c_str() : "");
            continue;
        }
        auto warning = std::make_unique<CWarnConditionData>();
        warning->name = record->name;
        warning->soundFile = record->soundPath;
        warning->sound = record->sound;
        warning->popup = record->tip;
        warning->status = record->status;
        warning->AddSecurity(security);
        for (const std::string& text : record->conditions) {
            const ConditionFields fields = SplitConditionText(text);
            // An empty or non-numeric kind becomes 0, which no template has, so that condition is
            // dropped while the warning itself stays.
            const CWarnConditionItem* kind = KindTemplate(std::atoi(fields.kind.c_str()));
            if (!kind) {
                MXLOG_ERROR(logger(), "预警[%s]的条件%s种类未知，已丢弃", record->name.c_str(), text.c_str());
                continue;
            }
            // Name, unit and factor come from the template, only operator and threshold from the
            // text: "9*0*10.500*" gives "最新价", at least, 10.5.
            auto condition = std::make_unique<CWarnConditionItem>(*kind);
            condition->op = std::atoi(fields.op.c_str());
            condition->threshold = std::atof(fields.threshold.c_str());
            warning->AddCondition(std::move(condition));
        }
        // Added once complete, as indexing needs the security; this also registers the name.
        AddWarning(std::move(warning));
    }
    std::vector<std::string> texts;
    m_system->GetAlterResults(texts);
    for (const std::string& text : texts) {
        auto result = std::make_unique<CAlterResultItem>();
        if (ParseResultText(text, *result))
            AddResult(std::move(result));
        else
            MXLOG_ERROR(logger(), "预警结果%s无法识别，已丢弃", text.c_str());
    }
}

bool CWarnConditionMng::Save()
{
    // Without a settings system there is nothing to write, which counts as success.
    if (!m_system)
        return true;
    std::vector<CAlterItem> records;
    for (const auto& warning : m_warnings) {
        const common::CodeProperty* first = warning->FirstSecurity();
        // A record is identified by its security, so a warning without one is not stored.
        if (!first)
            continue;
        CAlterItem record;
        record.name = warning->name;
        record.category = first->codeId.kind;
        record.exchange = first->codeId.market;
        record.code = first->codeId.code;
        record.status = warning->status;
        record.sound = warning->sound;
        record.soundPath = warning->soundFile;
        record.tip = warning->popup;
        for (const auto& condition : warning->Conditions())
            record.conditions.push_back(StoreConditionText(*condition));
        records.push_back(std::move(record));
    }
    // Collected only after all records are in place, since a growing vector would move them and
    // leave earlier pointers dangling.
    std::vector<CAlterItem*> pointers;
    for (CAlterItem& record : records)
        pointers.push_back(&record);
    m_system->SetAlterItems(pointers);
    std::vector<std::string> texts;
    for (const auto& result : m_results)
        texts.push_back(StoreResultText(*result));
    m_system->SetAlterResults(texts);
    return m_system->Save() != 0;
}

} // namespace tools
