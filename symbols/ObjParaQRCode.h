#pragma once
// The editable parameter copy of a QR code: the common part of every copy
// followed by the QR settings (parameter block, carrier sets, payloads).
#include "objects/model/ObjParaBase.h"
#include "symbols/ObjQRCode.h"

class CObjParaQRCode : public CObjParaBase, public CObjQRBase {
public:
    // Automatic size, module size 0.25 mm.
    CObjParaQRCode();
    ~CObjParaQRCode() override;

    void LoadFromObject(const CObjBase* obj) override;
    void StoreToObject(CObjBase* obj) override;
    // Corners and edge midpoints only: a QR code turns by quarter turns from
    // the menu, never with the mouse.
    int GetHandles(POINT* points, int* ids, CDC* dc) override;
};
