/*
 * Sorts a dialog's direct children into two anchor groups by window class name and reapplies the
 * recorded anchors after each resize, so a child has to be registered before it can follow.
 */
#include "framework/dialogs/VRNDialog2.h"

#include "objects/text/StringCase.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CVRNDialog2, CVRNDialog)

CVRNDialog2::CVRNDialog2(UINT templateId, CWnd* parent) : CVRNDialog(templateId, parent) {}

BYTE CVRNDialog2::GetAnchorFlags(HWND child) {
    char name[257] = {};
    if (GetClassName(child, name, sizeof name) <= 0) return 0x1F;
    // Lower case makes "Edit" and "EDIT" equal. Prefixes decide, so "ComboBox" matches none and
    // gets 0x1F.
    MakeLowerInPlace(name, name + std::strlen(name));
    auto starts = [&](const char* prefix) {
        return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
    };
    if (starts("edit") || starts("static")) return 0x13;
    if (starts("button")) return 0x1F;
    if (starts("listbox")) return 0x13;
    return 0x1F;
}

void CVRNDialog2::RegisterChildren() {
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        m_layout.AddControl(m_hWnd, c, GetAnchorFlags(c));
}

void CVRNDialog2::OnSize(UINT type, int cx, int cy) {
    CVRNDialog::OnSize(type, cx, cy);
    m_layout.Relayout(m_hWnd);
}
