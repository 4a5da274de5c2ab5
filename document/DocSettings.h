#pragma once
// The few profile values that paper and label drawing read ("NetOrThick" and
// "DpiFix" in "ENVObject"; "ForcePrintDPI" and "CCB" in the application's
// own section, named by an empty section). They all come through one reader
// that the application points at its profile; without one every value is
// its default.
#include <functional>

using DocumentSettingReader =
    std::function<int(const char* section, const char* entry, int defaultValue)>;

// Replaces the reader (null: defaults only) and forgets cached values.
void SetDocumentSettingReader(DocumentSettingReader reader);
int GetDocumentSetting(const char* section, const char* entry, int defaultValue);

// The values by name, with their defaults.
int NetOrThickSetting();    // "ENVObject" "NetOrThick", 1
int DpiFixSetting();        // "ENVObject" "DpiFix", 1
int ForcePrintDpiSetting(); // "" "ForcePrintDPI", 300
// "" "CCB", 0; read once and kept until the reader changes.
int CompatibleBitmapSetting();

// Installs a reader for a scope and puts the previous one back (tests).
class ScopedDocumentSettings {
public:
    explicit ScopedDocumentSettings(DocumentSettingReader reader);
    ~ScopedDocumentSettings();
    ScopedDocumentSettings(const ScopedDocumentSettings&) = delete;
    ScopedDocumentSettings& operator=(const ScopedDocumentSettings&) = delete;

private:
    DocumentSettingReader m_previous;
};
