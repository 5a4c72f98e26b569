// The colour section: colours by id within named schemes read from the colour storage, a
// record cache per scheme, every change written back into the user overlay.
#pragma once

#include "config/IColorCfg.h"
#include "sections/CStorageSection.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class TiXmlElement;

class CMxColor : public prefstore::CStorageSection<IMxColor> {
public:
    CMxColor() = default;
    virtual ~CMxColor() = default;

    // Opens the storage and the current scheme; the manager runs it after construction.
    void Initialise();

    ColorProperty* GetColorProperty(WORD id, std::string scheme) override;
    COLORREF GetIndexLineColor(int n) override;
    int SetColor(WORD id, const COLORREF& colour) override;
    void SetSchemeColor(std::string scheme, WORD id, COLORREF colour) override;
    void AddScheme(std::string name, std::string baseName) override;
    void SetCurrentScheme(std::string name) override;
    std::string GetCurrentScheme() override;
    int GetSchemeNames(std::vector<std::string>& out) override;
    int GetDefaultSchemeCount() override;
    void DeleteScheme(std::string name) override;
    bool ResetScheme(std::string name, const std::vector<UINT>& ids) override;
    void Reload() override;
    std::string ColorToHtml(COLORREF colour) override;

    // "RGB(r, g, b)" to a COLORREF; false when the text does not hold three numbers in
    // parentheses.
    static bool ParseColorValue(const std::string& text, COLORREF& colour);
    // "PenStyle": a number, or PS_SOLID / PS_DASH / PS_DOT (other PS texts give 0).
    static int ParsePenStyle(const char* text);

protected:
    CConfigBase* Storage() override;

private:
    struct Scheme {
        std::string name; // as handed out (Big5 on a Traditional system)
        std::unordered_map<WORD, std::unique_ptr<ColorProperty>> cache;
    };

    void start();
    void loadSchemes();
    void appendSchemesFrom(TiXmlElement* first, bool counted);
    Scheme* findScheme(const std::string& name);
    ColorProperty* lookUp(Scheme& scheme, WORD id);
    void fillRecord(ColorProperty& record, WORD id, TiXmlElement* element);
    int writeRecord(const Scheme& scheme, const ColorProperty& record);
    TiXmlElement* firstSchemeElement(int layer);

    // The schemes, the current one and the record caches: read from any thread (the formula
    // calculators ask for line colours on theirs), so every public operation takes the lock.
    std::recursive_mutex m_lock;
    std::vector<std::unique_ptr<Scheme>> m_schemes;
    Scheme* m_current = nullptr;
    std::string m_currentName;
    int m_defaultSchemeCount = 0;
};
