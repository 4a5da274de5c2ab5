#pragma once
// The parameter copy of a label background: its 32-byte payload and, for
// picture backgrounds, a copy of the embedded picture.
#include "objects/model/ObjParaGraph.h"
#include "objects/pictures/ObjBackground.h"

class CObjParaFrame : public CObjParaBase {
public:
    CObjParaFrame();
    ~CObjParaFrame() override;

    void LoadFromObject(const CObjBase* obj) override;
    void StoreToObject(CObjBase* obj) override;
    // The base rotation, then the same rotation of the picture copy.
    void Rotate(int16_t angle, BOOL recentre) override;
    // A background has no handles.
    int GetHandles(POINT* points, int* ids, CDC* dc) override;

    EdgeData& Data() { return m_data; }
    const EdgeData& Data() const { return m_data; }
    CObjParaGraph& GetPictureCopy() { return m_picture; }
    const CObjParaGraph& GetPictureCopy() const { return m_picture; }

private:
    EdgeData m_data{};
    CObjParaGraph m_picture;
};
