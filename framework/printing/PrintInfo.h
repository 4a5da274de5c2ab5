#pragma once
// The record one print job is prepared and run with: the print dialog's
// record (with the printer's DEVMODE and DEVNAMES blocks and, once made, the
// printer DC), the page limits, the direct flag (no dialog), the page being
// printed, the drawing rectangle and the page description.
#include <memory>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/ui/dialogs/PrintDialog.h"

class CPrintInfo {
public:
    CPrintInfo();
    // Frees the record's blocks and deletes a printer DC still held.
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT page) { m_pPD->m_pd.nMinPage = WORD(page); }
    void SetMaxPage(UINT page) { m_pPD->m_pd.nMaxPage = WORD(page); }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    UINT GetFromPage() const { return m_pPD->m_pd.nFromPage; }
    UINT GetToPage() const { return m_pPD->m_pd.nToPage; }

    std::unique_ptr<CPrintDialog> m_pPD;
    BOOL m_bDirect = FALSE;
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    CRect m_rectDraw;
    std::string m_strPageDesc;
};
