/*
 * Hands out configuration sections by slot number, building each one through its factory on first
 * request and keeping it until the manager is destroyed. The getters made by the macro go through
 * Section(), which returns a finished section from m_published without a lock and does the
 * building under m_buildMutex. The string table and the code conversion object take another path:
 * they are handed in ready-made through the two setters, and their getters answer null until that
 * has happened.
 */
#include "CMxConfigMgr.h"

#include "../PrefstoreLog.h"
#include "sections/CMxStringTable.h"

// Only a reference to the table is kept, so the table must outlive the manager; factories are
// looked up in it at request time.
CMxConfigMgr::CMxConfigMgr(const prefstore::SectionTable& table) : m_table(table) {}

CMxConfigMgr::~CMxConfigMgr()
{
    // The K-line tab section goes first: its end waits for its address query on the pool,
    // which reads the system settings section (slot 2) and must not find it freed. The others
    // go in slot order; each writes or closes what it keeps in its destructor.
    m_sections[15].reset();
    for (auto& section : m_sections)
        section.reset();
    m_codeConvert.reset();
    m_stringTable.reset();
}

void CMxConfigMgr::SetStringTable(std::unique_ptr<CMxStringTable> table)
{
    // Ownership passes to the manager. A second call frees the former table, and with it any
    // pointer GetStringTable() gave out.
    m_stringTable = std::move(table);
}

void CMxConfigMgr::SetCodeConvert(std::unique_ptr<prefstore::ISectionHolder> holder)
{
    m_codeConvert = std::move(holder);
}

void* CMxConfigMgr::Section(int slot)
{
    if (slot < 0 || slot >= prefstore::kSectionSlotCount)
        return nullptr;
    // The acquire pairs with the release store below: a thread that sees the pointer also sees
    // everything initialise() wrote.
    if (void* ready = m_published[slot].load(std::memory_order_acquire))
        return ready;
    std::lock_guard<std::recursive_mutex> lock(m_buildMutex);
    // Reached in two cases: another thread finished the build while this one waited for the mutex,
    // or this same thread is inside initialise() of the slot and asks for it again.
    if (m_sections[slot])
        return m_sections[slot]->interfacePointer();
    const prefstore::SectionFactory factory = m_table.factories[slot];
    if (!factory) {
        // The flag limits the log to one line per slot, however often a caller retries.
        if (!m_reportedMissing[slot]) {
            m_reportedMissing[slot] = true;
            MXLOG_ERROR(prefstore::logger(),
                        "slot %d (%s): this build of the configuration store has no such "
                        "section; the getter answers null",
                        slot, prefstore::slotInterfaceName(slot));
        }
        return nullptr;
    }
    // The pointer is stored first, then the section reads what it reads at start, so a
    // section that asks the manager for itself during its start-up gets the same object.
    m_sections[slot] = factory();
    ++m_builds[slot];
    void* pointer = m_sections[slot]->interfacePointer();
    m_sections[slot]->initialise();
    // Published last, so other threads stay on the locked path until the start-up reads are done.
    m_published[slot].store(pointer, std::memory_order_release);
    return pointer;
}

#define QV_GETTER(type, name, slot)                                                                \
    type* CMxConfigMgr::name()                                                                     \
    {                                                                                              \
        return static_cast<type*>(Section(slot));                                                  \
    }

// The numbers index the factory table and slotInterfaceName(), so all three must agree. The cast
// from void* is only valid if the slot's holder was made with this same interface type. Slots 28
// to 30 are served by the hand-written getters below.
QV_GETTER(IMxColor, GetColor, 0)
QV_GETTER(IMxFont, GetFont, 1)
QV_GETTER(IMxQuoteSys, GetQuoteSys, 2)
QV_GETTER(IMxGraph, GetGraph, 3)
QV_GETTER(IMxInfo, GetInfo, 4)
QV_GETTER(IMxMiscellany, GetMiscellany, 5)
QV_GETTER(IMxReportColProp, GetReportColProp, 6)
QV_GETTER(IMxReportTab, GetReportTab, 7)
QV_GETTER(IMxCommunication, GetCommunication, 8)
QV_GETTER(IMxKeyboardCfg, GetKeyboardCfg, 9)
QV_GETTER(IMxUserDataCfg, GetUserDataCfg, 10)
QV_GETTER(IMxDockMng, GetDockMng, 11)
QV_GETTER(IMxMenuBar, GetMenuBar, 12)
QV_GETTER(IMxFormualCfg, GetFormualCfg, 13)
QV_GETTER(IMxKLinePosition, GetKLinePosition, 14)
QV_GETTER(IMxKLineTab, GetKLineTab, 15)
QV_GETTER(IMxCostData, GetCostData, 16)
QV_GETTER(IMxMemoData, GetMemoData, 17)
QV_GETTER(IMxKLineDrawToolGraph, GetKLineDrawToolGraph, 18)
QV_GETTER(IMxDatcCacheCfg, GetDataCacheCfg, 19)
QV_GETTER(IMxScrollNews, GetScrollNews, 20)
QV_GETTER(IMxPyjcMgr, GetPyjcMgr, 21)
QV_GETTER(IMxInformation, GetInformation, 22)
QV_GETTER(IMxShortTermWizard, GetShortTermWizard, 23)
QV_GETTER(IMxCallAuctionTimeCfg, GetCallAuctionTimeCfg, 24)
QV_GETTER(IGuidingSetting, GetGuidingSetting, 25)
QV_GETTER(IMxOptionMonitorCfg, GetOptionMonitorCfg, 26)
QV_GETTER(IMxCalculateDaysMgr, GetCalculateDaysMgr, 27)
QV_GETTER(IMxReleaseInfo, GetReleaseInfo, 31)
QV_GETTER(IMxUnitAdapter, GetUnitAdapter, 32)
QV_GETTER(IMxQuoteRightFormConfig, GetQuoteRightFormConfig, 33)
QV_GETTER(IMxSafeCfg, GetSafeCfg, 34)
QV_GETTER(IQuoteReportConfig, GetQuoteReportConfig, 35)
QV_GETTER(IUrlMng, GetUrlMng, 36)
QV_GETTER(IMxHtmlQuotePageConfig, GetHtmlQuotePageConfig, 37)

#undef QV_GETTER

IMxStringTable* CMxConfigMgr::GetStringTable()
{
    return m_stringTable.get();
}

ICodeConvert* CMxConfigMgr::GetCodeConvert()
{
    return m_codeConvert ? static_cast<ICodeConvert*>(m_codeConvert->interfacePointer()) : nullptr;
}

ICodeConvertIniter* CMxConfigMgr::GetCodeConvertIniter()
{
    // The holder has already converted the object to its second interface; casting the first
    // pointer instead would give a wrong address.
    return m_codeConvert ? static_cast<ICodeConvertIniter*>(m_codeConvert->secondInterfacePointer())
                         : nullptr;
}
