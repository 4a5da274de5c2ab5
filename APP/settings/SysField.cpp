/*
 * Carries an array of texts to and from the profile or an archive, one numbered entry per text.
 */
#include "APP/settings/SysField.h"

#include <cstdio>

#include "APP/settings/AppProfile.h"
#include "document/papers/FormField.h"
#include "platform/archive/Archive.h"

IMPLEMENT_SERIAL(CSysField, CObject, 1)

namespace {

// Keys count from 1, the array from 0: index 0 gives "1:".
std::string KeyName(int index) {
    char key[16];
    snprintf(key, sizeof key, "%d:", index + 1);
    return key;
}

} // namespace

void CSysField::Load() {
    // A missing entry empties its text, so nothing from before a Load remains.
    for (int i = 0; i < kCount; ++i)
        m_texts[i] = AppGetProfileString("SysField", KeyName(i).c_str(), "");
}

void CSysField::Save() const {
    for (int i = 0; i < kCount; ++i)
        AppWriteProfileString("SysField", KeyName(i).c_str(), m_texts[i].c_str());
}

void CSysField::CopyFrom(const CSysField& other) {
    for (int i = 0; i < kCount; ++i)
        m_texts[i] = other.m_texts[i];
}

void CSysField::Serialize(CArchive& ar) {
    SerializeTexts(ar, m_texts, kCount);
}
