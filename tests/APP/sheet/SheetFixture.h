#pragma once
// The real application with a new document on a shipped paper, its frame
// shown at a fixed size and the sheet step chosen, so that the right column
// holds the sheet view and the left the sheet-layout pane.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QWidget>

#include <string>

#include "../shell/AppTestSupport.h"
#include "APP/frame/MainFrame.h"
#include "APP/settings/AppProfile.h"
#include "APP/views/EditViews.h"
#include "document/VRNDoc.h"
#include "document/papers/LabelFormManager.h"
#include "objects/model/ObjParaBase.h"
#include "objects/model/ObjSet.h"
#include "objects/shapes/ObjShape.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "resources/lumora/LumoraIds.h"

class SheetFixture : public testing::Test {
protected:
    virtual const char* Paper() const { return "L24A4"; }

    void SetUp() override {
        AppWriteProfileInt("ENVObject", "GridEnable", 0);
        SetEditedSide(0);
        doc = StartWithShownDocument(app, Paper());
        ASSERT_NE(doc, nullptr);
        frame = app.GetMainFrame();
        frame->SendCommand(ID_STEP_SHEET);
        Pump();
        sheet = dynamic_cast<CVRNFormView*>(frame->GetRightView());
        ASSERT_NE(sheet, nullptr);
        widget = WidgetOfWindow(sheet->m_hWnd);
        ASSERT_NE(widget, nullptr);
    }
    void TearDown() override {
        app.ExitInstance();
        SetEditedSide(0);
    }

    // A filled rectangle on label n, made without an undo step.
    CObjBase* AddRect(int n, RECT r, COLORREF colour = RGB(200, 30, 30)) {
        auto* obj = static_cast<CObjRect*>(doc->CreateObject(nullptr, OBJ_RECT, n));
        auto para = obj->CreatePara();
        para->SetRect(r, TRUE);
        para->StoreToObject(obj);
        obj->Data().lineWidth = 0;
        obj->Data().fillKind = 1;
        obj->SetForeColor(colour);
        obj->SetBackColor(colour);
        return obj;
    }
    int Objects(int n) {
        CDMObjSet* set = doc->GetObjSetMgr().FindSet(n);
        return set ? set->GetSize() : 0;
    }
    // The centre of label n's cell in the view's client coordinates.
    QPoint CellCentre(int n) {
        const CRect r = doc->GetFormManager()->GetLabelRect(n - 1, FALSE);
        const CPoint d = sheet->LogicalToDevice(r.CenterPoint());
        return QPoint(d.x, d.y);
    }
    void Click(int n) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, CellCentre(n));
        Pump();
    }
    int Steps() { return doc->GetCmdStack().GetCursor(); }
    QImage Picture() {
        sheet->Invalidate(TRUE);
        sheet->UpdateWindow();
        return BackBufferOf(sheet->m_hWnd);
    }

    ResponderScope responses;
    TestApp app;
    CMainFrame* frame = nullptr;
    CVRNDoc* doc = nullptr;
    CVRNFormView* sheet = nullptr;
    QWidget* widget = nullptr;
};
