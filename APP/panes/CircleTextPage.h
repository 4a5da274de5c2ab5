#pragma once
// The circle page of the text pane: text that runs along an arc round the
// centre of the label. Every edit is tested before it is applied: the arc
// band must stay in the label's work area, wrap at most once round the
// circle and fit between the circle and its centre.
#include "APP/panes/TextPages.h"
#include "objects/model/ObjParaTextCir.h"
#include "resources/lumora/LumoraIds.h"

class CTextCirclePage : public CTextNormalPage {
    DECLARE_DYNAMIC(CTextCirclePage)
public:
    static constexpr UINT IDD = 7570;
    static constexpr int IDC_INWARD = 2048;

    CTextCirclePage();

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    CObjParaBase* GetParaObject() override;
    BOOL CanApply() override;
    int GetHelpTopic() override { return 771; }
    void InitSizeRange() override;

    static CObjParaTextCir& CirclePara();

    // TRUE when the copy may be applied; otherwise the user was told why
    // and the copy is the target's again.
    BOOL CheckPlacement();
    void OnInward();
    void OnOptionButton() override;

private:
    BOOL Refuse(UINT messageId, bool repaint);
};
