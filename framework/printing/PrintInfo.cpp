/*
 * Prepares a print job's record with the page range 1 to 65535, the largest a WORD holds, and at
 * the end frees the printer DC and the global blocks.
 */
#include "framework/printing/PrintInfo.h"

#include "platform/gdi/DC.h"

CPrintInfo::CPrintInfo()
    : m_pPD(std::make_unique<CPrintDialog>(FALSE,
                                           PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)) {
    SetMinPage(1);
    SetMaxPage(0xFFFF);
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() {
    PRINTDLG& pd = m_pPD->m_pd;
    if (pd.hDC) ::DeleteDC(pd.hDC);
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
    pd.hDC = nullptr;
    pd.hDevMode = pd.hDevNames = nullptr;
}
