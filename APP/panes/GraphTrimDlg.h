#pragma once
// Picture trimming: the picture shown at a chosen zoom, a band dragged over
// it, and the picture cut to the band; cuts may follow one another and are
// taken back together to the picture as it was handed in.
#include "APP/views/GraphViewCtrl.h"
#include "framework/dialogs/VRNDialog.h"
#include "objects/pictures/VRNBitmap.h"
#include "resources/lumora/LumoraIds.h"

class COMGraphTrimDlg : public CVRNDialog {
public:
    explicit COMGraphTrimDlg(CWnd* parent = nullptr);

    void SetPicture(const CVRNBitmap& picture);
    const CVRNBitmap& GetPicture() const { return m_picture; }
    // Cuts the shown picture to a rectangle in its pixels; FALSE (and no
    // change) for an empty one.
    BOOL CutTo(const CRect& pixels);
    void ApplyZoom(int index);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    CVRNBitmap m_picture;
    CVRNBitmap m_original;
    int m_zoomIndex = 3;
    int m_shownZoomIndex = -1000;
    BOOL m_bCut = FALSE;
    CGraphViewCtrl m_view;

    static constexpr int kZoomPercents[] = {500, 200, 150, 100, 75, 50, 25};

protected:
    void OnViewButtonUp();
    void OnTakeBack();
};
