#pragma once
// The settings the program remembers between runs (profile section
// "ENVObject") with the system field texts.
#include <string>

#include "APP/settings/SysField.h"
#include "online/OnlineHost.h"
#include "platform/archive/Object.h"

// The online services read their part of the settings through COnlineSettings.
class CENVObject : public CObject, public COnlineSettings {
    DECLARE_SERIAL(CENVObject)
public:
    // A grid spacing below 10 (0 divides later) or above 1000 is brought in range.
    static constexpr int kMinGridWidth = 10;
    static constexpr int kMaxGridWidth = 1000;

    CENVObject();

    // Reads every key with the current value as default; the addresses
    // replace their defaults only with non-empty stored texts.
    void Load();
    // Writes the texts and the flags; the addresses are never written.
    void Save() const;

    BYTE m_bShowTopMenu = 1;
    BYTE m_bGridEnable = 0;
    WORD m_nGridWidth = 50;
    CSysField m_sysField;
    BYTE m_bNetOrThick = 1;
    BYTE m_bEasyPrint = 1;
    int m_nUniDrv = 0;
    BYTE m_bDpiFix = 1;
    BYTE m_bFirstRun = 0;
    BYTE m_bHasScanner = 0;
};
