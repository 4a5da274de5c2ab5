#pragma once
// Wrappers that give the program's windows their own classes over the class
// library's controls.
#include "platform/ui/controls/CtrlWrappers.h"
#include "platform/ui/controls/ImageList.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/ToolTipCtrl.h"

class CVRNListBox : public CListBox {
public:
    ~CVRNListBox() override {
        if (m_hWnd) DestroyWindow();
    }
};

class CVRNListCtrl : public CListCtrl {};

class CVRNImageList : public CImageList {};

// The program's tooltip control: it goes with its object, tools and all.
class CVRNToolTipCtrl : public CToolTipCtrl {
public:
    ~CVRNToolTipCtrl() override {
        if (m_hWnd) DestroyWindow();
    }
};
