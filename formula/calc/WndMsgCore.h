// CWndMsgCore: the plug-in's hidden window "msgcorewnd". Every formula change is sent to it
// (message 1125, synchronously) and fanned out on the user-interface thread to the formula
// set, the manager tree, the main window (linkage 10012) and the calculators that show the
// formula.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "formula/IIndexNotify.h"
#include "platform/afxwin.h"

class IMainWnd;

namespace formula {

class CFormulaCore;
class CIndexFormula;
class CIndexFormulaStore;

inline constexpr UINT kIndexChangeMessage = 1125;

// Change codes of message 1125.
enum IndexChangeCode : int {
    INDEX_CHANGE_ADDED = 0,
    INDEX_CHANGE_DELETED = 1,
    INDEX_CHANGE_CHANGED = 2,
    INDEX_CHANGE_LISTEN = 3,
    INDEX_CHANGE_UNLISTEN = 4,
    INDEX_CHANGE_CALC_GONE = 5,
};

// Calculators are told of a change only for these flags; the main window only for these.
inline constexpr int kListenerChangeMask = 0x729;
inline constexpr int kMainWindowChangeMask = 0xB;

// Who shows one formula.
struct CIndexNotifyData {
    std::string name;
    int kind = 1;
    std::map<uintptr_t, IIndexNotify*> calculators;
};

class CWndMsgCore final : public CWnd {
public:
    explicit CWndMsgCore(CFormulaCore* service);
    ~CWndMsgCore() override;

    // The invisible window; its thread becomes the calculators' user-interface thread.
    BOOL Create();
    // Sends message 1125 with the record; the window accepts records only while a send of the
    // plug-in holds them. 0 when the window does not exist.
    int Send(int code, void* data);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The main window service; looked up through the plug-in manager when not set.
    void SetMainWnd(IMainWnd* mainWnd) { m_mainWnd = mainWnd; }
    // Calculators registered under the formula key (tests and diagnostics).
    size_t ListenerCount(const std::string& name, int kind) const;

private:
    int onIndexChange(int code, void* data);
    void addListener(const std::string& name, int kind, IIndexNotify* calculator);
    void saveUserFile(CIndexFormulaStore* store);
    void removeListener(const std::string& name, int kind, IIndexNotify* calculator);
    void removeEverywhere(IIndexNotify* calculator);
    void dispatchChange(const std::string& name, int kind, const std::string& newName, int flags);
    void notifyMainWnd(int change, const std::string& name, const CIndexFormula* formula);

    std::map<std::string, CIndexNotifyData> m_listeners;
    CFormulaCore* m_service;
    IMainWnd* m_mainWnd = nullptr;
    // The user was told that the formula file cannot be written (until a save works again).
    bool m_toldSaveFailure = false;
    std::mutex m_issuedLock;
    std::multiset<const void*> m_issued;
};

} // namespace formula
