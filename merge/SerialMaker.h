#pragma once
// Serial-number texts for a run of merge cells: a head text, a running number
// (step x counter + begin) and a foot text, optionally zero-padded. These are
// the settings and the counter behind the serial-number dialog; the dialog
// window shows and edits them.
#include <cstdint>
#include <string>

// The program's profile as the merge commands see it; the application hands
// in its own profile functions, tests an in-memory one.
class CMergeProfile {
public:
    virtual ~CMergeProfile() = default;
    virtual int GetInt(const char* section, const char* entry, int defaultValue) = 0;
    virtual std::string GetString(const char* section, const char* entry,
                                  const std::string& defaultValue) = 0;
    virtual void WriteInt(const char* section, const char* entry, int value) = 0;
    virtual void WriteString(const char* section, const char* entry, const std::string& value) = 0;
};

class CSerialMaker {
public:
    static constexpr const char* kSection = "SerialMaker";

    int32_t count = 0;        // not stored
    int32_t begin = 0;        // "Begin"
    std::string head;         // "Head"
    std::string foot;         // "Foot"
    bool fixedDigits = false; // "bDigit"
    int32_t digits = 0;       // "Digit"
    int32_t step = 1;         // "Diff"

    void ResetCounter() { m_counter = 0; }
    // The next text; always true. The number is worked out in 64 bits, the
    // padding held to 0-800 digits, and the text cut to a cell's 800 bytes.
    bool NextValue(std::string& text);

    // Loading takes each setting from the profile, the current value being the
    // default; storing writes them. The count is never stored.
    void Load(CMergeProfile& profile);
    void Store(CMergeProfile& profile) const;

private:
    int64_t m_counter = 0;
};
