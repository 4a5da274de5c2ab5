/*
 * Routes the document code's integer setting lookups to the application profile through a callback
 * that captures nothing.
 */
#include "APP/settings/DocumentSettings.h"

#include "APP/settings/AppProfile.h"
#include "document/DocSettings.h"

void InstallDocumentSettingsReader() {
    SetDocumentSettingReader([](const char* section, const char* entry, int defaultValue) {
        return static_cast<int>(AppGetProfileInt(section, entry, defaultValue));
    });
}
