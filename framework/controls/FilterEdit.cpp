#include "framework/controls/FilterEdit.h"

#include "framework/GlobalMem.h"
#include "platform/core/TextCodec.h"

#include <QtCore/QString>

#include <unordered_map>

COneCharactor::State COneCharactor::Put(unsigned char byte) {
    if (m_state == LeadPending) {
        m_trail = byte;
        m_state = Double;
    } else if (IsCp932LeadByte(byte)) {
        m_lead = byte;
        m_state = LeadPending;
    } else {
        m_lead = byte;
        m_state = Single;
    }
    return m_state;
}

namespace {
// The IBM extension kanji also stand in the NEC-selected rows 89-92 (lead
// bytes 0xED and 0xEE). The code page writes the IBM form into files; the
// filters get the lowest code of a character, as the code page's reference
// tables list it.
const std::unordered_map<char32_t, uint32_t>& NecSelectedCodes() {
    static const auto table = [] {
        std::unordered_map<char32_t, uint32_t> t;
        for (uint32_t lead = 0xED; lead <= 0xEE; ++lead)
            for (uint32_t trail = 0x40; trail <= 0xFC; ++trail)
                if (const char32_t ch = CharOfCp932Code((lead << 8) | trail))
                    t.emplace(ch, (lead << 8) | trail);
        return t;
    }();
    return table;
}
} // namespace

uint32_t Cp932CodeOf(char32_t ch) {
    if (ch == 0 || !IsCp932Representable(ch)) return 0;
    const std::string bytes = Utf8ToCp932(Utf8Encode(ch));
    if (bytes.size() == 1)
        return CharOfCp932Code(static_cast<unsigned char>(bytes[0])) == ch
                   ? static_cast<unsigned char>(bytes[0])
                   : 0;
    if (bytes.size() != 2) return 0;
    const uint32_t code =
        (static_cast<unsigned char>(bytes[0]) << 8) | static_cast<unsigned char>(bytes[1]);
    if (code >= 0xFA40) {
        const auto& nec = NecSelectedCodes();
        if (auto it = nec.find(ch); it != nec.end()) return it->second;
    }
    // Only an exact form counts: a look-alike the codec would substitute
    // (the em dash for the horizontal bar) is no CP932 character.
    return CharOfCp932Code(code) == ch ? code : 0;
}

char32_t CharOfCp932Code(uint32_t code) {
    std::string bytes;
    if (code > 0xFF) bytes += static_cast<char>(code >> 8);
    bytes += static_cast<char>(code & 0xFF);
    if (code == 0 || code > 0xFFFF) return 0;
    const std::string utf8 = Cp932ToUtf8(bytes);
    size_t len = 0;
    const char32_t ch = utf8.empty() ? 0 : Utf8Decode(utf8, 0, &len);
    if (ch == 0xFFFD || len != utf8.size()) return 0;
    return ch;
}

CFilterEdit::CFilterEdit() {
    MapMessage(WM_IME_CHAR, [this](WPARAM w, LPARAM l) { return OnImeChar(w, l); });
    MapMessage(WM_PASTE, [this](WPARAM, LPARAM) -> LRESULT {
        OnPaste();
        return 0;
    });
    // The parent sees EN_CHANGE from these edits, but neither of these two.
    MapReflect(EN_SETFOCUS, [this] { m_assembler.Clear(); });
    MapReflect(EN_UPDATE, [] {});
}

const std::string& CFilterEdit::GetText() {
    m_text = m_hWnd ? GetWindowText() : std::string();
    return m_text;
}

int CFilterEdit::Room() {
    int minimum = 0, maximum = 0;
    GetLengthRange(&minimum, &maximum);
    const std::string text = GetText();
    int s = 0, e = 0;
    GetSel(s, e);
    // The selection is in characters; the room counts CP932 bytes.
    const QString q = QString::fromStdString(text);
    const int lo = std::clamp(std::min(s, e), 0, static_cast<int>(q.size()));
    const int hi = std::clamp(std::max(s, e), 0, static_cast<int>(q.size()));
    const size_t selected = Cp932Length(q.mid(lo, hi - lo).toStdString());
    const size_t length = Cp932Length(text);
    return maximum - static_cast<int>(length - selected);
}

void CFilterEdit::InsertCode(uint32_t code) {
    const char32_t ch = CharOfCp932Code(code);
    if (!ch) return;
    ReplaceSel(Utf8Encode(ch).c_str());
}

void CFilterEdit::OnChar(UINT ch, UINT repeat, UINT flags) {
    // Control characters (backspace among them) pass, except CR and LF.
    if ((ch < 32 || ch == 127) && ch != '\r' && ch != '\n') {
        CEdit::OnChar(ch, repeat, flags);
        return;
    }
    const uint32_t code = Cp932CodeOf(static_cast<char32_t>(ch));
    if (!code) return; // no CP932 form: refused
    const int bytes = code > 0xFF ? 2 : 1;
    if (Room() < bytes) return;
    if (bytes == 2) {
        m_assembler.Clear();
        if (const uint32_t answer = FilterChar(code)) InsertCode(answer);
        return;
    }
    if (m_assembler.Put(static_cast<unsigned char>(code)) != COneCharactor::Single) return;
    if (const uint32_t answer = FilterChar(code)) InsertCode(answer);
}

LRESULT CFilterEdit::OnImeChar(WPARAM ch, LPARAM) {
    const uint32_t code = Cp932CodeOf(static_cast<char32_t>(ch));
    if (!code) return 0;
    if (code < 32 || code == 127) {
        InsertCode(code);
        return 0;
    }
    if (Room() < 2) return 0;
    // The character as it came, when the filter accepts it.
    if (FilterChar(code)) InsertCode(code);
    return 0;
}

std::string CFilterEdit::FilterPasted(const std::string& utf8) {
    std::string out;
    for (size_t pos = 0; pos < utf8.size();) {
        size_t len = 0;
        const char32_t ch = Utf8Decode(utf8, pos, &len);
        if (len == 0) break;
        const uint32_t code = Cp932CodeOf(ch);
        if (code && FilterChar(code)) out.append(utf8, pos, len);
        pos += len;
    }
    return out;
}

std::string ClipboardUnicodeText() {
    std::string pasted;
    clipboard<HWND> clip;
    if (!clip.IsOpen()) return pasted;
    // The Unicode form, so that a character without a CP932 form is seen
    // as such instead of as a question mark.
    globalmem<char> block(static_cast<HGLOBAL>(GetClipboardData(CF_UNICODETEXT)));
    if (const char* p = block.Lock()) {
        QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(p), block.size() / 2);
        const qsizetype nul = text.indexOf(QChar(0));
        if (nul >= 0) text.truncate(nul);
        pasted = text.toStdString();
        block.Unlock();
    }
    return pasted;
}

void CFilterEdit::OnPaste() {
    const int room = Room();
    if (room <= 0) return;
    const std::string pasted = ClipboardUnicodeText();
    const std::string kept = CutToCp932Bytes(FilterPasted(pasted), static_cast<size_t>(room));
    if (!kept.empty()) SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(kept.c_str()));
}
