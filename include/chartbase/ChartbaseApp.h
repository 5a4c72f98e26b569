// The library's application object: starts the skin engine for the library's windows and
// fetches, once, the colour and font sections of the configuration service that every drawn
// widget takes its colours and fonts from. InitInstance runs on the first use of the library's
// colours, fonts or widgets (or when a host calls it); ExitInstance when the library unloads.
#pragma once

class IMxColor;
class IMxFont;
class CMxLoggerWrapper;

class CChartbaseApp {
public:
    static CChartbaseApp& Get();

    // Loads the skin folder, asks the plug-in manager for "Prefstore.QuoteConfig" (colour and
    // font sections) and "Lexipack.CLexipack"; runs once; TRUE in every case.
    int InitInstance();
    // Removes the skin engine; runs once, after InitInstance.
    int ExitInstance();

    IMxColor* GetColorSection();
    IMxFont* GetFontSection();
    void* GetLanguage();

    // Sets the sections directly (a host that holds them, and tests); marks the start done so
    // the plug-in manager is not asked.
    void SetSections(IMxColor* color, IMxFont* font);

    IMxColor* m_pColor = nullptr;
    IMxFont* m_pFont = nullptr;
    void* m_pLanguage = nullptr;

private:
    bool m_bStarted = false;
    bool m_bEnded = false;
};

// The library's logger "Chartbase".
CMxLoggerWrapper& ChartbaseLogger();
