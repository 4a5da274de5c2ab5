#pragma once
// Wrappers that give the program's windows their own classes over the class
// library's controls.
#include "platform/ui/CtrlWrappers.h"
#include "platform/ui/ListView.h"

class CVRNListBox : public CListBox {
public:
    ~CVRNListBox() override {
        if (m_hWnd) DestroyWindow();
    }
};

class CVRNListCtrl : public CListCtrl {};
