#pragma once
// An edit that lets through only the characters its filter accepts and never
// grows beyond a maximum length in CP932 bytes, whether the text is typed,
// committed by the input method or pasted. The barcode and QR content edits
// derive from it.
#include "platform/ui/controls/CtrlWrappers.h"

#include <cstdint>
#include <string>

// Assembles CP932 bytes into characters: a single byte, or a lead byte and
// its trail byte.
class COneCharactor {
public:
    enum State { Reset = -1, LeadPending = 0, Single = 1, Double = 2 };
    virtual ~COneCharactor() = default;

    // Feeds one byte; the state says whether a character is complete.
    State Put(unsigned char byte);
    // The code of the completed character (lead × 256 + trail for two bytes).
    uint32_t Code() const { return m_state == Double ? (m_lead << 8) | m_trail : m_lead; }
    State GetState() const { return m_state; }
    void Clear() { m_state = Reset; }

private:
    uint32_t m_lead = 0;
    uint32_t m_trail = 0;
    State m_state = Reset;
};

class CFilterEdit : public CEdit {
public:
    CFilterEdit();

    std::string m_text;
    COneCharactor m_assembler;

    // The window text, read into the buffer.
    virtual const std::string& GetText();
    // The character to insert for a CP932 code, or 0 to refuse it.
    virtual uint32_t FilterChar(uint32_t code) = 0;
    // Minimum and maximum length in CP932 bytes (only the maximum is used).
    virtual void GetLengthRange(int* minimum, int* maximum) = 0;

    void OnChar(UINT ch, UINT repeat, UINT flags) override;
    LRESULT OnImeChar(WPARAM ch, LPARAM flags);
    void OnPaste();

    // The pasted text kept by the filter (UTF-8): accepted characters as they
    // stood, a character without a CP932 form refused.
    std::string FilterPasted(const std::string& utf8);

protected:
    // Bytes still free for replacing the selection.
    int Room();
    void InsertCode(uint32_t code);
};

// The clipboard's text in its Unicode form, as UTF-8 (empty without one).
std::string ClipboardUnicodeText();

// The CP932 code of a character (lead × 256 + trail), 0 when it has none.
uint32_t Cp932CodeOf(char32_t ch);
// The character of a CP932 code, 0 when it is none.
char32_t CharOfCp932Code(uint32_t code);
