#pragma once
// The parameter copy of an effect text: a plain text copy followed by the
// 36-byte transform block. Its zoom scales the frame only; its handles sit on
// the (possibly deformed) corners.
#include "objects/model/ObjParaText.h"

class CObjParaTextTrf : public CObjParaText {
public:
    // The values of the effect-text pane's copy before it is first loaded.
    CObjParaTextTrf();

    void LoadFromObject(const CObjBase* obj) override;
    // The frame first (the effect text rebuilds for it), then text and block.
    void StoreToObject(CObjBase* obj) override;
    BOOL Zoom(int16_t percent) override;
    // Corners and edge midpoints of the rotor's outline as it is, then the
    // standard rotation handles.
    int GetHandles(POINT* points, int* ids, CDC* dc) override;

    TextTrfData& TrfData() { return m_trf; }
    const TextTrfData& TrfData() const { return m_trf; }

private:
    TextTrfData m_trf{};
};
