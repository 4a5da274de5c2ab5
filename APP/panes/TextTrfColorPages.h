#pragma once
// The fill dialogs of the effect text's letter colour: a solid colour from
// the colour table, a pattern in two colours from the pattern table, and a
// gradation in one of eight directions. Each lies inside the colour page
// and edits the effect object as the page does, one undo step a change.
#include "APP/panes/EffectTextPages.h"
#include "framework/pickers/BrushPicker.h"
#include "framework/pickers/ColorTableView.h"

class CTextTrfColorBasePage : public CTextTrfBasePage {
public:
    CTextTrfColorBasePage(CTextTrfColorPage* parent, UINT templateId);
    CTextTrfColorPage* Parent() { return m_parent; }
    // Creates the dialog inside the colour page.
    BOOL CreateIn(CWnd* page);

protected:
    // The palette below a swatch: the pick returns with tag 0, so the dialog
    // remembers which colour it is for.
    void OpenColourPalette(int swatchId, int which, COLORREF colour);
    int m_paletteFor = 0; // 1 colour 1, 2 colour 2
    CTextTrfColorPage* m_parent;
};

class CTextTrfColorSolidPage : public CTextTrfColorBasePage {
public:
    static constexpr UINT IDD = 7584;
    static constexpr int IDC_TABLE = 1531;
    explicit CTextTrfColorSolidPage(CTextTrfColorPage* parent);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CColorTableView& Table() { return m_table; }

private:
    CColorTableView m_table;
};

class CTextTrfColorPatPage : public CTextTrfColorBasePage {
public:
    static constexpr UINT IDD = 7585;
    static constexpr int IDC_TABLE = 2146;
    explicit CTextTrfColorPatPage(CTextTrfColorPage* parent);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void ShowColours();
    CBrushTableView& Table() { return m_table; }

protected:
    void OnColourPicked(int tag, COLORREF c) override;

private:
    void ChooseColour(int which);
    CBrushTableView m_table;
    CButtonColorBar m_swatches[2];
    CButtonDropList m_drops[2];
    COLORREF m_colours[2]{};
};

class CTextTrfColorGradPage : public CTextTrfColorBasePage {
public:
    static constexpr UINT IDD = 7586;
    explicit CTextTrfColorGradPage(CTextTrfColorPage* parent);
    ~CTextTrfColorGradPage() override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void DoDataExchange(CDataExchange* dx) override;
    void ApplyDirection();
    void OnShape(bool twoWay);
    void DrawDirectionPictures();
    HBITMAP DirectionPicture(int i) const { return m_pictures[i]; }
    CStaticGrad& Sample(int i) { return m_samples[i]; }

protected:
    void OnColourPicked(int tag, COLORREF c) override;

private:
    void ChooseColour(int which);
    void ShowColours();
    CButtonColorBar m_swatches[2];
    CButtonDropList m_drops[2];
    CStaticGrad m_samples[2]; // one-way 2130, two-way 2132
    COLORREF m_colours[2]{};
    HBITMAP m_pictures[9]{};
};

// Gradation radios in table order and their direction values.
constexpr int kDirectionIds[9] = {2133, 2134, 2135, 2136, 2137, 2138, 2139, 2140, 2141};
constexpr BYTE kDirectionValues[9] = {1, 2, 3, 8, 0, 4, 7, 6, 5};
