/*
 * Carries a barcode's parameters between a CObjBarcode and an editable copy, passing the common
 * attributes through the base class first and the barcode data only if the object really is a
 * barcode.
 */
#include "symbols/ObjParaBarcode.h"

CObjParaBarcode::CObjParaBarcode() : CObjParaBase(OBJ_BARCODE) {
    // Reset leaves ratio, start and stop at 0, so usable values must follow it.
    CObjBarcodeBase::Reset();
    SetRatio(25);
    SetStartChar('A');
    SetStopChar('A');
}

CObjParaBarcode::~CObjParaBarcode() = default;

void CObjParaBarcode::LoadFromObject(const CObjBase* obj) {
    CObjParaBase::LoadFromObject(obj);
    const auto* barcode = dynamic_cast<const CObjBarcode*>(obj);
    if (!barcode) return;
    m_param = barcode->GetBarcodeData(m_fontName, m_text);
}

void CObjParaBarcode::StoreToObject(CObjBase* obj) {
    CObjParaBase::StoreToObject(obj);
    auto* barcode = dynamic_cast<CObjBarcode*>(obj);
    if (!barcode) return;
    barcode->SetBarcodeData(m_param, m_fontName, m_text);
}

int CObjParaBarcode::GetHandles(POINT* points, int* ids, CDC* dc) {
    return GetStandardHandles(points, ids, dc);
}
