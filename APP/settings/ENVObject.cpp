/*
 * Moves the remembered settings between the application profile and the fields of one object. The
 * constructor fills the address fields from string resources; Load then offers the present value
 * of each flag as its default, so a missing key leaves the field as it was. Save writes the flags
 * back but leaves out m_bFirstRun, which Load works out afresh.
 */
#include "APP/settings/ENVObject.h"

#include <algorithm>

#include "APP/settings/AppProfile.h"
#include "platform/ui/Resources.h"

IMPLEMENT_SERIAL(CENVObject, CObject, 1)

namespace {

constexpr const char* kSection = "ENVObject";

// The cast keeps the low eight bits, so a stored 256 comes back as 0.
BYTE ReadByte(const char* key, BYTE current) {
    return static_cast<BYTE>(AppGetProfileInt(kSection, key, current));
}

// An empty stored text counts as missing, so a profile entry can't blank an address.
void ReadAddress(const char* key, std::string& value) {
    std::string stored = AppGetProfileString(kSection, key, "");
    if (!stored.empty()) value = stored;
}

} // namespace

CENVObject::CENVObject() {
    // The built-in addresses are empty: with no web service of our own, an
    // empty address turns the online feature off.
    m_strAutoUpdateUrl = LoadResourceString(995);
    m_strWebTemplateUrl = LoadResourceString(1000);
    m_strWebMaterialUrl = LoadResourceString(1001);
    m_strRssUrl = LoadResourceString(867);
}

void CENVObject::Load() {
    m_bShowTopMenu = ReadByte("ShowTopMenu", m_bShowTopMenu);
    m_bGridEnable = ReadByte("GridEnable", m_bGridEnable);
    int grid = static_cast<int>(AppGetProfileInt(kSection, "GridWidth", m_nGridWidth));
    // The clamp works on the int, before narrowing to WORD: a stored 65541 becomes 1000, whereas
    // narrowing first would wrap it to 5.
    m_nGridWidth = static_cast<WORD>(std::clamp(grid, kMinGridWidth, kMaxGridWidth));
    m_sysField.Load();
    m_bNetOrThick = ReadByte("NetOrThick", m_bNetOrThick);
    m_bEasyPrint = ReadByte("EasyPrint", m_bEasyPrint);
    m_nUniDrv = static_cast<int>(AppGetProfileInt(kSection, "UniDrv", m_nUniDrv));
    m_bDpiFix = ReadByte("DpiFix", m_bDpiFix);
    // Two reads with different defaults tell a missing value from a stored one.
    bool stored =
        AppGetProfileInt(kSection, "AutoUpdate", 0) == AppGetProfileInt(kSection, "AutoUpdate", 1);
    // A stored 0 answers both reads with 0; a missing value answers 0 and 1. This must be read
    // before Save, which writes AutoUpdate.
    m_bFirstRun = stored ? 0 : 1;
    m_bAutoUpdate = ReadByte("AutoUpdate", m_bAutoUpdate);
    ReadAddress("AutoUpdateUrl", m_strAutoUpdateUrl);
    ReadAddress("WebTemplateUrl", m_strWebTemplateUrl);
    ReadAddress("WebMaterialUrl", m_strWebMaterialUrl);
    m_bRssEnable = ReadByte("RssEnable", m_bRssEnable);
    ReadAddress("RssUrl", m_strRssUrl);
}

void CENVObject::Save() const {
    m_sysField.Save();
    AppWriteProfileInt(kSection, "ShowTopMenu", m_bShowTopMenu);
    AppWriteProfileInt(kSection, "GridEnable", m_bGridEnable);
    AppWriteProfileInt(kSection, "GridWidth", m_nGridWidth);
    AppWriteProfileInt(kSection, "NetOrThick", m_bNetOrThick);
    AppWriteProfileInt(kSection, "EasyPrint", m_bEasyPrint);
    AppWriteProfileInt(kSection, "UniDrv", m_nUniDrv);
    AppWriteProfileInt(kSection, "DpiFix", m_bDpiFix);
    AppWriteProfileInt(kSection, "AutoUpdate", m_bAutoUpdate);
    AppWriteProfileInt(kSection, "RssEnable", m_bRssEnable);
}
