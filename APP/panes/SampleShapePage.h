#pragma once
// The sample-shape page of the shape pane: the file preview over metafiles,
// with a button that shows the application's own outline shapes, and the
// shape's fill pattern, fill colour, name and angle. Every change goes into
// the selected sample shape at once.
#include "APP/panes/PicturePane.h"
#include "framework/controls/OwnerButtons.h"
#include "framework/pickers/BrushPicker.h"
#include "resources/lumora/LumoraIds.h"

class CObjParaShapeSmpl;
enum class ShapeValue;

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

    CStaticBrushKind m_patternView;
    CButtonDropList m_patternDrop, m_colorDrop;
    CButtonColorBar m_colorBar;

protected:
    std::string& LastFolder() override;
    // One change of the page's shape (of every selected one), one undo step.
    void Change(ShapeValue what, int value);
    // The application's folder of built-in shapes, in the preview.
    void OnToSampleShapes();
    void OnPatternButton();
    void OnColorButton();
    void OnColorDrop();
};
