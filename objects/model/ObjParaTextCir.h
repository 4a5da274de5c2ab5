#pragma once
// The parameter copy of a text on a circle: a plain text copy followed by the
// 16-byte circle block. Its zoom moves the frame along the circle's radius.
#include "objects/model/ObjParaText.h"

class CObjParaTextCir : public CObjParaText {
public:
    CObjParaTextCir();

    void LoadFromObject(const CObjBase* obj) override;
    void StoreToObject(CObjBase* obj) override;
    BOOL Zoom(int16_t percent) override;
    // A circle text has no handles.
    int GetHandles(POINT* points, int* ids, CDC* dc) override;

    CObjParaTextCir& operator=(const CObjParaTextCir& other);
    CObjParaTextCir(const CObjParaTextCir&) = default;

    // The distance from the circle centre to the frame's top-left, stored
    // (65535 at most).
    void CalcRadius();
    // The radius of a circle whose circumference is the frame width.
    int GetRadiusFromWidth() const;

    TextCirData& CirData() { return m_cir; }
    const TextCirData& CirData() const { return m_cir; }

private:
    TextCirData m_cir{};
};
