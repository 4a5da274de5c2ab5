#pragma once
// The editable parameter copy of a plain text: the common part of every copy
// followed by the 36-byte text block, the text and the face name. The copy
// keeps the text's anchor on the top-left of the frame whenever the frame is
// set, moved or zoomed, and ties the font size to the zoom.
#include <string>

#include "objects/model/ObjParaBase.h"
#include "objects/text/ObjText.h"

class CObjParaText : public CObjParaBase {
public:
    // The text block is zeroed: a copy is loaded from an object or filled
    // completely by its maker.
    explicit CObjParaText(WORD type = OBJ_TEXT);

    void LoadFromObject(const CObjBase* obj) override;
    void StoreToObject(CObjBase* obj) override;
    // The font size follows the percentage (10..3000); the frame grows by the
    // percentage the clamped size really grew by. FALSE when the frame cannot.
    BOOL Zoom(int16_t percent) override;
    // The anchor follows the rectangle's top-left as passed.
    void SetRect(const RECT& r, BOOL recentre) override;
    void Offset(POINT d) override;
    int GetHandles(POINT* points, int* ids, CDC* dc) override;

    CObjParaText& operator=(const CObjParaText& other);
    CObjParaText(const CObjParaText&) = default;

    // At most 800 bytes in the Japanese code page, cut at a whole character.
    void SetText(const std::string& text);
    const std::string& GetText() const { return m_text; }
    void SetFontName(const std::string& face) { m_fontName = face; }
    const std::string& GetFontName() const { return m_fontName; }
    TextData& Data() { return m_textData; }
    const TextData& Data() const { return m_textData; }

    void SetBold(BOOL on) { SetStyleBit(0x01, on); }
    void SetItalic(BOOL on) { SetStyleBit(0x02, on); }
    void SetUnderline(BOOL on) { SetStyleBit(0x04, on); }
    void SetShadow(BOOL on) { SetStyleBit(0x08, on); }
    void SetOutline(BOOL on) { SetStyleBit(0x10, on); }

protected:
    // The font size a zoom by `percent` aims at, clamped to 10..3000.
    int ZoomedFontSize(int16_t percent) const;
    // The frame's percentage for a font size of `size`: size * 100 / current.
    // Nothing for a copy without a font size.
    bool FramePercent(int size, int* percent) const;
    void LoadText(const CObjText& text);
    void StoreText(CObjText& text) const;

    TextData m_textData{};
    std::string m_text;
    std::string m_fontName;

private:
    void SetStyleBit(BYTE bit, BOOL on);
};
