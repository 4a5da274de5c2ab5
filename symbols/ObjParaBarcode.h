#pragma once
// The editable parameter copy of a barcode: the common part of every copy
// followed by the barcode's settings (parameter block, font name, text).
#include <memory>

#include "objects/model/ObjParaBase.h"
#include "symbols/ObjBarcode.h"

class CObjParaBarcode : public CObjParaBase, public CObjBarcodeBase {
public:
    // A zero block with ratio 2.5 and "A" as NW-7 start and stop character.
    CObjParaBarcode();
    ~CObjParaBarcode() override;

    void LoadFromObject(const CObjBase* obj) override;
    void StoreToObject(CObjBase* obj) override;
    // Corners, edge midpoints and the rotation ring.
    int GetHandles(POINT* points, int* ids, CDC* dc) override;
};
