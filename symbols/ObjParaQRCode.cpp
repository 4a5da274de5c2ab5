/*
 * Carries a QR code's block and payloads out of the object for editing and hands both back through
 * SetQRData, which resets the object before taking them.
 */
#include "symbols/ObjParaQRCode.h"

CObjParaQRCode::CObjParaQRCode() : CObjParaBase(OBJ_QRCODE) {
    Clear();
    SetAutoSize(TRUE);
    SetModuleSize(25);
}

CObjParaQRCode::~CObjParaQRCode() = default;

void CObjParaQRCode::LoadFromObject(const CObjBase* obj) {
    Clear();
    CObjParaBase::LoadFromObject(obj);
    const auto* qr = dynamic_cast<const CObjQRCode*>(obj);
    if (!qr) return;
    m_block = qr->AssignContents(m_contents);
}

void CObjParaQRCode::StoreToObject(CObjBase* obj) {
    CObjParaBase::StoreToObject(obj);
    auto* qr = dynamic_cast<CObjQRCode*>(obj);
    if (!qr) return;
    qr->SetQRData(&m_block, &m_contents);
}

int CObjParaQRCode::GetHandles(POINT* points, int* ids, CDC* dc) {
    POINT p[kMaxHandles];
    int i[kMaxHandles];
    const int n = GetStandardHandles(p, i, dc);
    int kept = 0;
    for (int k = 0; k < n; ++k) {
        // Ids above HANDLE_BOTTOM are dropped; kept advances for survivors alone, so the caller's
        // arrays have no gaps.
        if (i[k] > HANDLE_BOTTOM) continue;
        if (points) points[kept] = p[k];
        if (ids) ids[kept] = i[k];
        ++kept;
    }
    return kept;
}
