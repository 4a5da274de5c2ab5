/*
 * Keeps an editable copy of a text object: its text block, text and face name travel together
 * through LoadText and StoreText, after the base part. SetRect and Offset carry the anchor along
 * with the frame. Zoom works from the font size: it finds the clamped size, derives the frame's
 * percentage from it, and scales the frame by that.
 */
#include "objects/model/ObjParaText.h"

#include <algorithm>
#include <cstdint>

#include "objects/model/ObjRecord.h"
#include "objects/shapes/GeometryArith.h"
#include "platform/core/TextCodec.h"

namespace {
constexpr int kMinFontSize = 10;
constexpr int kMaxFontSize = 3000;
} // namespace

CObjParaText::CObjParaText(WORD type) : CObjParaBase(type) {}

CObjParaText& CObjParaText::operator=(const CObjParaText& other) {
    if (&other == this) return *this;
    // The base part goes through CopyCommonFrom here, while the defaulted copy constructor copies
    // the base as a whole.
    CopyCommonFrom(other);
    m_fontName = other.m_fontName;
    m_text = other.m_text;
    m_textData = other.m_textData;
    return *this;
}

// The limit counts CP932 bytes, not the string's own: 401 two-byte characters make 802 and are cut
// to 400.
void CObjParaText::SetText(const std::string& text) {
    // Cut like the object's text: never inside a character.
    m_text = Cp932Length(text) > kMaxTextBytes ? CutToCp932Bytes(text, kMaxTextBytes) : text;
}

void CObjParaText::SetStyleBit(BYTE bit, BOOL on) {
    if (on)
        m_textData.style |= bit;
    else
        m_textData.style &= static_cast<BYTE>(~bit);
}

void CObjParaText::LoadText(const CObjText& text) {
    m_textData = text.GetTextData(&m_fontName, &m_text);
}

void CObjParaText::StoreText(CObjText& text) const {
    text.SetTextData(m_textData, &m_fontName, &m_text);
}

void CObjParaText::LoadFromObject(const CObjBase* obj) {
    CObjParaBase::LoadFromObject(obj);
    if (const auto* text = dynamic_cast<const CObjText*>(obj)) LoadText(*text);
}

void CObjParaText::StoreToObject(CObjBase* obj) {
    CObjParaBase::StoreToObject(obj);
    if (auto* text = dynamic_cast<CObjText*>(obj)) StoreText(*text);
}

void CObjParaText::SetRect(const RECT& r, BOOL recentre) {
    CObjParaBase::SetRect(r, recentre);
    m_textData.anchor = {r.left, r.top};
}

void CObjParaText::Offset(POINT d) {
    CObjParaBase::Offset(d);
    m_textData.anchor = {WrapAdd(m_textData.anchor.x, d.x), WrapAdd(m_textData.anchor.y, d.y)};
}

int CObjParaText::ZoomedFontSize(int16_t percent) const {
    const int size = percent * static_cast<int>(m_textData.fontSize) / 100;
    return std::clamp(size, kMinFontSize, kMaxFontSize);
}

bool CObjParaText::FramePercent(int size, int* percent) const {
    // A copy without a font size has no percentage to scale its frame by.
    if (m_textData.fontSize == 0) return false;
    // The percentage comes from the clamped size: a font of 2500 zoomed by 150 aims at 3750, stops
    // at 3000, and the frame grows by 120. The limit below matters because Zoom narrows the result
    // to int16_t.
    const int p = size * 100 / m_textData.fontSize;
    if (p > INT16_MAX) return false;
    *percent = p;
    return true;
}

BOOL CObjParaText::Zoom(int16_t percent) {
    const int size = ZoomedFontSize(percent);
    // An unchanged size counts as success and leaves the frame alone, as when a font already at
    // 3000 is enlarged.
    if (size == m_textData.fontSize) return TRUE;
    int framePercent = 0;
    if (!FramePercent(size, &framePercent)) return FALSE;
    if (!CObjParaBase::Zoom(static_cast<int16_t>(framePercent))) return FALSE;
    // Anchor and font size are written only after the frame has scaled, so a refused zoom leaves
    // both as they were.
    m_textData.anchor = {m_header.rect.left, m_header.rect.top};
    m_textData.fontSize = static_cast<WORD>(size);
    return TRUE;
}

int CObjParaText::GetHandles(POINT* points, int* ids, CDC* dc) {
    return GetStandardHandles(points, ids, dc);
}
