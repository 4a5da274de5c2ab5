// What a screen reader hears in the program's own dialogs: every field is
// named after the label before it, spin arrows say their direction, and the
// preview list is a table.
#include <gtest/gtest.h>

#include <QtGui/QAccessible>
#include <QtWidgets/QWidget>

#include "../AppTestSupport.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/dialogs/Dialog.h"

namespace {

struct Field {
    int id;
    QAccessible::Role role;
    const char* name;
};

TEST(DialogAccessibility, FieldsOfTheLineWidthAndPreviewDialogsCarryTheirLabels) {
    ResponderScope responses;
    TestApp app;
    ASSERT_NE(StartWithFrame(app), nullptr);
    struct Case {
        UINT dialog;
        std::vector<Field> fields;
    };
    const Case cases[] = {
        {306, {{1590, QAccessible::EditableText, "線の太さ(W) :"}}},
        {424, {{1351, QAccessible::Table, "ﾌﾟﾚﾋﾞｭｰ :"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        CDialog dialog(c.dialog);
        ASSERT_TRUE(dialog.Create(c.dialog, nullptr));
        for (const Field& f : c.fields) {
            SCOPED_TRACE(f.id);
            HWND item = ::GetDlgItem(dialog.m_hWnd, f.id);
            ASSERT_NE(item, nullptr);
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(WidgetOfWindow(item));
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->role(), f.role);
            EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(f.name));
        }
        // The spin beside the width says which way each arrow goes.
        if (c.dialog == 306) {
            QWidget* spin = WidgetOfWindow(::GetDlgItem(dialog.m_hWnd, 1591));
            ASSERT_NE(spin, nullptr);
            QStringList arrows;
            for (QWidget* child : spin->findChildren<QWidget*>())
                if (!child->accessibleName().isEmpty()) arrows << child->accessibleName();
            arrows.sort();
            EXPECT_EQ(arrows, (QStringList{QString::fromUtf8("上へ"), QString::fromUtf8("下へ")}));
        }
        dialog.DestroyWindow();
    }
    app.ExitInstance();
}

} // namespace
