#pragma once
// The sample-shape page of the shape pane: the outline shapes of the
// application's metafile folder in a grid, any other metafile through the
// open button, and the shape's fill pattern, fill colour, name and angle.
// Every change goes into the selected sample shape at once.
#include "APP/panes/PicturePane.h"
#include "framework/catalog/SampleLists.h"
#include "framework/controls/OwnerButtons.h"
#include "framework/pickers/BrushPicker.h"
#include "resources/lumora/LumoraIds.h"

class CObjParaShapeSmpl;
enum class ShapeValue;

// The application folder's built-in shape file n (1-based), native; empty
// without an application folder.
std::string SampleShapeFile(int number);
// How many built-in shapes the folder holds: MSK0001.EMF and on, without gaps.
int CountSampleShapes();

class CPictureSamplePage : public CPictureBasePage {
public:
    CPictureSamplePage();
    static CObjParaShapeSmpl& Copy();
    CObjParaBase* GetParaObject() override;
    // The copy's shape file, native: its own metafile or the built-in one.
    std::string GetShapeFile();
    void OnOK() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    CSampleShapeListCtrl m_list;
    CStaticBrushKind m_patternView;
    CButtonDropList m_patternDrop, m_colorDrop;
    CButtonColorBar m_colorBar;

protected:
    std::string& LastFolder() override;
    // One change of the page's shape (of every selected one), one undo step.
    void Change(ShapeValue what, int value);
    void OnListChoice();
    void OnPatternButton();
    void OnColorButton();
    void OnColorDrop();
};
