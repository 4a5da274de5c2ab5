#pragma once
// What the online services ask of the program above them: its settings, the
// few profile entries they change, and the windows they show. online/ sits
// below the application, so the application implements this and hands it in.
#include <memory>
#include <string>

#include "online/DownloadProgress.h"
#include "platform/core/WinTypes.h"

class CWebCatalogue;

// The remembered settings the services read each time they run; the
// application keeps them with its other settings.
struct COnlineSettings {
    BYTE m_bAutoUpdate = 1;
    BYTE m_bRssEnable = 1;
    std::string m_strAutoUpdateUrl;
    std::string m_strWebTemplateUrl;
    std::string m_strWebMaterialUrl;
    std::string m_strRssUrl;
};

class IOnlineHost {
public:
    virtual ~IOnlineHost() = default;
    // Live, not a copy: a changed address counts from the next request on.
    virtual COnlineSettings& GetOnlineSettings() = 0;
    // Remembers the first-run answer (profile "ENVObject", "AutoUpdate").
    virtual void SaveAutoUpdateSetting(bool on) { (void)on; }
    // Forgets every remembered dialog position: an update may change a dialog's size.
    virtual void ForgetDialogSizes() {}

    // The progress dialog of one download; null shows none.
    virtual std::unique_ptr<IDownloadProgress> CreateDownloadProgress() { return nullptr; }
    // Dialog 530 with its check box; true when it ended with OK, checked then
    // holds the box.
    virtual bool RunAutoUpdateDialog(bool& checked) {
        (void)checked;
        return false;
    }
    // Asks to save modified documents; false when the user cancelled.
    virtual bool SaveAllModified() { return true; }
    // Clears the disk cache; false when that reported a failure.
    virtual bool ClearDiskCache() { return true; }
    // The catalogue dialog, run modally on the catalogue at its current
    // folder; it calls CWebCatalogue::SetFolder whenever the user changes
    // folder. IDOK with the chosen file's path.
    virtual int RunCatalogueDialog(CWebCatalogue& catalogue, std::string& selectedPath) {
        (void)catalogue;
        (void)selectedPath;
        return 2; // IDCANCEL
    }
};
