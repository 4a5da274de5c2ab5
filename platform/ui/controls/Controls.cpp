// The default window procedure and the built-in control classes: each class's
// procedure applies control messages to its widget and turns user changes
// into WM_COMMAND or WM_NOTIFY for the parent. Programmatic changes notify
// only where the platform does (WM_SETTEXT on a single-line edit).
#include "platform/ui/Cursors.h"
#include "platform/ui/HitTest.h"
#include "platform/ui/WindowInternal.h"

#include "platform/core/TextCodec.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjectData.h"
#include "platform/gdi/ScreenDC.h"
#include "platform/ui/Images.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Wnd.h"

#include <QtGui/QIntValidator>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStylePainter>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cstring>

using namespace winlayer;

namespace {

// A null pointer becomes the empty string, so a message handler can pass its lParam straight in.
// The bytes are read as UTF-8, and U() below goes the other way, so text crosses between the
// messages and Qt in that encoding.
QString Q(const char* s) {
    return QString::fromUtf8(s ? s : "");
}
QString Q(const std::string& s) {
    return QString::fromStdString(s);
}
std::string U(const QString& s) {
    return s.toStdString();
}

// The end of the WM_GETTEXT handlers in this file: size and buffer are the message's wParam and
// lParam exactly as they came, cast here to a byte count and a character buffer.
LRESULT CopyOut(const std::string& text, WPARAM size, LPARAM buffer) {
    return static_cast<LRESULT>(
        CopyUtf8ToBuffer(text, reinterpret_cast<char*>(buffer), static_cast<size_t>(size)));
}

// Mnemonic text as a label shows it: "&&" is an ampersand, a single "&" vanishes.
QString WithoutMnemonic(const std::string& text) {
    // Traced by example: "A&&B &C" gives "A&B C". The pair yields one ampersand and is stepped
    // over whole, while the single mark before C is dropped and C itself is copied on the next
    // turn.
    QString out;
    const QString t = Q(text);
    for (int i = 0; i < t.size(); ++i) {
        if (t[i] == '&') {
            // The bounds test comes before the look-ahead, so a lone "&" at the very end is not
            // paired with anything and simply vanishes. In "&&&x" the first two make an ampersand
            // and the third is a mark, which leaves "&x".
            if (i + 1 < t.size() && t[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += t[i];
    }
    return out;
}

bool IsCaseInsensitivePrefix(const QString& item, const QString& prefix) {
    return item.startsWith(prefix, Qt::CaseInsensitive);
}

// The picture of an icon or bitmap handle as a control shows it; null for
// anything else.
QPixmap PictureOf(HANDLE image) {
    // A null pixmap is the answer for "no picture", and the callers depend on it: BM_SETIMAGE then
    // takes the button's icon away, and ShowStaticPicture clears the label.
    if (!image) return QPixmap();
    if (const QImage* icon = IconImageOf(static_cast<HICON>(image)))
        return QPixmap::fromImage(*icon);
    if (auto bitmap =
            GdiLookupAs<BitmapData>(static_cast<HGDIOBJ>(image), GdiObjectData::Kind::Bitmap))
        return QPixmap::fromImage(bitmap->Read(bitmap->Bounds()));
    return QPixmap();
}

// ---- the dialog widget -----------------------------------------------------------
class DialogWidget : public QDialog {
public:
    explicit DialogWidget(QWidget* parent) : QDialog(parent) {
        // Tells Qt not to fill the background before a paint. That holds because paintEvent covers
        // the widget from the back buffer, and it avoids a flash of the palette colour between the
        // two.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    // A dialog may paint in its own WM_PAINT (panels of cells, previews), so
    // it draws into a back buffer like any window that paints itself.
    void paintEvent(QPaintEvent*) override {
        HWND h = HandleOf(this);
        if (!h) return;
        // Brings the back buffer up to date first, which can run the program's own WM_PAINT
        // handler. That handler may destroy the window, so h is tested again before its buffer is
        // touched.
        PaintIfDirty(h);
        if (!IsWindow(h)) return;
        QPainter p(this);
        p.drawImage(0, 0, winlayer::BackBuffer(h));
    }
    // Enter and Escape belong to the dialog manager, not to QDialog.
    void keyPressEvent(QKeyEvent* e) override { QWidget::keyPressEvent(e); }
    void closeEvent(QCloseEvent* e) override {
        // Refusing the event keeps Qt from hiding the dialog on its own. Whether it really closes
        // is left to the window layer, which is asked on the next line.
        e->ignore();
        RequestWindowClose(this);
    }
};

// ---- buttons -----------------------------------------------------------------
struct ButtonState : ControlState {
    // The check state that counts, one of the BST_ values. The Qt widget is a display of it:
    // ApplyCheck copies it to the widget, and clicks are worked out from this field and not from
    // what Qt toggled.
    int check = BST_UNCHECKED;
    // The handle last given with BM_SETIMAGE. It is not freed with the state; the caller gets the
    // previous handle back from that message and stays responsible for it.
    HANDLE image = nullptr;
    // Set by BM_SETSTATE alone. It is reported in BM_GETSTATE, and an owner-drawn button passes it
    // to the parent as ODS_SELECTED.
    bool pushed = false;
    // True while ApplyCheck writes to the widget, so that the widget's signals are not taken for a
    // user's click.
    bool syncing = false;
};

// Makes the state at first use. The cast is unchecked, so h must be a window of the "Button"
// class; for another class it would read that class's state as a ButtonState. RadioGroup keeps to
// this by collecting only windows that pass IsRadio.
ButtonState& ButtonOf(HWND h) {
    if (!h->control) h->control = std::make_unique<ButtonState>();
    return static_cast<ButtonState&>(*h->control);
}

UINT ButtonType(HWND h) {
    return h->style & BS_TYPEMASK;
}

// The class name has to be tested along with the style, since the same low style bits mean other
// things in other classes, and the siblings that RadioGroup looks at can be controls of any class.
bool IsRadio(HWND h) {
    const UINT t = ButtonType(h);
    return GetClassNameString(h) == "Button" && (t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON);
}

// Copies s.check to whichever widget MakeButton built. Setting a check makes Qt emit toggled, and
// for the plain kinds the toggled handler calls this function again; the syncing flag breaks that
// circle.
void ApplyCheck(HWND h) {
    ButtonState& s = ButtonOf(h);
    s.syncing = true;
    if (auto* cb = qobject_cast<QCheckBox*>(h->widget.data())) {
        cb->setCheckState(s.check == BST_CHECKED         ? Qt::Checked
                          : s.check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                         : Qt::Unchecked);
    } else if (auto* rb = qobject_cast<QRadioButton*>(h->widget.data())) {
        rb->setChecked(s.check == BST_CHECKED);
    } else if (auto* pb = qobject_cast<QPushButton*>(h->widget.data())) {
        // Only a push-like check or radio button is made checkable, so an ordinary push button
        // passes through here unchanged.
        if (pb->isCheckable()) pb->setChecked(s.check == BST_CHECKED);
    }
    s.syncing = false;
}

// The buttons of the radio group of h: from the group's first control (the
// nearest one at or before h with WS_GROUP) to the next WS_GROUP.
std::vector<HWND> RadioGroup(HWND h) {
    // Example: with siblings A (WS_GROUP), B, C and D (WS_GROUP), a call for C walks back to A,
    // then forward over A, B and C, and stops at D. Siblings inside the group that are not radio
    // buttons are passed over. A window without a parent has an empty group.
    std::vector<HWND> out;
    if (!h->parent) return out;
    const auto& sib = h->parent->children;
    auto it = std::find(sib.begin(), sib.end(), h);
    auto first = it;
    // When no earlier sibling has WS_GROUP the walk stops at the first child, which then opens the
    // group.
    while (first != sib.begin() && !((*first)->style & WS_GROUP))
        --first;
    for (auto p = first; p != sib.end(); ++p) {
        // The first control is exempt, because its own WS_GROUP is what opens the group and must
        // not end it at once.
        if (p != first && ((*p)->style & WS_GROUP)) break;
        if (IsRadio(*p)) out.push_back(*p);
    }
    return out;
}

// The one path for a click, whether it comes from a Qt signal, from an owner-drawn button's mouse
// or space key, or from BM_CLICK. It works out the new state for the automatic kinds, brings the
// widget in line and tells the parent. The notification comes last because the parent's handler
// may destroy the window, and nothing here touches h or s afterwards.
void OnButtonClicked(HWND h) {
    if (!IsWindow(h)) return;
    ButtonState& s = ButtonOf(h);
    if (s.syncing) return;
    switch (ButtonType(h)) {
    case BS_AUTOCHECKBOX:
        // An indeterminate box also goes to checked here, since anything but BST_CHECKED does.
        s.check = s.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        break;
    case BS_AUTO3STATE:
        // The cycle runs 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
        s.check = (s.check + 1) % 3;
        break;
    case BS_AUTORADIOBUTTON:
        for (HWND r : RadioGroup(h)) {
            // Only automatic radio buttons are cleared. A plain BS_RADIOBUTTON in the same group
            // keeps its check until the program changes it.
            if (r != h && (r->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
                ButtonOf(r).check = BST_UNCHECKED;
                ApplyCheck(r);
            }
        }
        s.check = BST_CHECKED;
        break;
    default:
        break;
    }
    ApplyCheck(h); // the plain kinds keep their state until told
    NotifyParent(h, BN_CLICKED);
}

// The toolkit asks an owner-drawn control to paint when its face may have
// changed (focus, enabling, exposure): its parent draws it anew. A paint that
// only shows what was just drawn into the buffer asks nothing of the parent,
// or every drawing would schedule the next.
void RedrawOwnerItemIfAsked(HWND h, const QRect& all) {
    if (h->dirty.isEmpty() && !h->showBufferOnly) h->dirty = QRegion(all);
    // The flag counts for a single paint. It is cleared whether or not it was needed, so the next
    // paint Qt asks for goes to the parent again.
    h->showBufferOnly = false;
}

class OwnerDrawButton : public QWidget {
public:
    explicit OwnerDrawButton(QWidget* parent) : QWidget(parent) {
        // The whole surface comes from the back buffer in paintEvent, so Qt need not clear it
        // first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::StrongFocus);
        // Every window hears the mouse move over it, pressed or not; the
        // picture buttons follow hovering with it.
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        HWND h = HandleOf(this);
        if (!h) return;
        // This has to come before PaintIfDirty: with an empty dirty region that call would have
        // nothing to paint, and the parent would not be asked to draw the new face.
        RedrawOwnerItemIfAsked(h, rect());
        PaintIfDirty(h);
        if (!IsWindow(h)) return;
        QPainter p(this);
        p.drawImage(0, 0, winlayer::BackBuffer(h));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        HWND h = HandleOf(this);
        // A release outside the rectangle does not count, so a user can cancel a click by dragging
        // off the button.
        if (h && rect().contains(e->position().toPoint())) OnButtonClicked(h);
    }
    void keyPressEvent(QKeyEvent* e) override {
        HWND h = HandleOf(this);
        if (h && e->key() == Qt::Key_Space) OnButtonClicked(h);
    }
    // The focus and the enabled state are part of the face the parent draws.
    void focusInEvent(QFocusEvent* e) override {
        QWidget::focusInEvent(e);
        if (HWND h = HandleOf(this)) InvalidateRect(h, nullptr, FALSE);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QWidget::focusOutEvent(e);
        if (HWND h = HandleOf(this)) InvalidateRect(h, nullptr, FALSE);
    }
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::EnabledChange)
            if (HWND h = HandleOf(this)) InvalidateRect(h, nullptr, FALSE);
    }
};

QWidget* MakeButton(HWND h, QWidget* parent) {
    const UINT type = ButtonType(h);
    QWidget* w = nullptr;
    const QString text = Q(h->text);
    // BS_PUSHLIKE matters only for the check and radio kinds. Those go to the default case below
    // and become a checkable QPushButton, while type keeps the real kind, so the handlers and
    // OnButtonClicked still treat them as check or radio buttons.
    const bool pushLike =
        (h->style & BS_PUSHLIKE) &&
        (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
         type == BS_AUTO3STATE || type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
    switch (pushLike ? static_cast<UINT>(BS_PUSHBUTTON) : type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
        auto* cb = new QCheckBox(text, parent);
        cb->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        // Qt emits clicked for a user's click but not for setCheckState, so a check set by
        // ApplyCheck does not come back as BN_CLICKED. The radio and push buttons below rely on
        // the same difference.
        QObject::connect(cb, &QCheckBox::clicked, [h] { OnButtonClicked(h); });
        w = cb;
        break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        auto* rb = new QRadioButton(text, parent);
        // Qt would otherwise make all radio buttons under one parent exclusive. Here the groups
        // are bounded by WS_GROUP, and OnButtonClicked clears the others itself.
        rb->setAutoExclusive(false);
        QObject::connect(rb, &QRadioButton::clicked, [h] { OnButtonClicked(h); });
        w = rb;
        break;
    }
    case BS_GROUPBOX: {
        auto* gb = new QGroupBox(WithoutMnemonic(h->text), parent);
        // A group box covers the controls it frames, so the mouse has to pass through it to reach
        // them.
        gb->setAttribute(Qt::WA_TransparentForMouseEvents);
        gb->setFocusPolicy(Qt::NoFocus);
        w = gb;
        break;
    }
    case BS_OWNERDRAW:
        w = new OwnerDrawButton(parent);
        // ButtonProc tests this flag with the style at WM_PAINT and hands the drawing to the
        // parent through DrawOwnerItem.
        h->paintsItself = true;
        break;
    default: {
        // Bitmap and icon buttons show only their picture.
        auto* pb = new QPushButton((h->style & (BS_BITMAP | BS_ICON)) ? QString() : text, parent);
        // Inside a QDialog, Qt lets an auto-default button become the default when it takes the
        // focus. That is switched off, so the default mark follows BS_DEFPUSHBUTTON and
        // BM_SETSTYLE alone.
        pb->setAutoDefault(false);
        pb->setDefault(type == BS_DEFPUSHBUTTON);
        pb->setCheckable(pushLike);
        QObject::connect(pb, &QPushButton::clicked, [h] { OnButtonClicked(h); });
        w = pb;
        break;
    }
    }
    if (type == BS_CHECKBOX || type == BS_3STATE || type == BS_RADIOBUTTON) {
        // Plain kinds change only when the program says so.
        auto* ab = static_cast<QAbstractButton*>(w);
        // Qt flips the widget by itself on a click and emits toggled before clicked. Applying the
        // stored state here turns it back, so the parent hears BN_CLICKED with the check still as
        // the program left it.
        QObject::connect(ab, &QAbstractButton::toggled, [h](bool) {
            if (IsWindow(h) && !ButtonOf(h).syncing) ApplyCheck(h);
        });
    }
    // Qt::ClickFocus takes the control out of the Tab order but still lets a click give it the
    // focus. Owner-drawn buttons keep the policy set in their constructor.
    if (!(h->style & WS_TABSTOP) && type != BS_OWNERDRAW) w->setFocusPolicy(Qt::ClickFocus);
    // Creates the state now, at the same time as the widget.
    ButtonOf(h);
    return w;
}

// Works from h->text, so the caller must store the new text first. A group box gets its title
// without the marks, while the other buttons pass "&" on to Qt, which reads it as a shortcut mark
// too. An owner-drawn button is neither, and update() makes its parent draw it again.
void SetButtonText(HWND h) {
    QWidget* w = h->widget;
    if (auto* gb = qobject_cast<QGroupBox*>(w))
        gb->setTitle(WithoutMnemonic(h->text));
    else if (auto* ab = qobject_cast<QAbstractButton*>(w))
        ab->setText((h->style & (BS_BITMAP | BS_ICON)) ? QString() : Q(h->text));
    else if (w)
        w->update();
}

// Has the parent draw a whole control in its WM_PAINT, for buttons and statics alike. The item
// rectangle is the client area. BeginPaint and EndPaint enclose the call even when there is no
// parent, so that the window does not stay marked for painting.
void DrawOwnerItem(HWND h, UINT ctlType, UINT state) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ctlType;
    dis.CtlID = static_cast<UINT>(h->id);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hwndItem = h;
    dis.hDC = dc;
    GetClientRect(h, &dis.rcItem);
    if (h->parent)
        SendMessage(h->parent, WM_DRAWITEM, static_cast<WPARAM>(h->id),
                    reinterpret_cast<LPARAM>(&dis));
    EndPaint(h, &ps);
}

LRESULT ButtonProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    ButtonState& s = ButtonOf(h);
    switch (m) {
    case BM_GETCHECK:
        return s.check;
    case BM_SETCHECK:
        // Sets this button alone. The other radio buttons of a group are cleared by a click in
        // OnButtonClicked and not by this message, and the parent is not notified.
        s.check = static_cast<int>(w) & 3;
        ApplyCheck(h);
        return 0;
    case BM_GETSTATE:
        return s.check | (s.pushed ? static_cast<int>(BST_PUSHED) : 0) |
               (GetFocus() == h ? static_cast<int>(BST_FOCUS) : 0);
    case BM_SETSTATE: {
        const bool pushed = w != 0;
        const bool changed = pushed != s.pushed;
        s.pushed = pushed;
        // A Qt button shows the pressed look by itself. An owner-drawn one must be drawn again by
        // its parent, and that is asked for only on a real change, so repeating the same state
        // causes no repaint.
        if (auto* ab = qobject_cast<QAbstractButton*>(h->widget.data()))
            ab->setDown(s.pushed);
        else if (changed && h->paintsItself)
            InvalidateRect(h, nullptr, FALSE); // the pressed look is the parent's to draw
        return 0;
    }
    case BM_CLICK:
        // A disabled button ignores the simulated click, as it would a real one.
        if (IsWindowEnabled(h)) OnButtonClicked(h);
        return 0;
    case BM_SETSTYLE: {
        const DWORD type = static_cast<DWORD>(w) & BS_TYPEMASK;
        // Only the type bits change; the other style bits stay. The widget remains the one
        // MakeButton built, so what shows of the new type is the default mark, set when the button
        // moves between BS_PUSHBUTTON and BS_DEFPUSHBUTTON.
        h->style = (h->style & ~BS_TYPEMASK) | type;
        if (auto* pb = qobject_cast<QPushButton*>(h->widget.data()))
            pb->setDefault(type == BS_DEFPUSHBUTTON);
        return 0;
    }
    case BM_GETIMAGE:
        return reinterpret_cast<LRESULT>(s.image);
    case BM_SETIMAGE: {
        // The former handle is returned, and from then on it is the caller's to free; nothing here
        // deletes it.
        HANDLE old = s.image;
        s.image = reinterpret_cast<HANDLE>(l);
        if (auto* ab = qobject_cast<QAbstractButton*>(h->widget.data())) {
            const QPixmap picture = PictureOf(s.image);
            ab->setIcon(picture.isNull() ? QIcon() : QIcon(picture));
            // Without this, Qt would shrink a picture larger than the style's usual icon size.
            if (!picture.isNull()) ab->setIconSize(picture.size());
        }
        if (h->widget) h->widget->update();
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_SETTEXT:
        // The text is stored before SetButtonText runs, because that function reads it from
        // h->text. A null pointer sets the empty text.
        h->text = reinterpret_cast<const char*>(l) ? reinterpret_cast<const char*>(l) : "";
        SetButtonText(h);
        return TRUE;
    case WM_GETDLGCODE: {
        // Tells the dialog manager what kind of control this is: which button can carry the
        // default mark, which ones belong to a radio group, and that a group box is mere
        // decoration.
        const UINT t = ButtonType(h);
        if (t == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (t == BS_PUSHBUTTON || t == BS_OWNERDRAW) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        if (t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        if (t == BS_GROUPBOX) return DLGC_STATIC;
        return DLGC_BUTTON;
    }
    case WM_PAINT:
        // The other kinds are painted by their Qt widget, so for them the message goes on to the
        // default procedure.
        if (ButtonType(h) == BS_OWNERDRAW && h->paintsItself) {
            DrawOwnerItem(h, ODT_BUTTON,
                          (s.pushed ? UINT(ODS_SELECTED) : 0) |
                              (GetFocus() == h ? UINT(ODS_FOCUS) : 0) |
                              (IsWindowEnabled(h) ? 0 : UINT(ODS_DISABLED)));
            return 0;
        }
        break;
    case WM_SETFOCUS:
        // The default handling runs first, so the parent is told once it is done. The notification
        // itself is sent only to a parent that asked for it with BS_NOTIFY.
        DefWindowProc(h, m, w, l);
        if (h->style & BS_NOTIFY) NotifyParent(h, BN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        DefWindowProc(h, m, w, l);
        if (h->style & BS_NOTIFY) NotifyParent(h, BN_KILLFOCUS);
        return 0;
    default:
        break;
    }
    return DefWindowProc(h, m, w, l);
}

// Declared ahead because EditProc steps an attached up-down control from its arrow keys.
void StepUpDown(HWND h, int direction);

// ---- edits -------------------------------------------------------------------
struct EditState : ControlState {
    // True while the program, not the user, is changing the text; OnEditChangedByUser then leaves
    // at once.
    bool syncing = false;
    bool modified = false;
    size_t limit = 30000; // CP932 bytes
    // The last text that was accepted. A change that passes the limit is undone by putting this
    // back, so each accepted change, by the user or the program, has to update it.
    QString last;
    bool hasSel = false;
};

EditState& EditOf(HWND h) {
    if (!h->control) h->control = std::make_unique<EditState>();
    return static_cast<EditState&>(*h->control);
}

QString EditText(HWND h) {
    if (auto* le = qobject_cast<QLineEdit*>(h->widget.data())) return le->text();
    if (auto* pe = qobject_cast<QPlainTextEdit*>(h->widget.data())) return pe->toPlainText();
    return QString();
}

// The path for a text set by the program. The flag matters most for the multi-line widget, whose
// textChanged signal fires for this call as well as for typing. Notifications are left to the
// caller.
void SetEditText(HWND h, const QString& text) {
    EditState& s = EditOf(h);
    s.syncing = true;
    if (auto* le = qobject_cast<QLineEdit*>(h->widget.data())) {
        // The same text again (update handlers set theirs on every idle
        // pass) leaves the field as it is: moving its caret would repaint it
        // each pass and take the caret from under the user's typing.
        if (le->text() != text) {
            le->setText(text);
            // A new text shows from its start, caret first, as the
            // platform's edit does; a field too narrow for it then cuts its
            // end, not its beginning.
            le->setCursorPosition(0);
        }
    } else if (auto* pe = qobject_cast<QPlainTextEdit*>(h->widget.data()))
        pe->setPlainText(text);
    s.last = text;
    s.syncing = false;
}

// A user change: refused when it would pass the byte limit, else reported.
void OnEditChangedByUser(HWND h) {
    if (!IsWindow(h)) return;
    EditState& s = EditOf(h);
    if (s.syncing) return;
    const QString now = EditText(h);
    // The limit counts CP932 bytes, not characters. With a limit of 4, "あい" fits at two bytes
    // each, while "あいa" needs 5 and is refused. The text exactly at the limit is accepted.
    if (Cp932Length(U(now)) > s.limit) {
        int cursor = 0;
        // The caret is read before the old text goes back in, because SetEditText moves it to the
        // start.
        if (auto* le = qobject_cast<QLineEdit*>(h->widget.data())) cursor = le->cursorPosition();
        SetEditText(h, s.last);
        if (auto* le = qobject_cast<QLineEdit*>(h->widget.data()))
            le->setCursorPosition(std::min<int>(cursor, static_cast<int>(s.last.size())));
        NotifyParent(h, EN_MAXTEXT);
        return;
    }
    // The state is brought up to date before the parent hears of the change, so a handler that
    // reads the text or the modified flag finds the new values. EN_UPDATE goes before EN_CHANGE,
    // as on the platform.
    s.last = now;
    s.modified = true;
    NotifyParent(h, EN_UPDATE);
    NotifyParent(h, EN_CHANGE);
}

QWidget* MakeEdit(HWND h, QWidget* parent) {
    QWidget* w;
    if (h->style & ES_MULTILINE) {
        auto* pe = new QPlainTextEdit(parent);
        // The first text goes in before textChanged is connected, so creating the control notifies
        // nobody.
        pe->setPlainText(Q(h->text));
        pe->setReadOnly(h->style & ES_READONLY);
        pe->setTabChangesFocus(true);
        QObject::connect(pe, &QPlainTextEdit::textChanged, [h] { OnEditChangedByUser(h); });
        w = pe;
    } else {
        auto* le = new QLineEdit(Q(h->text), parent);
        le->setReadOnly(h->style & ES_READONLY);
        if (h->style & ES_PASSWORD) le->setEchoMode(QLineEdit::Password);
        if (h->style & ES_CENTER)
            le->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        else if (h->style & ES_RIGHT)
            le->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (h->style & ES_NUMBER)
            le->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), le));
        if (!(h->style & WS_BORDER) && !(h->exStyle & WS_EX_CLIENTEDGE)) le->setFrame(false);
        // textEdited reports the user's edits but not setText. The multi-line widget above has no
        // such signal, which is why textChanged has to be filtered with the syncing flag.
        QObject::connect(le, &QLineEdit::textEdited,
                         [h](const QString&) { OnEditChangedByUser(h); });
        w = le;
    }
    // Without this, refusing the very first edit would empty the field instead of restoring its
    // initial text.
    EditOf(h).last = Q(h->text);
    return w;
}

LRESULT EditProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    EditState& s = EditOf(h);
    auto* le = qobject_cast<QLineEdit*>(h->widget.data());
    auto* pe = qobject_cast<QPlainTextEdit*>(h->widget.data());
    switch (m) {
    case WM_SETTEXT: {
        const char* t = reinterpret_cast<const char*>(l);
        SetEditText(h, Q(t));
        // A text set by the program counts as unmodified. Only a single-line edit then notifies
        // the parent, even when the text is the same as before.
        s.modified = false;
        if (le) {
            NotifyParent(h, EN_UPDATE);
            NotifyParent(h, EN_CHANGE);
        }
        return TRUE;
    }
    case WM_GETTEXT:
        // The text is read from the widget and not from h->text, so it includes what the user has
        // typed.
        return CopyOut(U(EditText(h)), w, l);
    case WM_GETTEXTLENGTH:
        // Counts UTF-8 bytes without the terminator, which is not the unit of the edit limit: "あ"
        // is 3 here and 2 in CP932.
        return static_cast<LRESULT>(U(EditText(h)).size());
    case EM_LIMITTEXT:
        // Zero lifts the limit to a practically endless one. A text already in the field is not
        // cut; the limit is applied at the next change by the user.
        s.limit = w == 0 ? 0x7FFFFFFE : static_cast<size_t>(w);
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(s.limit);
    case EM_SETSEL: {
        const int len = static_cast<int>(EditText(h).size());
        // Positions count Qt characters, not bytes. The value goes through a signed type so that a
        // start of -1 can be recognised.
        int a = static_cast<int>(static_cast<intptr_t>(w));
        int b = static_cast<int>(l);
        if (a == -1) {
            if (le) le->deselect();
            return 0;
        }
        // A negative or too large end means the end of the text. In a text of 5 characters, 0 and
        // -1 select all of it, and 2 and 99 select from 2 to 5.
        if (b < 0 || b > len) b = len;
        a = std::clamp(a, 0, len);
        // QLineEdit wants a start and a length, so a reversed range is turned round: 4 and 1
        // become start 1, length 3. The multi-line branch below keeps the direction, with the
        // anchor at a and the caret at b.
        if (le) le->setSelection(std::min(a, b), std::abs(b - a));
        if (pe) {
            QTextCursor c = pe->textCursor();
            c.setPosition(a);
            c.setPosition(b, QTextCursor::KeepAnchor);
            pe->setTextCursor(c);
        }
        return 0;
    }
    case EM_GETSEL: {
        int a = 0, b = 0;
        if (le) {
            if (le->hasSelectedText()) {
                a = le->selectionStart();
                b = a + static_cast<int>(le->selectedText().size());
            } else {
                // Without a selection both ends are the caret position, so the message also serves
                // to ask where the caret is.
                a = b = le->cursorPosition();
            }
        } else if (pe) {
            a = pe->textCursor().selectionStart();
            b = pe->textCursor().selectionEnd();
        }
        // Either pointer may be null. The packed return value has just 16 bits for each end, so
        // positions above 65535 come back whole only through the pointers.
        if (w) *reinterpret_cast<DWORD*>(w) = static_cast<DWORD>(a);
        if (l) *reinterpret_cast<DWORD*>(l) = static_cast<DWORD>(b);
        return MAKELONG(static_cast<WORD>(a), static_cast<WORD>(b));
    }
    case EM_REPLACESEL: {
        const QString t = Q(reinterpret_cast<const char*>(l));
        // The insertion replaces the selection and would raise the widget's own change signal. The
        // flag silences that, so the parent gets exactly the one pair of notifications sent below,
        // and the byte limit is not applied.
        s.syncing = true;
        if (le) le->insert(t);
        if (pe) pe->insertPlainText(t);
        s.syncing = false;
        s.last = EditText(h);
        NotifyParent(h, EN_UPDATE);
        NotifyParent(h, EN_CHANGE);
        return 0;
    }
    case EM_SETREADONLY:
        if (le) le->setReadOnly(w != 0);
        if (pe) pe->setReadOnly(w != 0);
        // The style bit is kept in step with the widget, so code that reads the style sees the
        // current state.
        if (w)
            h->style |= ES_READONLY;
        else
            h->style &= ~ES_READONLY;
        return TRUE;
    case EM_GETMODIFY:
        return s.modified;
    case EM_SETMODIFY:
        s.modified = w != 0;
        return 0;
    case EM_GETLINECOUNT:
        return pe ? pe->document()->blockCount() : 1;
    case EM_CANUNDO:
        return le ? le->isUndoAvailable() : (pe ? pe->document()->isUndoAvailable() : FALSE);
    case EM_UNDO:
    case WM_UNDO:
        if (le) le->undo();
        if (pe) pe->undo();
        return TRUE;
    // Cut and paste change the text through the widget, whose signals lead to OnEditChangedByUser.
    // The limit and the change notifications therefore apply to them as they do to typing.
    case WM_CUT:
        if (le) le->cut();
        if (pe) pe->cut();
        return 0;
    case WM_COPY:
        if (le) le->copy();
        if (pe) pe->copy();
        return 0;
    case WM_PASTE:
        if (le) le->paste();
        if (pe) pe->paste();
        return 0;
    case WM_CLEAR:
        if (le) le->del();
        return 0;
    case WM_GETDLGCODE:
        // A multi-line edit with ES_WANTRETURN claims every key, so Enter makes a new line instead
        // of pressing the dialog's default button.
        if ((h->style & ES_MULTILINE) && (h->style & ES_WANTRETURN))
            return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | DLGC_WANTALLKEYS;
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_KEYDOWN:
        // The up and down keys step an up-down control that asked for them.
        if ((w == VK_UP || w == VK_DOWN) && IsWindow(h->upDown) &&
            (h->upDown->style & UDS_ARROWKEYS) && !(h->style & ES_MULTILINE)) {
            // Returning without the default handling marks the key as used up. The back link in
            // h->upDown is set by AttachBuddy.
            StepUpDown(h->upDown, w == VK_UP ? +1 : -1);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        DefWindowProc(h, m, w, l);
        NotifyParent(h, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        DefWindowProc(h, m, w, l);
        NotifyParent(h, EN_KILLFOCUS);
        return 0;
    default:
        break;
    }
    return DefWindowProc(h, m, w, l);
}

// ---- statics -----------------------------------------------------------------
struct StaticState : ControlState {
    // As with buttons, the handle is passed back when it is replaced and is not freed with the
    // state.
    HANDLE image = nullptr;
};

// Paints along the same path as OwnerDrawButton: mark dirty, let the parent draw into the back
// buffer, copy the buffer. It has no focus or click handling of its own, and a change of the
// enabled state asks for a new drawing.
class OwnerDrawStatic : public QWidget {
public:
    explicit OwnerDrawStatic(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void changeEvent(QEvent* e) override {
        QWidget::changeEvent(e);
        if (e->type() == QEvent::EnabledChange)
            if (HWND h = HandleOf(this)) InvalidateRect(h, nullptr, FALSE);
    }
    void paintEvent(QPaintEvent*) override {
        HWND h = HandleOf(this);
        if (!h) return;
        RedrawOwnerItemIfAsked(h, rect());
        PaintIfDirty(h);
        if (!IsWindow(h)) return;
        QPainter p(this);
        p.drawImage(0, 0, winlayer::BackBuffer(h));
    }
};

class StaticLabel : public QLabel {
public:
    using QLabel::QLabel;
    // The caption with its "&" marks, when it has a mnemonic to underline.
    QString m_mnemonicText;

protected:
    void paintEvent(QPaintEvent* e) override {
        // A caption without a mnemonic and a picture are left to QLabel. Only a text with a letter
        // to underline is drawn here, since the label itself holds the text without its marks.
        if (m_mnemonicText.isEmpty() || !pixmap().isNull()) {
            QLabel::paintEvent(e);
            return;
        }
        // Calls the frame's painting and skips QLabel's, which would draw the plain caption under
        // the one drawn below.
        QFrame::paintEvent(e);
        QPainter p(this);
        const int flags = static_cast<int>(alignment()) | Qt::TextShowMnemonic |
                          (wordWrap() ? static_cast<int>(Qt::TextWordWrap) : 0);
        style()->drawItemText(&p, contentsRect(), flags, palette(), isEnabled(), m_mnemonicText,
                              foregroundRole());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        HWND h = HandleOf(this);
        if (h && (h->style & SS_NOTIFY)) NotifyParent(h, STN_CLICKED);
        QLabel::mouseReleaseEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        HWND h = HandleOf(this);
        if (h && (h->style & SS_NOTIFY)) NotifyParent(h, STN_DBLCLK);
        QLabel::mouseDoubleClickEvent(e);
    }
};

// A doubled "&&" is an ampersand and is stepped over as a pair, so "A && B" has no mnemonic while
// "A && &B" has one. An "&" at the very end marks no letter. Writing the bound as i + 1 < size
// keeps the empty string out of the loop.
bool HasMnemonic(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') return true;
        ++i;
    }
    return false;
}

void SetStaticText(HWND h) {
    if (auto* lb = qobject_cast<QLabel*>(h->widget.data())) {
        const UINT type = h->style & SS_TYPEMASK;
        // For a picture static h->text names a resource, as LoadStaticPicture reads it, and must
        // not appear as a caption.
        if (type == SS_ICON || type == SS_BITMAP) return;
        const bool prefix = !(h->style & SS_NOPREFIX);
        lb->setText(prefix ? WithoutMnemonic(h->text) : Q(h->text));
        // A plain dynamic_cast is used since StaticLabel has no Q_OBJECT of its own for
        // qobject_cast to tell it by. The mnemonic text is also emptied when the new caption has
        // none; otherwise the old one would go on being drawn.
        if (auto* sl = dynamic_cast<StaticLabel*>(lb))
            sl->m_mnemonicText = prefix && HasMnemonic(h->text) ? Q(h->text) : QString();
        lb->update();
    } else if (h->widget) {
        h->widget->update();
    }
}

void ShowStaticPicture(HWND h, HANDLE image) {
    auto* lb = qobject_cast<QLabel*>(h->widget.data());
    if (!lb) return;
    const QPixmap picture = PictureOf(image);
    if (picture.isNull()) {
        lb->clear();
        return;
    }
    lb->setPixmap(picture);
    // Without SS_CENTERIMAGE the control takes the picture's size, as the
    // platform's icon and bitmap statics do.
    if (!(h->style & SS_CENTERIMAGE)) lb->resize(picture.size());
}

// An icon or bitmap static of a template names its picture by resource id.
HANDLE LoadStaticPicture(HWND h) {
    const UINT type = h->style & SS_TYPEMASK;
    const std::string& name = h->text;
    if (name.empty()) return nullptr;
    // Both "#123" and "123" give 123. An empty name, a lone "#" or anything with other characters
    // than digits gives null, and the static stays without a picture.
    const std::string digits = name[0] == '#' ? name.substr(1) : name;
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return nullptr;
    const UINT id = static_cast<UINT>(std::strtoul(digits.c_str(), nullptr, 10));
    if (type == SS_BITMAP) return LoadBitmap(AfxGetResourceHandle(), id);
    HICON icon = LoadIcon(AfxGetResourceHandle(), id);
    // With a null module LoadIcon looks among the system's own icons, so an id that the program's
    // resources lack can still name a standard icon.
    return icon ? icon : LoadIcon(nullptr, id);
}

QWidget* MakeStatic(HWND h, QWidget* parent) {
    const UINT type = h->style & SS_TYPEMASK;
    // StaticProc uses h->control without testing it, so the state has to exist from the start;
    // unlike the other classes, statics have no accessor that makes it on demand.
    h->control = std::make_unique<StaticState>();
    if (type == SS_OWNERDRAW) {
        h->paintsItself = true;
        return new OwnerDrawStatic(parent);
    }
    auto* lb = new StaticLabel(parent);
    // Qt would otherwise guess the format and could take a caption with angle brackets for rich
    // text.
    lb->setTextFormat(Qt::PlainText);
    lb->setFocusPolicy(Qt::NoFocus);
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    if (type == SS_CENTER) align = Qt::AlignHCenter | Qt::AlignTop;
    if (type == SS_RIGHT) align = Qt::AlignRight | Qt::AlignTop;
    // Replaces just the vertical part: a right-aligned static stays at the right and moves to the
    // middle of its height.
    if (h->style & SS_CENTERIMAGE) align = (align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    lb->setAlignment(align);
    lb->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
    switch (type) {
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
        lb->setFrameStyle(QFrame::Box | QFrame::Plain);
        break;
    case SS_ETCHEDFRAME:
        lb->setFrameStyle(QFrame::Box | QFrame::Sunken);
        break;
    case SS_ETCHEDHORZ:
        lb->setFrameStyle(QFrame::HLine | QFrame::Sunken);
        break;
    case SS_ETCHEDVERT:
        lb->setFrameStyle(QFrame::VLine | QFrame::Sunken);
        break;
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT: {
        // Without automatic filling the Window colour set below would not be painted.
        lb->setAutoFillBackground(true);
        QPalette pal = lb->palette();
        pal.setColor(QPalette::Window, type == SS_BLACKRECT  ? QColor(0, 0, 0)
                                       : type == SS_GRAYRECT ? QColor(160, 160, 160)
                                                             : QColor(255, 255, 255));
        lb->setPalette(pal);
        break;
    }
    default:
        break;
    }
    // Comes after the switch on purpose: a sunken style or extended edge replaces the frame chosen
    // by type.
    if (h->style & SS_SUNKEN) lb->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (h->exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))
        lb->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (type != SS_ICON && type != SS_BITMAP) {
        lb->setText(h->style & SS_NOPREFIX ? Q(h->text) : WithoutMnemonic(h->text));
        if (!(h->style & SS_NOPREFIX) && HasMnemonic(h->text)) lb->m_mnemonicText = Q(h->text);
    }
    return lb;
}

LRESULT StaticProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto& s = static_cast<StaticState&>(*h->control);
    switch (m) {
    case WM_SETTEXT:
        h->text = reinterpret_cast<const char*>(l) ? reinterpret_cast<const char*>(l) : "";
        SetStaticText(h);
        return TRUE;
    case STM_SETIMAGE:
    case STM_SETICON: {
        HANDLE old = s.image;
        // The two messages carry the handle in different places: STM_SETICON in wParam,
        // STM_SETIMAGE in lParam. The former handle is returned to the caller.
        s.image = reinterpret_cast<HANDLE>(m == STM_SETICON ? w : static_cast<WPARAM>(l));
        ShowStaticPicture(h, s.image);
        if (h->widget) h->widget->update();
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(s.image);
    case WM_CREATE: {
        const UINT type = h->style & SS_TYPEMASK;
        // The picture named by the dialog template is loaded at creation, when the widget that
        // shows it exists. A name that gives no picture clears the label.
        if ((type == SS_ICON || type == SS_BITMAP) && !s.image) {
            s.image = LoadStaticPicture(h);
            ShowStaticPicture(h, s.image);
        }
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        // A label is part of its parent's face unless it reports clicks.
        if (!(h->style & SS_NOTIFY)) return HTTRANSPARENT;
        break;
    case WM_PAINT:
        if ((h->style & SS_TYPEMASK) == SS_OWNERDRAW && h->paintsItself) {
            DrawOwnerItem(h, ODT_STATIC, IsWindowEnabled(h) ? 0 : UINT(ODS_DISABLED));
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProc(h, m, w, l);
}

// ---- owner-drawn list items ---------------------------------------------------------
// Combo and list boxes with an owner-draw style leave their items to the parent:
// each item is painted by WM_DRAWITEM into a DC over an image of the item's size,
// and item heights come from WM_MEASUREITEM (asked once for fixed heights, at
// first need, so that a control subclassed after creation still answers it).
struct OwnerItemHeights {
    int item = -1;  // list items; -1 until measured or set
    int field = -1; // a combo box's selection field (CB_SETITEMHEIGHT -1)
};

UINT OwnerDrawStyle(HWND h) {
    // 0x0010 is the fixed and 0x0020 the variable kind, for combo and list boxes alike. Any
    // non-zero result means owner-drawn, and callers test 0x0020 to learn whether items differ in
    // height.
    return h->style & 0x0030u; // CBS_/LBS_OWNERDRAWFIXED | ..VARIABLE share the bits
}

int MeasureOwnerItem(HWND h, UINT ctlType, int itemID, qlonglong itemData) {
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ctlType;
    mis.CtlID = static_cast<UINT>(h->id);
    mis.itemID = static_cast<UINT>(itemID);
    RECT rc{};
    GetClientRect(h, &rc);
    mis.itemWidth = static_cast<UINT>(std::max<LONG>(0, rc.right - rc.left));
    // The height is filled in before the parent is asked, so a parent that does not answer
    // WM_MEASUREITEM leaves items as high as a line of the widget's font.
    mis.itemHeight = static_cast<UINT>(h->widget ? h->widget->fontMetrics().height() : 13);
    mis.itemData = static_cast<ULONG_PTR>(itemData);
    if (h->parent)
        SendMessage(h->parent, WM_MEASUREITEM, static_cast<WPARAM>(h->id),
                    reinterpret_cast<LPARAM>(&mis));
    return static_cast<int>(mis.itemHeight);
}

int FixedItemHeight(HWND h, UINT ctlType, OwnerItemHeights& heights) {
    // Asks the parent once and keeps the answer. CB_SETITEMHEIGHT and LB_SETITEMHEIGHT write the
    // same field, so a height set before the first need means that the parent is not asked at all.
    if (heights.item < 0) heights.item = MeasureOwnerItem(h, ctlType, 0, 0);
    return heights.item;
}

void PaintOwnerItem(HWND h, UINT ctlType, QPainter* painter, const QRect& r, int itemID, UINT state,
                    qlonglong itemData) {
    // An empty rectangle would give a null image, with nothing for the parent to draw on.
    if (r.isEmpty()) return;
    QImage image(r.size(), QImage::Format_RGB32);
    // White is the ground wherever the parent leaves pixels untouched.
    image.fill(Qt::white);
    {
        // The inner braces end the DC's life before the image is copied to the painter below, so
        // the drawing is finished by then.
        CScreenDC dc(image);
        if (h->font) dc.SelectObject(CFont::FromHandle(h->font));
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ctlType;
        dis.CtlID = static_cast<UINT>(h->id);
        dis.itemID = static_cast<UINT>(itemID);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = state | (IsWindowEnabled(h) ? 0u : static_cast<UINT>(ODS_DISABLED));
        dis.hwndItem = h;
        dis.hDC = dc.m_hDC;
        // The rectangle starts at 0, 0 because the DC covers this item's image and not the whole
        // list. The item's place in the list is applied when the image is drawn at r.topLeft().
        dis.rcItem = RECT{0, 0, r.width(), r.height()};
        dis.itemData = static_cast<ULONG_PTR>(itemData);
        if (h->parent)
            SendMessage(h->parent, WM_DRAWITEM, static_cast<WPARAM>(h->id),
                        reinterpret_cast<LPARAM>(&dis));
    }
    painter->drawImage(r.topLeft(), image);
}

class OwnerItemDelegate : public QStyledItemDelegate {
public:
    OwnerItemDelegate(HWND h, UINT ctlType, OwnerItemHeights* heights, QObject* parent)
        : QStyledItemDelegate(parent), m_h(h), m_ctlType(ctlType), m_heights(heights) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The delegate belongs to the widget and may be called when the window is already gone, so
        // every use of m_h and m_heights comes after this test.
        if (!IsWindow(m_h)) return;
        UINT state = 0;
        if (option.state & QStyle::State_Selected) state |= ODS_SELECTED;
        if (option.state & QStyle::State_HasFocus) state |= ODS_FOCUS;
        PaintOwnerItem(m_h, m_ctlType, painter, option.rect, index.row(), state,
                       index.data(Qt::UserRole).toLongLong());
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (!IsWindow(m_h)) return size;
        // The width stays Qt's; only the height is the owner's. Variable items ask the parent at
        // each call, while fixed ones share the one stored height.
        if ((OwnerDrawStyle(m_h) & 0x0020u) != 0) // variable: every item answers for itself
            size.setHeight(MeasureOwnerItem(m_h, m_ctlType, index.row(),
                                            index.data(Qt::UserRole).toLongLong()));
        else
            size.setHeight(FixedItemHeight(m_h, m_ctlType, *m_heights));
        return size;
    }

private:
    HWND m_h;
    UINT m_ctlType;
    // Points into the window's ComboState or ListState, not to a copy, so a height set by message
    // takes effect at the next layout. It is valid as long as that state is.
    OwnerItemHeights* m_heights;
};

// ---- combo boxes ------------------------------------------------------------------
struct ComboState : ControlState {
    bool syncing = false;
    // Set through SetComboDroppedHeight and reported by CB_GETDROPPEDCONTROLRECT; 0 until then.
    int droppedHeight = 0;
    size_t limit = 0x7FFFFFFE;
    OwnerItemHeights heights;
};

ComboState& ComboOf(HWND h) {
    if (!h->control) h->control = std::make_unique<ComboState>();
    return static_cast<ComboState&>(*h->control);
}

class ComboWidget : public QComboBox {
public:
    using QComboBox::QComboBox;
    void showPopup() override {
        // The parent is told before the list opens, so it can still fill the list in its
        // CBN_DROPDOWN handler and have the new items shown.
        if (HWND h = HandleOf(this)) NotifyParent(h, CBN_DROPDOWN);
        m_open = true;
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        // Qt also hides a popup that never opened (the dialog closing); only
        // a list that was dropped closes up.
        if (!m_open) return;
        // Cleared before the notification, so that a handler which closes the list again does not
        // cause a second CBN_CLOSEUP.
        m_open = false;
        if (HWND h = HandleOf(this)) NotifyParent(h, CBN_CLOSEUP);
    }

private:
    bool m_open = false;

public:
protected:
    // An owner-drawn drop list: the frame and arrow are the style's, the
    // selection field is the owner's (ODS_COMBOBOXEDIT).
    void paintEvent(QPaintEvent* e) override {
        HWND h = HandleOf(this);
        // Editable boxes and those without an owner-draw style are painted by Qt.
        if (!h || !OwnerDrawStyle(h) || isEditable()) {
            QComboBox::paintEvent(e);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        opt.currentText.clear();
        opt.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, opt);
        const QRect field =
            style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
        const int i = currentIndex();
        UINT state = ODS_COMBOBOXEDIT;
        if (hasFocus()) state |= ODS_SELECTED | ODS_FOCUS;
        // With nothing selected i is -1, which reaches the parent as item id 0xFFFFFFFF with data
        // 0. The parent's handler has to expect that and draw an empty field.
        PaintOwnerItem(h, ODT_COMBOBOX, &painter, field, i, state,
                       i >= 0 ? itemData(i).toLongLong() : 0);
    }
};

int SortedInsertIndex(const QStringList& items, const QString& text) {
    int i = 0;
    // Case is ignored, and a text goes behind its equals: "bear" added to "apple", "Bear", "cat"
    // gets index 2. The result is right only if the items are already in this order.
    while (i < items.size() && QString::compare(items[i], text, Qt::CaseInsensitive) <= 0)
        ++i;
    return i;
}

QStringList ComboItems(QComboBox* cb) {
    QStringList out;
    for (int i = 0; i < cb->count(); ++i)
        out << cb->itemText(i);
    return out;
}

QWidget* MakeCombo(HWND h, QWidget* parent) {
    auto* cb = new ComboWidget(parent);
    const UINT kind = h->style & 3;
    cb->setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
    // Otherwise Qt would add the typed text to the list when the user presses Enter in the edit
    // field.
    cb->setInsertPolicy(QComboBox::NoInsert);
    cb->setMaxVisibleItems(30);
    ComboState& state = ComboOf(h);
    if (OwnerDrawStyle(h))
        cb->setItemDelegate(new OwnerItemDelegate(h, ODT_COMBOBOX, &state.heights, cb));
    // Qt emits activated when the user picks an item, and not for setCurrentIndex, so a selection
    // set by message stays silent. The window is tested again between the two notifications, as
    // the first handler may destroy it.
    QObject::connect(cb, qOverload<int>(&QComboBox::activated), [h](int) {
        if (!IsWindow(h)) return;
        NotifyParent(h, CBN_SELCHANGE);
        if (IsWindow(h)) NotifyParent(h, CBN_SELENDOK);
    });
    if (cb->isEditable()) {
        QObject::connect(cb->lineEdit(), &QLineEdit::textEdited, [h](const QString&) {
            if (!IsWindow(h) || ComboOf(h).syncing) return;
            NotifyParent(h, CBN_EDITUPDATE);
            NotifyParent(h, CBN_EDITCHANGE);
        });
    }
    return cb;
}

QComboBox* ComboWidgetOf(HWND h) {
    return qobject_cast<QComboBox*>(h->widget.data());
}

LRESULT ComboProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    QComboBox* cb = ComboWidgetOf(h);
    ComboState& s = ComboOf(h);
    if (!cb) return DefWindowProc(h, m, w, l);
    const int count = cb->count();
    // Runs a change with syncing set, so that the edit field's handler does not report the
    // program's own change as the user's.
    auto guard = [&s](auto fn) {
        s.syncing = true;
        fn();
        s.syncing = false;
    };
    switch (m) {
    case CB_ADDSTRING: {
        const QString t = Q(reinterpret_cast<const char*>(l));
        // With CBS_SORT the place follows from the text; otherwise the item goes to the end. The
        // index returned is where it ended up.
        int at = (h->style & CBS_SORT) ? SortedInsertIndex(ComboItems(cb), t) : count;
        guard([&] { cb->insertItem(at, t, QVariant::fromValue<qlonglong>(0)); });
        // Qt selects the first item put into an empty drop list, whereas the platform leaves the
        // selection empty. It is therefore taken back, here and in CB_INSERTSTRING.
        if (cb->currentIndex() != -1 && !cb->isEditable() && count == 0)
            guard([&] { cb->setCurrentIndex(-1); });
        return at;
    }
    case CB_INSERTSTRING: {
        int at = static_cast<int>(static_cast<intptr_t>(w));
        // A negative index appends and one past the end is an error. With 3 items, -1 and 3 both
        // insert at 3, while 5 returns CB_ERR. CBS_SORT is not consulted here.
        if (at < 0 || at > count) at = at < 0 ? count : -1;
        if (at < 0) return CB_ERR;
        guard([&] {
            cb->insertItem(at, Q(reinterpret_cast<const char*>(l)),
                           QVariant::fromValue<qlonglong>(0));
        });
        if (count == 0 && !cb->isEditable()) guard([&] { cb->setCurrentIndex(-1); });
        return at;
    }
    case CB_DELETESTRING: {
        const int i = static_cast<int>(w);
        if (i < 0 || i >= count) return CB_ERR;
        guard([&] { cb->removeItem(i); });
        return cb->count();
    }
    case CB_RESETCONTENT:
        guard([&] { cb->clear(); });
        return 0;
    case CB_GETCOUNT:
        return count;
    case CB_GETCURSEL:
        return cb->currentIndex();
    case CB_SETCURSEL: {
        const int i = static_cast<int>(static_cast<intptr_t>(w));
        guard([&] {
            // Any index out of range, -1 included, clears the selection. The answer is then CB_ERR
            // even when clearing was what the caller wanted.
            cb->setCurrentIndex(i >= 0 && i < count ? i : -1);
            if (cb->isEditable() && (i < 0 || i >= count)) cb->setEditText(QString());
        });
        return i >= 0 && i < count ? i : LRESULT(CB_ERR);
    }
    case CB_GETLBTEXT: {
        const int i = static_cast<int>(w);
        if (i < 0 || i >= count) return CB_ERR;
        const std::string t = U(cb->itemText(i));
        // Copies the text with its terminator and without a size check, so the caller's buffer
        // must hold one byte more than CB_GETLBTEXTLEN reports.
        if (l) std::memcpy(reinterpret_cast<char*>(l), t.c_str(), t.size() + 1);
        return static_cast<LRESULT>(t.size());
    }
    case CB_GETLBTEXTLEN: {
        const int i = static_cast<int>(w);
        if (i < 0 || i >= count) return CB_ERR;
        return static_cast<LRESULT>(U(cb->itemText(i)).size());
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING: {
        const QString t = Q(reinterpret_cast<const char*>(l));
        const int start = static_cast<int>(static_cast<intptr_t>(w));
        for (int k = 1; k <= count; ++k) {
            // The search begins after the given index, wraps round and ends on that index itself.
            // With 4 items, a start of 2 visits 3, 0, 1, 2, and -1 visits them from 0. An empty
            // list skips the loop, so there is no division by zero.
            const int i = ((start < 0 ? -1 : start) + k) % count;
            const bool hit = m == CB_FINDSTRINGEXACT
                                 ? QString::compare(cb->itemText(i), t, Qt::CaseInsensitive) == 0
                                 : IsCaseInsensitivePrefix(cb->itemText(i), t);
            if (!hit) continue;
            if (m == CB_SELECTSTRING) guard([&] { cb->setCurrentIndex(i); });
            return i;
        }
        return CB_ERR;
    }
    case CB_GETITEMDATA: {
        const int i = static_cast<int>(w);
        if (i < 0 || i >= count) return CB_ERR;
        return static_cast<LRESULT>(cb->itemData(i).toLongLong());
    }
    case CB_SETITEMDATA: {
        const int i = static_cast<int>(w);
        if (i < 0 || i >= count) return CB_ERR;
        cb->setItemData(i, QVariant::fromValue<qlonglong>(static_cast<qlonglong>(l)));
        return TRUE;
    }
    case CB_LIMITTEXT:
        // Zero lifts the limit. QLineEdit counts characters and is given at most 32767, its own
        // usual maximum, however large the stored limit is.
        s.limit = w ? w : 0x7FFFFFFE;
        if (cb->lineEdit())
            cb->lineEdit()->setMaxLength(static_cast<int>(std::min<size_t>(s.limit, 32767)));
        return TRUE;
    case CB_SETITEMHEIGHT: {
        const int which = static_cast<int>(static_cast<intptr_t>(w));
        const int height = static_cast<int>(l);
        if (height <= 0 || height > 255) return CB_ERR;
        // Index -1 means the selection field. Equal minimum and maximum pin the widget's height,
        // six pixels above the field's: 20 gives 26. Any other index sets the one height shared by
        // the list items.
        if (which == -1) {
            s.heights.field = height;
            cb->setMinimumHeight(height + 6);
            cb->setMaximumHeight(height + 6);
        } else {
            s.heights.item = height;
            // The view keeps the sizes it has asked for, so it must lay the items out again to
            // take up the new height.
            cb->view()->doItemsLayout();
        }
        return 0;
    }
    case CB_GETITEMHEIGHT: {
        const int which = static_cast<int>(static_cast<intptr_t>(w));
        if (which == -1)
            return s.heights.field >= 0 ? s.heights.field : cb->fontMetrics().height() + 2;
        // Items of variable height are measured on each request, which needs a valid index. The
        // fixed kinds below answer with one height whatever the index is.
        if (OwnerDrawStyle(h) & 0x0020u) {
            if (which < 0 || which >= count) return CB_ERR;
            return MeasureOwnerItem(h, ODT_COMBOBOX, which, cb->itemData(which).toLongLong());
        }
        return OwnerDrawStyle(h)
                   ? FixedItemHeight(h, ODT_COMBOBOX, s.heights)
                   : (s.heights.item >= 0 ? s.heights.item : cb->fontMetrics().height());
    }
    case CB_SHOWDROPDOWN:
        if (w)
            cb->showPopup();
        else
            cb->hidePopup();
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return cb->view() && cb->view()->isVisible();
    case CB_GETDROPPEDCONTROLRECT: {
        RECT r;
        GetWindowRect(h, &r);
        // The rectangle of the closed box is stretched down to the dropped height, but not shrunk.
        // From top 100 and bottom 124, a dropped height of 200 gives bottom 300, while 0 leaves
        // 124.
        r.bottom = r.top + std::max(s.droppedHeight, r.bottom - r.top);
        if (l) *reinterpret_cast<RECT*>(l) = r;
        return TRUE;
    }
    case CB_SETEDITSEL:
        if (cb->lineEdit()) {
            // The start is in the low word and the end in the high word, both signed. A start of
            // -1 removes the selection and an end of -1 means the end of the text; 2 and 5 select
            // three characters.
            const int a = static_cast<int>(static_cast<int16_t>(LOWORD(static_cast<DWORD>(l))));
            const int b = static_cast<int>(static_cast<int16_t>(HIWORD(static_cast<DWORD>(l))));
            if (a < 0)
                cb->lineEdit()->deselect();
            else
                cb->lineEdit()->setSelection(a, (b < 0 ? cb->lineEdit()->text().size() : b) - a);
        }
        return TRUE;
    case WM_SETTEXT:
        if (cb->isEditable()) {
            guard([&] { cb->setEditText(Q(reinterpret_cast<const char*>(l))); });
            return TRUE;
        } else {
            // A drop list has no text of its own, so setting the text means selecting the item
            // that reads the same. Qt::MatchFixedString compares whole texts and ignores case.
            // Without a match the selection stays as it was.
            const int i = cb->findText(Q(reinterpret_cast<const char*>(l)), Qt::MatchFixedString);
            if (i < 0) return CB_ERR;
            guard([&] { cb->setCurrentIndex(i); });
            return TRUE;
        }
    case WM_GETTEXT:
        return CopyOut(U(cb->currentText()), w, l);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(U(cb->currentText()).size());
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_WANTARROWS | (cb->isEditable() ? LRESULT(DLGC_HASSETSEL) : 0);
    case WM_SETFOCUS:
        DefWindowProc(h, m, w, l);
        NotifyParent(h, CBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        DefWindowProc(h, m, w, l);
        NotifyParent(h, CBN_KILLFOCUS);
        return 0;
    default:
        break;
    }
    return DefWindowProc(h, m, w, l);
}

// ---- list boxes --------------------------------------------------------------
struct ListState : ControlState {
    // Needed because itemSelectionChanged fires for the program's changes too, unlike the combo
    // box's activated. Every message that changes items or the selection runs under it, so that
    // LBN_SELCHANGE means the user.
    bool syncing = false;
    OwnerItemHeights heights;
};

ListState& ListOf(HWND h) {
    if (!h->control) h->control = std::make_unique<ListState>();
    return static_cast<ListState&>(*h->control);
}

QWidget* MakeList(HWND h, QWidget* parent) {
    auto* lw = new QListWidget(parent);
    // The order decides when several styles are set: LBS_EXTENDEDSEL wins over LBS_MULTIPLESEL,
    // and both win over LBS_NOSEL.
    if (h->style & LBS_EXTENDEDSEL)
        lw->setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (h->style & LBS_MULTIPLESEL)
        lw->setSelectionMode(QAbstractItemView::MultiSelection);
    else if (h->style & LBS_NOSEL)
        lw->setSelectionMode(QAbstractItemView::NoSelection);
    else
        lw->setSelectionMode(QAbstractItemView::SingleSelection);
    ListState& state = ListOf(h);
    if (OwnerDrawStyle(h)) {
        lw->setItemDelegate(new OwnerItemDelegate(h, ODT_LISTBOX, &state.heights, lw));
        // Lets the view take one item's size for all of them. With variable heights it must ask
        // for each.
        lw->setUniformItemSizes((OwnerDrawStyle(h) & 0x0020u) == 0);
    }
    QObject::connect(lw, &QListWidget::itemSelectionChanged, [h] {
        if (IsWindow(h) && !ListOf(h).syncing && (h->style & LBS_NOTIFY))
            NotifyParent(h, LBN_SELCHANGE);
    });
    QObject::connect(lw, &QListWidget::itemDoubleClicked, [h](QListWidgetItem*) {
        if (IsWindow(h) && (h->style & LBS_NOTIFY)) NotifyParent(h, LBN_DBLCLK);
    });
    return lw;
}

LRESULT ListProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto* lw = qobject_cast<QListWidget*>(h->widget.data());
    ListState& s = ListOf(h);
    if (!lw) return DefWindowProc(h, m, w, l);
    const int count = lw->count();
    auto guard = [&s](auto fn) {
        s.syncing = true;
        fn();
        s.syncing = false;
    };
    auto itemAt = [&](WPARAM i) -> QListWidgetItem* {
        // The index is read as signed, so a caller's -1 gives null, which the handlers below
        // answer with LB_ERR or ignore.
        const int k = static_cast<int>(static_cast<intptr_t>(i));
        return k >= 0 && k < count ? lw->item(k) : nullptr;
    };
    switch (m) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        const QString t = Q(reinterpret_cast<const char*>(l));
        int at = count;
        // An explicit index is obeyed even in a sorted list; a negative one appends and one past
        // the end is an error. LBS_SORT governs LB_ADDSTRING only.
        if (m == LB_INSERTSTRING) {
            at = static_cast<int>(static_cast<intptr_t>(w));
            if (at < 0) at = count;
            if (at > count) return LB_ERR;
        } else if (h->style & LBS_SORT) {
            QStringList items;
            for (int i = 0; i < count; ++i)
                items << lw->item(i)->text();
            at = SortedInsertIndex(items, t);
        }
        auto* item = new QListWidgetItem(t);
        item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(0));
        guard([&] { lw->insertItem(at, item); });
        return at;
    }
    case LB_DELETESTRING: {
        QListWidgetItem* it = itemAt(w);
        if (!it) return LB_ERR;
        // takeItem hands the item over to the caller, so it has to be deleted here.
        guard([&] { delete lw->takeItem(static_cast<int>(w)); });
        return lw->count();
    }
    case LB_RESETCONTENT:
        guard([&] { lw->clear(); });
        return 0;
    case LB_GETCOUNT:
        return count;
    case LB_GETCURSEL: {
        // In a list with multiple selection this is the row with the focus, selected or not. In a
        // single-selection list Qt may have a current row that is not selected, so the selection
        // itself is asked, and none gives LB_ERR.
        if (lw->selectionMode() != QAbstractItemView::SingleSelection) return lw->currentRow();
        const auto sel = lw->selectedItems();
        return sel.isEmpty() ? static_cast<LRESULT>(LB_ERR) : lw->row(sel.front());
    }
    case LB_SETCURSEL: {
        const int i = static_cast<int>(static_cast<intptr_t>(w));
        guard([&] {
            // Clearing first means that an index out of range, -1 included, leaves nothing
            // selected; the answer is then LB_ERR.
            lw->clearSelection();
            if (i >= 0 && i < count) {
                lw->setCurrentRow(i);
                lw->item(i)->setSelected(true);
            }
        });
        return i >= 0 && i < count ? i : LRESULT(LB_ERR);
    }
    case LB_SETSEL: {
        const int i = static_cast<int>(static_cast<intptr_t>(l));
        guard([&] {
            // Here the index is in lParam and the new state in wParam. An index of -1 applies the
            // state to every item, and an index that matches none changes nothing.
            for (int k = 0; k < count; ++k) {
                if (i == -1 || k == i) lw->item(k)->setSelected(w != 0);
            }
        });
        return 0;
    }
    case LB_GETSEL: {
        QListWidgetItem* it = itemAt(w);
        return it ? (it->isSelected() ? 1 : 0) : LRESULT(LB_ERR);
    }
    case LB_GETSELCOUNT:
        return lw->selectedItems().size();
    case LB_GETTEXT: {
        QListWidgetItem* it = itemAt(w);
        if (!it) return LB_ERR;
        const std::string t = U(it->text());
        // As with the combo box, the buffer must have room for LB_GETTEXTLEN plus the terminator.
        if (l) std::memcpy(reinterpret_cast<char*>(l), t.c_str(), t.size() + 1);
        return static_cast<LRESULT>(t.size());
    }
    case LB_GETTEXTLEN: {
        QListWidgetItem* it = itemAt(w);
        return it ? static_cast<LRESULT>(U(it->text()).size()) : LRESULT(LB_ERR);
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
        const QString t = Q(reinterpret_cast<const char*>(l));
        const int start = static_cast<int>(static_cast<intptr_t>(w));
        for (int k = 1; k <= count; ++k) {
            // The same round trip as in the combo box: from the item after the given one, past the
            // end, to the given one last.
            const int i = ((start < 0 ? -1 : start) + k) % count;
            const QString item = lw->item(i)->text();
            const bool hit = m == LB_FINDSTRINGEXACT
                                 ? QString::compare(item, t, Qt::CaseInsensitive) == 0
                                 : IsCaseInsensitivePrefix(item, t);
            if (!hit) continue;
            if (m == LB_SELECTSTRING) {
                guard([&] {
                    lw->clearSelection();
                    lw->setCurrentRow(i);
                    lw->item(i)->setSelected(true);
                });
            }
            return i;
        }
        return LB_ERR;
    }
    case LB_GETITEMDATA: {
        QListWidgetItem* it = itemAt(w);
        return it ? static_cast<LRESULT>(it->data(Qt::UserRole).toLongLong()) : LRESULT(LB_ERR);
    }
    case LB_SETITEMDATA: {
        QListWidgetItem* it = itemAt(w);
        if (!it) return LB_ERR;
        it->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(static_cast<qlonglong>(l)));
        return TRUE;
    }
    case LB_GETTOPINDEX:
        // The item under a point just inside the top left corner is the first visible one. When
        // there is no item there, row() gives -1 and the answer becomes 0.
        return std::max(0, lw->row(lw->itemAt(2, 2)));
    case LB_SETTOPINDEX:
        if (QListWidgetItem* it = itemAt(w)) lw->scrollToItem(it, QAbstractItemView::PositionAtTop);
        return 0;
    case LB_GETITEMRECT: {
        QListWidgetItem* it = itemAt(w);
        if (!it || !l) return LB_ERR;
        const QRect r = lw->visualItemRect(it);
        *reinterpret_cast<RECT*>(l) =
            RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        return 0;
    }
    case LB_GETITEMHEIGHT:
        if (OwnerDrawStyle(h) & 0x0020u) {
            QListWidgetItem* it = itemAt(w);
            if (!it) return LB_ERR;
            return MeasureOwnerItem(h, ODT_LISTBOX, static_cast<int>(w),
                                    it->data(Qt::UserRole).toLongLong());
        }
        if (OwnerDrawStyle(h)) return FixedItemHeight(h, ODT_LISTBOX, s.heights);
        // A height set by message is reported back even for a list that is not owner-drawn.
        // Otherwise the first item is measured on screen, or the font when the list is empty.
        if (s.heights.item >= 0) return s.heights.item;
        return count ? lw->visualItemRect(lw->item(0)).height() : lw->fontMetrics().height();
    case LB_SETITEMHEIGHT: {
        const int height = static_cast<int>(l);
        if (height <= 0 || height > 255) return LB_ERR;
        s.heights.item = height;
        lw->doItemsLayout();
        return 0;
    }
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
        DefWindowProc(h, m, w, l);
        if (h->style & LBS_NOTIFY) NotifyParent(h, LBN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        DefWindowProc(h, m, w, l);
        if (h->style & LBS_NOTIFY) NotifyParent(h, LBN_KILLFOCUS);
        return 0;
    default:
        break;
    }
    return DefWindowProc(h, m, w, l);
}

// ---- up-down controls ----------------------------------------------------------------
struct UpDownState : ControlState {
    int lower = 100; // the platform's initial range runs downwards: 100 .. 0
    int upper = 0;
    int pos = 0;
    // The control whose text shows pos. The buddy points back through its upDown field, and
    // AttachBuddy keeps the two links in agreement.
    HWND buddy = nullptr;
    std::vector<UDACCEL> accel;
};

UpDownState& UpDownOf(HWND h) {
    if (!h->control) h->control = std::make_unique<UpDownState>();
    return static_cast<UpDownState&>(*h->control);
}

// Writes the position into the buddy, and does nothing without UDS_SETBUDDYINT or a live buddy. On
// a single-line edit, setting the text notifies that edit's parent, so foreign code can run before
// this returns.
void UpdateBuddy(HWND h) {
    UpDownState& s = UpDownOf(h);
    if ((h->style & UDS_SETBUDDYINT) && IsWindow(s.buddy)) {
        std::string t = std::to_string(s.pos);
        if (!(h->style & UDS_NOTHOUSANDS) && std::abs(s.pos) >= 1000) {
            std::string digits = std::to_string(std::abs(s.pos));
            std::string grouped;
            for (size_t i = 0; i < digits.size(); ++i) {
                // A comma goes in where the digits still to come are a multiple of three. For
                // 1234567 that is before the 2 and the 5, giving 1,234,567; testing i keeps a
                // comma from leading 123456. The sign is kept apart and put back afterwards.
                if (i && (digits.size() - i) % 3 == 0) grouped += ',';
                grouped += digits[i];
            }
            t = (s.pos < 0 ? "-" : "") + grouped;
        }
        SetWindowText(s.buddy, t.c_str());
    }
}

// Reads the buddy's number back; false when it is not a number.
bool ReadBuddy(HWND h) {
    UpDownState& s = UpDownOf(h);
    // Where the buddy does not show the number there is nothing to read, so the stored position
    // counts as good.
    if (!(h->style & UDS_SETBUDDYINT) || !IsWindow(s.buddy)) return true;
    std::string t = GetWindowTextUtf8(s.buddy);
    t.erase(std::remove(t.begin(), t.end(), ','), t.end());
    if (t.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    // The whole text has to be a number: "1,234" loses its comma and reads as 1234, while "12a"
    // stops at the letter and fails. On failure, and for a number outside the range, s.pos keeps
    // its last good value.
    if (!end || *end) return false;
    const int lo = std::min(s.lower, s.upper), hi = std::max(s.lower, s.upper);
    if (v < lo || v > hi) return false;
    s.pos = static_cast<int>(v);
    return true;
}

// One step from an arrow button or the buddy's arrow keys: read the buddy, ask the parent, move,
// write the buddy, then send the scroll messages. Handlers outside can destroy the window at
// several of these points, hence the repeated IsWindow tests.
void StepUpDown(HWND h, int direction) {
    if (!IsWindow(h) || !IsWindowEnabled(h)) return;
    UpDownState& s = UpDownOf(h);
    // Picks up a number the user typed, so the step starts from it. The result is not needed: if
    // the text cannot be used, the step starts from the last good position.
    ReadBuddy(h);
    // A range given upside down turns the arrows round.
    const int sign = s.lower <= s.upper ? 1 : -1;
    NMUPDOWN nm{};
    nm.iPos = s.pos;
    nm.iDelta = direction * sign;
    // The parent sees the position and the planned step before anything changes. It can refuse
    // with a non-zero answer or alter iDelta, which is read again below.
    if (NotifyParentNm(h, UDN_DELTAPOS, &nm.hdr)) return; // vetoed
    if (!IsWindow(h)) return;
    const int lo = std::min(s.lower, s.upper), hi = std::max(s.lower, s.upper);
    int next = s.pos + nm.iDelta;
    // In a range of 0 to 10, a step up from 10 gives 11, which becomes 0 with UDS_WRAP and stays
    // 10 without.
    if (next < lo || next > hi) {
        if (h->style & UDS_WRAP)
            next = next < lo ? hi : lo;
        else
            next = std::clamp(next, lo, hi);
    }
    s.pos = next;
    UpdateBuddy(h);
    if (!IsWindow(h) || !h->parent) return;
    const UINT msg = (h->style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    // The buddy already shows the new number when the parent hears of it. The message carries just
    // the low 16 bits of the position; UDM_GETPOS32 gives a larger one in full. SB_ENDSCROLL
    // follows if the first handler left the control alive.
    SendMessage(h->parent, msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s.pos)),
                reinterpret_cast<LPARAM>(h));
    if (IsWindow(h))
        SendMessage(h->parent, msg, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(s.pos)),
                    reinterpret_cast<LPARAM>(h));
}

class UpDownWidget : public QWidget {
public:
    UpDownWidget(HWND h, QWidget* parent) : QWidget(parent) {
        const bool horz = h->style & UDS_HORZ;
        m_up = new QToolButton(this);
        m_down = new QToolButton(this);
        m_up->setArrowType(horz ? Qt::RightArrow : Qt::UpArrow);
        m_down->setArrowType(horz ? Qt::LeftArrow : Qt::DownArrow);
        // Qt emits clicked again and again while an auto-repeating button is held, so each repeat
        // is a full step with its own notifications.
        m_up->setAutoRepeat(true);
        m_down->setAutoRepeat(true);
        // The arrows do not take the focus, so it stays in the buddy while the user clicks them.
        m_up->setFocusPolicy(Qt::NoFocus);
        m_down->setFocusPolicy(Qt::NoFocus);
        m_up->setAccessibleName(QString::fromUtf8(horz ? "右へ" : "上へ"));
        m_down->setAccessibleName(QString::fromUtf8(horz ? "左へ" : "下へ"));
        QObject::connect(m_up, &QToolButton::clicked, [h] { StepUpDown(h, +1); });
        QObject::connect(m_down, &QToolButton::clicked, [h] { StepUpDown(h, -1); });
        m_horz = horz;
    }
    QToolButton* m_up;
    QToolButton* m_down;

protected:
    void resizeEvent(QResizeEvent*) override {
        if (m_horz) {
            // Each half is rounded down for the first button and the second takes the rest, so no
            // gap remains: a height of 21 splits into 10 and 11. Horizontally the down button is
            // on the left.
            m_down->setGeometry(0, 0, width() / 2, height());
            m_up->setGeometry(width() / 2, 0, width() - width() / 2, height());
        } else {
            m_up->setGeometry(0, 0, width(), height() / 2);
            m_down->setGeometry(0, height() / 2, width(), height() - height() / 2);
        }
    }

private:
    bool m_horz = false;
};

void AttachBuddy(HWND h, HWND buddy) {
    UpDownState& s = UpDownOf(h);
    // The old buddy is released only if it still points to this control; it may have been given to
    // another up-down control since.
    if (IsWindow(s.buddy) && s.buddy->upDown == h) s.buddy->upDown = nullptr;
    // A null or dead handle detaches, leaving no buddy.
    s.buddy = IsWindow(buddy) ? buddy : nullptr;
    if (s.buddy) s.buddy->upDown = h;
    if (!s.buddy || !(h->style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || !h->widget || !buddy->widget)
        return;
    // Sit beside the buddy, taking the room from it.
    QRect b = buddy->widget->geometry();
    const int w = std::max(h->widget->width(), 1);
    if (h->style & UDS_ALIGNRIGHT) {
        // Example: a buddy at left 10, 100 wide, and a control 16 wide. The buddy shrinks to 84
        // and ends at pixel 93, and the control is placed at 94, so together they fill the old
        // 100.
        b.setWidth(std::max(0, b.width() - w));
        buddy->widget->setGeometry(b);
        h->widget->setGeometry(b.right() + 1, b.top(), w, b.height());
    } else {
        // The control takes the buddy's old left edge, so it is placed before b is changed.
        // setLeft then moves that edge and keeps the right one, which narrows the buddy by the
        // same width.
        h->widget->setGeometry(b.left(), b.top(), w, b.height());
        b.setLeft(b.left() + w);
        buddy->widget->setGeometry(b);
    }
}

QWidget* MakeUpDown(HWND h, QWidget* parent) {
    UpDownOf(h);
    return new UpDownWidget(h, parent);
}

LRESULT UpDownProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    UpDownState& s = UpDownOf(h);
    switch (m) {
    case WM_CREATE:
        if ((h->style & UDS_AUTOBUDDY) && h->parent) {
            // The buddy is the window created just before.
            const auto& sib = h->parent->children;
            auto it = std::find(sib.begin(), sib.end(), h);
            // A first child has no window before it and stays without a buddy.
            if (it != sib.begin() && it != sib.end()) AttachBuddy(h, *std::prev(it));
        }
        return 0;
    case UDM_SETRANGE:
        // The upper limit travels in the low word.
        s.upper = static_cast<int16_t>(LOWORD(static_cast<DWORD>(l)));
        s.lower = static_cast<int16_t>(HIWORD(static_cast<DWORD>(l)));
        return 0;
    case UDM_GETRANGE:
        return MAKELONG(static_cast<WORD>(s.upper), static_cast<WORD>(s.lower));
    case UDM_SETRANGE32:
        s.lower = static_cast<int>(static_cast<intptr_t>(w));
        s.upper = static_cast<int>(l);
        return 0;
    case UDM_GETRANGE32:
        if (w) *reinterpret_cast<int*>(w) = s.lower;
        if (l) *reinterpret_cast<int*>(l) = s.upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        const int old = s.pos;
        // The 16-bit message is sign-extended, so a low word of 0xFFFB means -5.
        const int v = m == UDM_SETPOS ? static_cast<int16_t>(LOWORD(static_cast<DWORD>(l)))
                                      : static_cast<int>(l);
        const int lo = std::min(s.lower, s.upper), hi = std::max(s.lower, s.upper);
        // The range may be upside down, so its ends are put in order before clamping. The buddy is
        // rewritten, the parent gets no scroll message, and the former position is returned.
        s.pos = std::clamp(v, lo, hi);
        UpdateBuddy(h);
        return old;
    }
    case UDM_GETPOS: {
        const bool ok = ReadBuddy(h);
        // A non-zero high word says that the buddy's text could not be used; the low word is then
        // the last good position.
        return MAKELONG(static_cast<WORD>(s.pos), ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
        const bool ok = ReadBuddy(h);
        // The flag reports an error, so it is the reverse of ReadBuddy's result.
        if (l) *reinterpret_cast<BOOL*>(l) = ok ? FALSE : TRUE;
        return s.pos;
    }
    case UDM_SETBUDDY: {
        HWND old = s.buddy;
        AttachBuddy(h, reinterpret_cast<HWND>(w));
        return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(s.buddy);
    case UDM_SETACCEL: {
        const auto* a = reinterpret_cast<const UDACCEL*>(l);
        if (!a || w == 0) return FALSE;
        // wParam is the number of entries. They are copied, so the caller's array need not outlive
        // the call.
        s.accel.assign(a, a + w);
        return TRUE;
    }
    case UDM_GETACCEL: {
        auto* a = reinterpret_cast<UDACCEL*>(l);
        // Fills no more than the caller's array has room for, yet returns the full number of
        // entries. A caller can thus pass a null array first to learn the size.
        for (size_t i = 0; a && i < std::min<size_t>(w, s.accel.size()); ++i)
            a[i] = s.accel[i];
        return static_cast<LRESULT>(s.accel.size());
    }
    default:
        break;
    }
    return DefWindowProc(h, m, w, l);
}

// ---- progress bars -------------------------------------------------------------------
LRESULT ProgressProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto* pb = qobject_cast<QProgressBar*>(h->widget.data());
    if (!pb) return DefWindowProc(h, m, w, l);
    switch (m) {
    case PBM_SETRANGE: {
        const LRESULT old =
            MAKELONG(static_cast<WORD>(pb->minimum()), static_cast<WORD>(pb->maximum()));
        // The limits are taken as unsigned words, the minimum in the low one, so they run up to
        // 65535.
        pb->setRange(LOWORD(static_cast<DWORD>(l)), HIWORD(static_cast<DWORD>(l)));
        return old;
    }
    case PBM_SETRANGE32: {
        const LRESULT old =
            MAKELONG(static_cast<WORD>(pb->minimum()), static_cast<WORD>(pb->maximum()));
        pb->setRange(static_cast<int>(static_cast<intptr_t>(w)), static_cast<int>(l));
        return old;
    }
    case PBM_GETRANGE:
        return w ? pb->minimum() : pb->maximum();
    case PBM_SETPOS: {
        // After a reset, for example when a new range leaves the old value outside, QProgressBar
        // holds a value below its minimum. That is reported as the minimum.
        const int old = pb->value() < pb->minimum() ? pb->minimum() : pb->value();
        pb->setValue(
            std::clamp(static_cast<int>(static_cast<intptr_t>(w)), pb->minimum(), pb->maximum()));
        return old;
    }
    case PBM_DELTAPOS: {
        const int old = pb->value();
        pb->setValue(std::clamp(old + static_cast<int>(static_cast<intptr_t>(w)), pb->minimum(),
                                pb->maximum()));
        return old;
    }
    case PBM_GETPOS:
        return pb->value() < pb->minimum() ? pb->minimum() : pb->value();
    default:
        break;
    }
    return DefWindowProc(h, m, w, l);
}

QWidget* MakeProgress(HWND h, QWidget* parent) {
    auto* pb = new QProgressBar(parent);
    pb->setRange(0, 100);
    pb->setValue(0);
    pb->setTextVisible(false);
    if (h->style & PBS_VERTICAL) pb->setOrientation(Qt::Vertical);
    return pb;
}

// ---- scroll bar controls --------------------------------------------------------------
QWidget* MakeScrollBar(HWND h, QWidget* parent) {
    auto* sb = new QScrollBar((h->style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
    // Qt emits this for the user's actions, when sliderPosition already holds the new place but
    // value does not, so sliderPosition is what the parent is sent. An action for which
    // ScrollCodeOf returns false sends nothing.
    QObject::connect(sb, &QScrollBar::actionTriggered, [h, sb](int action) {
        if (!IsWindow(h) || !h->parent) return;
        UINT code = SB_ENDSCROLL;
        if (!ScrollCodeOf(action, code)) return;
        SendMessage(h->parent, sb->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL,
                    MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(sb->sliderPosition())),
                    reinterpret_cast<LPARAM>(h));
    });
    return sb;
}

// ---- dialogs --------------------------------------------------------------------------
QWidget* MakeDialog(HWND h, QWidget* parent) {
    h->dialog = std::make_unique<DialogState>();
    auto* d = new DialogWidget(parent);
    // A QDialog is a window of its own even when it has a parent. Plain widget flags put a child
    // dialog inside its parent's area.
    if (h->style & WS_CHILD) d->setWindowFlags(Qt::Widget);
    h->paintsItself = true;
    return d;
}

} // namespace

// ---- the default procedure ------------------------------------------------------------
LRESULT DefWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // The class procedures here end up in this function for what they do not handle, and some call
    // it first and then notify. A dead window gets 0 for every message.
    if (!IsWindow(h)) return 0;
    switch (m) {
    case WM_NCCREATE:
        // On the platform, a zero answer to this message stops the creation of the window.
        return TRUE;
    case WM_SETTEXT:
        h->text = reinterpret_cast<const char*>(l) ? reinterpret_cast<const char*>(l) : "";
        // Only a top-level widget has a title bar to update. A window that paints itself is
        // redrawn too, as it may show its text.
        if (h->widget && h->widget->isWindow()) h->widget->setWindowTitle(Q(h->text));
        if (h->widget && h->paintsItself) h->widget->update();
        return TRUE;
    case WM_GETTEXT:
        return CopyOut(h->text, w, l);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(h->text.size());
    case WM_CLOSE:
        DestroyWindow(h);
        return 0;
    case WM_NCHITTEST: {
        // Top-level frames belong to the desktop's window manager: all the
        // window layer sees of a window is its client area.
        RECT rc;
        GetWindowRect(h, &rc);
        const POINT pt{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
        return PtInRect(&rc, pt) ? HTCLIENT : HTNOWHERE;
    }
    case WM_NCLBUTTONDOWN:
        // A press on something that calls itself the caption becomes a move command, so a window
        // can be dragged by any part for which it answers HTCAPTION.
        if (w == HTCAPTION) SendMessage(h, WM_SYSCOMMAND, SC_MOVE | UINT(HTCAPTION), l);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are not part of the command. WM_NCLBUTTONDOWN above sends SC_MOVE with
        // HTCAPTION in them, 0xF012, and the mask brings it back to 0xF010.
        if ((w & 0xFFF0) == SC_MOVE)
            BeginWindowMove(h, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
        else if ((w & 0xFFF0) == SC_CLOSE)
            SendMessage(h, WM_CLOSE, 0, 0);
        else if ((w & 0xFFF0) == SC_CONTEXTHELP)
            SetHelpMode(true);
        else if ((w & 0xFFF0) == SC_KEYMENU)
            OpenMenuBarByKey(h, static_cast<UINT>(l));
        return 0;
    case WM_ERASEBKGND: {
        if (!h->paintsItself || !w) return 0;
        RECT rc;
        GetClientRect(h, &rc);
        HBRUSH b = h->cls ? h->cls->background : nullptr;
        const auto asInt = reinterpret_cast<intptr_t>(b);
        if (!b) return 0;
        // A class may give a system colour index plus one in place of a brush, as the dialog class
        // does below with COLOR_BTNFACE + 1. Small values are therefore turned back into an index,
        // and the added one keeps index 0 apart from "no brush".
        if (asInt > 0 && asInt <= 64)
            FillRect(reinterpret_cast<HDC>(w), &rc, GetSysColorBrush(static_cast<int>(asInt - 1)));
        else
            FillRect(reinterpret_cast<HDC>(w), &rc, b);
        return 1;
    }
    case WM_PAINT: {
        NoteDefaultPaint(h);
        PAINTSTRUCT ps;
        // An empty pair, but not a useless one: it marks the window as painted. Without it the
        // window would stay due for painting.
        BeginPaint(h, &ps);
        EndPaint(h, &ps);
        return 0;
    }
    case WM_SETFONT:
        h->font = reinterpret_cast<HFONT>(w);
        // A null font is stored but leaves the widget with the font it has. The handle is not
        // copied or freed here, so its owner must keep it alive while the window uses it.
        if (h->widget && h->font) h->widget->setFont(QtFontOf(h->font));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(h->font);
    case WM_HELP:
        // Help travels up to whoever answers it.
        if (h->parent) return SendMessage(h->parent, WM_HELP, w, l);
        if (h->owner) return SendMessage(h->owner, WM_HELP, w, l);
        return 0;
    case WM_CONTEXTMENU:
        if (h->parent) return SendMessage(h->parent, WM_CONTEXTMENU, w, l);
        return 0;
    case WM_SETCURSOR:
        // A parent that sets the cursor itself has the last word; otherwise
        // the class cursor shows over the client area.
        if (h->parent && SendMessage(h->parent, WM_SETCURSOR, w, l)) return TRUE;
        // The low word of lParam is the hit-test code. It is read as signed because some of these
        // codes are negative.
        if (static_cast<short>(LOWORD(static_cast<DWORD>(l))) == HTCLIENT && h->cls &&
            h->cls->cursor)
            SetCursor(h->cls->cursor);
        return FALSE;
    case WM_MOUSEWHEEL:
        MarkDefaultReached(h, m);
        if (h->parent && h->paintsItself) return SendMessage(h->parent, WM_MOUSEWHEEL, w, l);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        MarkDefaultReached(h, m);
        // Shift+F1 starts the help mode, and F1 alone sends WM_HELP to the window itself, from
        // where the WM_HELP case above carries it upwards. With Ctrl held nothing happens.
        if (w == VK_F1 && !(GetKeyState(VK_CONTROL) < 0)) {
            if (GetKeyState(VK_SHIFT) < 0) {
                SetHelpMode(true);
            } else {
                HELPINFO hi{sizeof(HELPINFO), static_cast<int>(HELPINFO_WINDOW), h->id, h, 0, {}};
                GetCursorPos(&hi.MousePos);
                SendMessage(h, WM_HELP, 0, reinterpret_cast<LPARAM>(&hi));
            }
        }
        // F10 is the keyboard's way into the menu bar of the window it is typed in.
        if (m == WM_SYSKEYDOWN && w == VK_F10 && GetKeyState(VK_SHIFT) >= 0 &&
            GetKeyState(VK_CONTROL) >= 0 && !(l & (1 << 30)))
            if (HWND top = GetAncestorTopLevel(h)) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
        return 0;
    case WM_SYSCHAR:
        // Alt and a character that no window took: the keyboard's way into
        // the menu bar of the window it is typed in, never a character for
        // the toolkit to type.
        if (w > ' ' && (l & (1 << 29)))
            if (HWND top = GetAncestorTopLevel(h))
                SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(w));
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_IME_CHAR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        MarkDefaultReached(h, m);
        return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        // The brush answered here is the ground of the control: the window colour for edits, list
        // boxes and message boxes, and the button face for the kinds below. A parent chooses
        // another by answering the message itself.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default:
        return 0;
    }
}

// ---- registration ------------------------------------------------------------------------
namespace winlayer {

void EnsureBuiltInClasses() {
    static bool done = false;
    if (done) return;
    // Set before the registrations, so a call that comes back here while they run returns at once.
    done = true;
    // An entry joins a class name to its window procedure and to the function that builds its Qt
    // widget. The procedures expect the widget their Make function creates and look it up by type,
    // so the two have to be changed together.
    RegisterBuiltInClass({"Button", &ButtonProc, 0, nullptr, nullptr, &MakeButton});
    RegisterBuiltInClass({"Edit", &EditProc, 0, nullptr, nullptr, &MakeEdit});
    RegisterBuiltInClass({"Static", &StaticProc, 0, nullptr, nullptr, &MakeStatic});
    RegisterBuiltInClass({"ComboBox", &ComboProc, 0, nullptr, nullptr, &MakeCombo});
    RegisterBuiltInClass({"ListBox", &ListProc, 0, nullptr, nullptr, &MakeList});
    RegisterBuiltInClass({"msctls_updown32", &UpDownProc, 0, nullptr, nullptr, &MakeUpDown});
    RegisterBuiltInClass({"msctls_progress32", &ProgressProc, 0, nullptr, nullptr, &MakeProgress});
    // A scroll bar has no procedure of its own: the handler connected in MakeScrollBar sends its
    // scroll messages to the parent.
    RegisterBuiltInClass({"ScrollBar", &DefWindowProc, 0, nullptr, nullptr, &MakeScrollBar});
    RegisterBuiltInClass({"#32770", &DefDlgProc, 0,
                          reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1)),
                          nullptr, &MakeDialog});
    RegisterTabControlClass();
    RegisterTrackbarClass();
    RegisterStatusBarClass();
    RegisterToolbarClass();
    RegisterReBarClass();
    RegisterListViewClass();
    RegisterToolTipClass();
}

void SetComboDroppedHeight(HWND h, int height) {
    // The class test protects the unchecked cast in ComboOf, which would misread the state of any
    // other control. For other windows the call does nothing.
    if (IsWindow(h) && GetClassNameString(h) == "ComboBox") ComboOf(h).droppedHeight = height;
}

} // namespace winlayer
