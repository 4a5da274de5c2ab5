/*
 * Shows a non-native Qt colour dialog through RunModal, unpacking a COLORREF into a QColor
 * beforehand and packing the choice back only when the answer is IDOK, so a cancelled run keeps
 * the earlier colour.
 */
#include "platform/ui/dialogs/ColorDialog.h"

#include "platform/ui/WindowInternal.h"
#include "platform/ui/dialogs/ModalResponder.h"
#include "platform/ui/dialogs/ModalWidget.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QColorDialog>

// The top byte of the starting value is dropped, so GetColor holds 24 bits of colour from the
// start.
CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent)
    : m_flags(flags), m_pParentWnd(parent), m_color(initial & 0xFFFFFF) {}

INT_PTR CColorDialog::DoModal() {
    // Widgets need a QApplication; without one the call answers as if cancelled.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return IDCANCEL;
    winlayer::EnsureJapaneseUi();
    QWidget* parent = nullptr;
    if (m_pParentWnd && IsWindow(m_pParentWnd->m_hWnd) && m_pParentWnd->m_hWnd->widget)
        parent = m_pParentWnd->m_hWnd->widget->window();
    // COLORREF keeps red in its low byte.
    const QColor start(static_cast<int>(m_color & 0xFF), static_cast<int>((m_color >> 8) & 0xFF),
                       static_cast<int>((m_color >> 16) & 0xFF));
    ModalWidget<QColorDialog> holder(start, parent);
    QColorDialog& dialog = *holder.get();
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    dialog.setWindowTitle(QStringLiteral("色の設定"));
    ModalRequest request;
    request.kind = ModalKind::Dialog;
    request.text = "色の設定";
    request.widget = &dialog;
    if (RunModal(request) != IDOK || !holder.get()) return IDCANCEL;
    const QColor chosen = dialog.currentColor();
    // Red 0x12, green 0x34 and blue 0x56 pack to 0x563412.
    m_color = static_cast<COLORREF>(chosen.red()) | (static_cast<COLORREF>(chosen.green()) << 8) |
              (static_cast<COLORREF>(chosen.blue()) << 16);
    return IDOK;
}
