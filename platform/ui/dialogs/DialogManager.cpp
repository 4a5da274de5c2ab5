// The dialog manager: dialogs built from compiled templates in dialog units,
// the template font's base units, the default dialog procedure, keyboard
// navigation, and the dialog-item helpers.
#include "platform/ui/WindowInternal.h"

#include "platform/core/MulDiv.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/ScreenDC.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/dialogs/ModalResponder.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

namespace winlayer {

// A missing face or a size of zero or less is replaced before the key is made, so a null face with
// size 0 and the default face with size 9 share one entry. The handle belongs to the cache and
// callers must not delete it.
HFONT FontForTemplate(const char* face, int pointSize) {
    // One font per face and size, alive for the program's life as the
    // platform's dialog fonts are.
    static std::map<std::pair<std::string, int>, HFONT> fonts;
    const std::string f = face && *face ? face : "ＭＳ Ｐゴシック";
    const int size = pointSize > 0 ? pointSize : 9;
    auto key = std::make_pair(f, size);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    LOGFONT lf{};
    // A negative height asks for the character height without internal leading. At 96 dpi, 9
    // points give 9 * 96 / 72 = 12, hence -12.
    lf.lfHeight = -MulDiv(size, GetScreenDpi(), 72);
    lf.lfWeight = 400;
    lf.lfCharSet = 128; // SHIFTJIS_CHARSET
    // One byte less than the field is copied; the zeroed structure supplies the terminator.
    std::strncpy(lf.lfFaceName, f.c_str(), sizeof(lf.lfFaceName) - 1);
    HFONT h = CreateFontIndirect(&lf);
    fonts.emplace(key, h);
    return h;
}

QFont QtFontOf(HFONT font) {
    LOGFONT lf{};
    if (!font || !GetObject(font, sizeof(lf), &lf)) return QFont();
    // Qt is given the installed family that serves the face, the one the
    // dialog's base units were measured with.
    const std::string face(lf.lfFaceName, strnlen(lf.lfFaceName, sizeof(lf.lfFaceName)));
    const std::string family = FontCatalog::Instance().ResolveFamily(face).value_or(face);
    QFont q(QString::fromStdString(family));
    // The sign of lfHeight only tells how the height is meant, so its magnitude is used. Qt does
    // not accept a pixel size of zero, hence the floor of 1.
    q.setPixelSize(std::max(1, static_cast<int>(std::abs(lf.lfHeight))));
    q.setBold(lf.lfWeight >= 600);
    q.setItalic(lf.lfItalic != 0);
    q.setUnderline(lf.lfUnderline != 0);
    return q;
}

// True for the window itself as well as for its descendants.
bool GetFocusWithin(HWND h) {
    HWND f = GetFocus();
    return f && (f == h || IsChild(h, f));
}

} // namespace winlayer

using namespace winlayer;

SIZE GetFontBaseUnits(const char* face, int pointSize) {
    // Measured with the installed family that serves the face, in that
    // family's own cell, as the dialog manager measures the font it gets.
    const std::string named = face && *face ? face : "ＭＳ Ｐゴシック";
    const std::string family = FontCatalog::Instance().ResolveFamily(named).value_or(named);
    CScreenDC dc;
    // The cached font outlives the DC, so it is only selected for the measurement and the old
    // object is put back afterwards.
    HGDIOBJ old = SelectObject(dc.m_hDC, FontForTemplate(family.c_str(), pointSize));
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    const CSize extent = dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    SelectObject(dc.m_hDC, old);
    // The 52 letters divided by 26 give twice the average width; adding 1 before halving rounds
    // it. An extent of 338 gives 13, then 14 / 2 = 7.
    return SIZE{(extent.cx / 26 + 1) / 2, tm.tmHeight};
}

LONG GetDialogBaseUnits() {
    // Packs 8 as the horizontal unit in the low word and 16 as the vertical one in the high word;
    // dialogs without a template font are laid out with these.
    return MAKELONG(8, 16);
}

// Turns dialog units into pixels in place: a quarter of the base width across, an eighth of the
// base height down. With base units of 8 by 16, the point (10, 10) becomes (20, 20). Windows that
// are not dialogs have no base units and are refused.
BOOL MapDialogRect(HWND dialog, RECT* r) {
    if (!IsWindow(dialog) || !dialog->dialog || !r) return FALSE;
    const SIZE b = dialog->dialog->baseUnits;
    r->left = MulDiv(r->left, b.cx, 4);
    r->right = MulDiv(r->right, b.cx, 4);
    r->top = MulDiv(r->top, b.cy, 8);
    r->bottom = MulDiv(r->bottom, b.cy, 8);
    return TRUE;
}

namespace {

// isHidden is true for an explicitly hidden widget, not for one whose dialog has yet to be shown,
// so this also works while a dialog is being built. WS_TABSTOP is left to the caller, because
// group navigation does not ask for it.
bool IsTabStopCandidate(HWND c) {
    return IsWindow(c) && c->widget && !c->widget->isHidden() && IsWindowEnabled(c);
}

// The controls of a dialog in tab order, looking into child windows that
// hold controls of their own (pages, panes).
void FlattenControls(HWND parent, std::vector<HWND>& out) {
    for (HWND c : parent->children) {
        // A hidden container is skipped together with everything in it.
        if (!IsWindow(c) || !c->widget || c->widget->isHidden()) continue;
        // A container gives its place in the order to its contents and is itself left out of the
        // list.
        if ((c->exStyle & WS_EX_CONTROLPARENT) || (c->dialog && (c->style & WS_CHILD))) {
            FlattenControls(c, out);
            continue;
        }
        out.push_back(c);
    }
}

// Takes the first match in tab order; a hidden button is not found, since FlattenControls leaves
// it out.
HWND FindDefaultButton(HWND dlg) {
    std::vector<HWND> all;
    FlattenControls(dlg, all);
    for (HWND c : all) {
        if (GetClassNameString(c) == "Button" && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return c;
    }
    return nullptr;
}

} // namespace

namespace winlayer {
void ShowDefaultButtonFor(HWND focus) {
    HWND dlg = nullptr;
    // The climb goes on after a match, so the outermost dialog that is not a child wins. For a
    // control on a page, the buttons of the whole dialog are then considered. A null focus finds
    // no dialog and ends the function below.
    for (HWND p = focus; p; p = p->parent) {
        if (p->dialog && !(p->style & WS_CHILD)) dlg = p;
    }
    if (!dlg) return;
    std::vector<HWND> all;
    FlattenControls(dlg, all);
    // A focused push button is the one Enter presses, so it looks the default;
    // elsewhere the dialog's own default button does.
    const bool focusIsPush = GetClassNameString(focus) == "Button" &&
                             ((focus->style & BS_TYPEMASK) == BS_PUSHBUTTON ||
                              (focus->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) &&
                             !(focus->style & (BS_PUSHLIKE));
    for (HWND c : all) {
        auto* pb = qobject_cast<QPushButton*>(c->widget.data());
        // Checkable buttons are passed over, as they never act as the default.
        if (!pb || pb->isCheckable()) continue;
        const bool def = focusIsPush ? c == focus : (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
        if (pb->isDefault() != def) pb->setDefault(def);
    }
}

} // namespace winlayer

// Wraps round at both ends. A null ctl, or one that is not among the dialog's controls, gives the
// first stop, or the last when going backwards. Null comes back only for an invalid dialog or one
// without any stop.
HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
    if (!IsWindow(dlg)) return nullptr;
    std::vector<HWND> all;
    FlattenControls(dlg, all);
    std::vector<HWND> stops;
    for (HWND c : all) {
        if ((c->style & WS_TABSTOP) && IsTabStopCandidate(c)) stops.push_back(c);
    }
    if (stops.empty()) return nullptr;
    auto it = std::find(stops.begin(), stops.end(), ctl);
    if (it == stops.end()) {
        // Not a stop itself: continue from its place in the full order.
        auto at = std::find(all.begin(), all.end(), ctl);
        if (at == all.end()) return previous ? stops.back() : stops.front();
        if (previous) {
            // The reverse iterator made from a position starts at the element before it, so ctl
            // itself is not looked at.
            for (auto p = std::make_reverse_iterator(at); p != all.rend(); ++p) {
                if (std::find(stops.begin(), stops.end(), *p) != stops.end()) return *p;
            }
            return stops.back();
        }
        for (auto p = std::next(at); p != all.end(); ++p) {
            if (std::find(stops.begin(), stops.end(), *p) != stops.end()) return *p;
        }
        return stops.front();
    }
    const size_t i = static_cast<size_t>(it - stops.begin());
    // The size is added before subtracting because the index is unsigned: with three stops, going
    // back from 0 gives (0 + 3 - 1) % 3 = 2.
    return previous ? stops[(i + stops.size() - 1) % stops.size()] : stops[(i + 1) % stops.size()];
}

// Works on the siblings of ctl alone, not on the flattened order. The group runs from the nearest
// control at or before ctl with WS_GROUP up to, but not including, the next one that has it.
HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
    if (!IsWindow(dlg) || !IsWindow(ctl) || !ctl->parent) return nullptr;
    const auto& sib = ctl->parent->children;
    auto it = std::find(sib.begin(), sib.end(), ctl);
    if (it == sib.end()) return nullptr;
    auto first = it;
    while (first != sib.begin() && !((*first)->style & WS_GROUP))
        --first;
    // The search starts after ctl, so that its own WS_GROUP does not end the group it opens.
    auto last = std::next(it);
    while (last != sib.end() && !((*last)->style & WS_GROUP))
        ++last;
    std::vector<HWND> group;
    for (auto p = first; p != last; ++p) {
        if (IsTabStopCandidate(*p)) group.push_back(*p);
    }
    auto at = std::find(group.begin(), group.end(), ctl);
    // A hidden or disabled ctl is not in the filtered group; it is returned unchanged, which
    // IsDialogMessage takes as no move.
    if (group.empty() || at == group.end()) return ctl;
    const size_t i = static_cast<size_t>(at - group.begin());
    return previous ? group[(i + group.size() - 1) % group.size()] : group[(i + 1) % group.size()];
}

// Finds the letter after the first single ampersand, in upper case, or 0 if there is none. In
// "A&&B &Save" the doubled mark is jumped over as a literal ampersand and the result is 'S'. A
// mark at the very end has no letter and does not count.
char32_t winlayer::MnemonicOf(const std::string& text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text[i + 1]);
        // A byte of 0x80 or above belongs to a multibyte UTF-8 character and cannot be a mnemonic
        // here.
        return c < 0x80 ? static_cast<char32_t>(std::toupper(c)) : 0;
    }
    return 0;
}

namespace {

// Focus moved by the keyboard shows the focus cue, as the platform does.
void FocusByKeyboard(HWND target) {
    // The flag is raised just for this one SetFocus and must be lowered again, or later focus
    // changes would pass for keyboard ones.
    winlayer::SetKeyboardFocusReason(true);
    SetFocus(target);
    winlayer::SetKeyboardFocusReason(false);
}

// The focus given by the keyboard to a control; an edit's text is selected,
// so that what is typed next replaces it.
void FocusAndSelect(HWND target) {
    FocusByKeyboard(target);
    if (SendMessage(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessage(target, EM_SETSEL, 0, -1);
}

// Alt and a letter: the control whose caption marks that letter. A label
// hands the focus to the control after it in the tab order; a button is
// pressed. Where several captions mark the letter, each press only moves the
// focus on to the next of their controls, as the platform does: pressing
// one of them could not be what the user meant for certain.
bool RunMnemonic(HWND dlg, UINT vk) {
    // For these keys the virtual key code equals the upper-case ASCII code, which is why vk can be
    // compared directly with what MnemonicOf returns.
    const bool letter = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
    if (!letter) return false;
    std::vector<HWND> all;
    FlattenControls(dlg, all);
    struct Owner {
        HWND caption;
        HWND target; // the control that takes the focus; none for a label at the end
        UINT code;
    };
    std::vector<Owner> owners;
    for (auto c = all.begin(); c != all.end(); ++c) {
        const std::string cls = GetClassNameString(*c);
        if (cls != "Static" && cls != "Button") continue;
        // With SS_NOPREFIX an ampersand is ordinary text and marks nothing.
        if (cls == "Static" && ((*c)->style & SS_NOPREFIX)) continue;
        if (MnemonicOf((*c)->text) != vk || !IsWindowEnabled(*c)) continue;
        const UINT code = static_cast<UINT>(SendMessage(*c, WM_GETDLGCODE, 0, 0));
        // The control's own answer decides, not its class: a Button that reports DLGC_STATIC is
        // treated as a label and hands the focus on.
        if (code & DLGC_STATIC) {
            HWND target = nullptr;
            for (auto p = std::next(c); p != all.end() && !target; ++p)
                if (IsTabStopCandidate(*p) && !(SendMessage(*p, WM_GETDLGCODE, 0, 0) & DLGC_STATIC))
                    target = *p;
            owners.push_back({*c, target, code});
        } else if (code & DLGC_BUTTON) {
            owners.push_back({*c, *c, code});
        }
    }
    // FALSE in the end for the caller, so a key no caption claims goes on to normal processing.
    if (owners.empty()) return false;
    if (owners.size() == 1) {
        const Owner& only = owners.front();
        if (only.code & DLGC_STATIC) {
            if (only.target) FocusAndSelect(only.target);
        } else {
            // A push button is clicked without taking the focus; other buttons, such as check
            // boxes, receive it first.
            if (!(only.code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
                FocusByKeyboard(only.caption);
            SendMessage(only.caption, BM_CLICK, 0, 0);
        }
        return true;
    }
    HWND focus = GetFocus();
    // Starting at the last owner makes the first step land on index 0 when the focus is on none of
    // the targets. With three owners that is (2 + 1) % 3 = 0; if target 0 has the focus, the step
    // leads to 1.
    size_t at = owners.size() - 1;
    for (size_t i = 0; i < owners.size(); ++i)
        if (owners[i].target && owners[i].target == focus) {
            at = i;
            break;
        }
    // Owners without a target are stepped over. The last step comes back to the starting owner, so
    // the search ends even when no owner has one.
    for (size_t step = 1; step <= owners.size(); ++step) {
        if (HWND next = owners[(at + step) % owners.size()].target) {
            FocusAndSelect(next);
            break;
        }
    }
    return true;
}

// A child dialog placed inside a window of the toolkit's own (the panel of a
// file dialog): Enter and Escape are that window's, which ends or cancels it.
bool InsideToolkitWindow(HWND dlg) {
    return (dlg->style & WS_CHILD) && dlg->widget && !winlayer::HandleOf(dlg->widget->window());
}

} // namespace

// TRUE means the message was used up and must not be dispatched. Messages for windows outside the
// dialog are refused first, then the focused control is asked which keys it wants, and only what
// it leaves is used for navigation.
BOOL IsDialogMessage(HWND dlg, MSG* msg) {
    if (!IsWindow(dlg) || !msg || !IsWindow(msg->hwnd)) return FALSE;
    if (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd)) return FALSE;
    if (msg->message == WM_SYSKEYDOWN)
        return RunMnemonic(dlg, static_cast<UINT>(msg->wParam)) ? TRUE : FALSE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_CHAR && msg->message != WM_KEYUP)
        return FALSE;
    const UINT vk = static_cast<UINT>(msg->wParam);
    // The message itself goes along as lParam, so a control can decide key by key.
    const UINT code = static_cast<UINT>(
        SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)));
    // Such a control gets even Tab, Enter and Escape.
    if (code & DLGC_WANTALLKEYS) return FALSE;
    if (msg->message == WM_CHAR) {
        // Tab, Enter and Escape were handled as keys.
        if ((vk == '\r' || vk == 0x1B) && InsideToolkitWindow(dlg)) return FALSE;
        return (vk == '\t' && !(code & DLGC_WANTTAB)) || vk == '\r' || vk == 0x1B;
    }
    // Key releases go to the control; the work was done on the press.
    if (msg->message == WM_KEYUP) return FALSE;
    // Ctrl combinations are left to the control. Ctrl+Tab gets past this test and is turned away
    // in the Tab case.
    if (GetKeyState(VK_CONTROL) < 0 && vk != VK_TAB) return FALSE;
    if ((vk == VK_RETURN || vk == VK_ESCAPE) && InsideToolkitWindow(dlg)) return FALSE;
    switch (vk) {
    case VK_TAB: {
        if (code & DLGC_WANTTAB) return FALSE;
        if (GetKeyState(VK_CONTROL) < 0) return FALSE;
        if (HWND next = GetNextDlgTabItem(dlg, msg->hwnd, GetKeyState(VK_SHIFT) < 0))
            FocusAndSelect(next);
        return TRUE;
    }
    case VK_RETURN: {
        int id = IDOK;
        const UINT focusCode = code;
        // A focused push button answers Enter itself. Otherwise the dialog's default button is
        // asked for, and IDOK remains if it has none.
        if (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
            id = msg->hwnd->id;
        } else {
            const LRESULT def = SendMessage(dlg, DM_GETDEFID, 0, 0);
            // DM_GETDEFID packs the id in the low word and DC_HASDEFID in the high word; without
            // that mark the low word is no id.
            if (HIWORD(static_cast<DWORD>(def)) == DC_HASDEFID)
                id = LOWORD(static_cast<DWORD>(def));
        }
        HWND button = GetDlgItem(dlg, id);
        // The button may sit in a nested pane, so the flattened list is searched by id as well.
        if (!button) {
            std::vector<HWND> all;
            FlattenControls(dlg, all);
            for (HWND c : all) {
                if (c->id == id) button = c;
            }
        }
        // A disabled button blocks the command; the key is still used up.
        if (button && !IsWindowEnabled(button)) {
            MessageBeep(0);
            return TRUE;
        }
        // Sent even when no such button exists, with a null handle, so the dialog can still act on
        // the id.
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                    reinterpret_cast<LPARAM>(button));
        return TRUE;
    }
    case VK_ESCAPE: {
        HWND cancel = GetDlgItem(dlg, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return TRUE;
        }
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(cancel));
        return TRUE;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        // An edit that moves its caret with the arrows, for example, keeps them.
        if (code & DLGC_WANTARROWS) return FALSE;
        HWND next = GetNextDlgGroupItem(dlg, msg->hwnd, vk == VK_LEFT || vk == VK_UP);
        if (next && next != msg->hwnd) {
            FocusByKeyboard(next);
            const UINT nextCode = static_cast<UINT>(SendMessage(next, WM_GETDLGCODE, 0, 0));
            // Moving onto an automatic radio button also checks it, so the selection follows the
            // arrows; other controls only get the focus.
            if ((nextCode & DLGC_RADIOBUTTON) && (next->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                SendMessage(next, BM_CLICK, 0, 0);
        }
        return TRUE;
    }
    default:
        return FALSE;
    }
}

LRESULT DefDlgProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (!IsWindow(h)) return 0;
    DialogState* d = h->dialog.get();
    // The dialog procedure sees each message first, and the defaults below run only if it answers
    // zero.
    if (d && d->proc) {
        const INT_PTR r = d->proc(h, m, w, l);
        // The procedure may have destroyed the window, and d with it, so d is not read again until
        // this is known.
        if (!IsWindow(h)) return r;
        // For the messages listed the return value is the answer itself. For others a nonzero
        // value just says "handled", and the real result is the one stored in msgResult.
        if (r) {
            switch (m) {
            case WM_INITDIALOG:
            case WM_CTLCOLORMSGBOX:
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORLISTBOX:
            case WM_CTLCOLORBTN:
            case WM_CTLCOLORDLG:
            case WM_CTLCOLORSCROLLBAR:
            case WM_CTLCOLORSTATIC:
                return r;
            default:
                return d->msgResult;
            }
        }
    }
    switch (m) {
    case WM_INITDIALOG:
        return TRUE;
    // Closing becomes a Cancel command, so the close box and the button take the same path. A
    // disabled Cancel button therefore keeps the dialog open.
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(h, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return 0;
        }
        SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case DM_GETDEFID: {
        HWND def = FindDefaultButton(h);
        return def ? MAKELONG(static_cast<WORD>(def->id), DC_HASDEFID) : 0;
    }
    // Keeps a single default among the visible buttons: the plain push button with the new id is
    // promoted and a default with another id is demoted. Other button types keep their style,
    // since changing it would turn them into push buttons.
    case DM_SETDEFID: {
        std::vector<HWND> all;
        FlattenControls(h, all);
        for (HWND c : all) {
            if (GetClassNameString(c) != "Button") continue;
            const UINT t = c->style & BS_TYPEMASK;
            if (c->id == static_cast<int>(w) && t == BS_PUSHBUTTON)
                SendMessage(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            else if (c->id != static_cast<int>(w) && t == BS_DEFPUSHBUTTON)
                SendMessage(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
        return TRUE;
    }
    case WM_SETFOCUS: {
        // The control that last had the focus gets it back if it still exists inside this dialog;
        // otherwise the first tab stop does.
        HWND target = d && IsWindow(d->lastFocus) && IsChild(h, d->lastFocus)
                          ? d->lastFocus
                          : GetNextDlgTabItem(h, nullptr, FALSE);
        if (target) SetFocus(target);
        return 0;
    }
    case WM_ERASEBKGND:
        return DefWindowProc(h, m, w, l) ? 1 : 1;
    case WM_GETDLGCODE:
        return 0;
    default:
        return DefWindowProc(h, m, w, l);
    }
}

// ---- building dialogs from templates --------------------------------------------------
namespace {

// The caption a screen reader speaks: without the mnemonic mark.
QString SpokenCaption(const std::string& text) {
    QString out;
    const QString t = QString::fromStdString(text);
    for (qsizetype i = 0; i < t.size(); ++i) {
        // Skips the mark and keeps what follows: "&Save" gives "Save" and "A&&B" gives "A&B". An
        // ampersand at the end has nothing to mark and stays.
        if (t[i] == '&' && i + 1 < t.size()) ++i;
        out += t[i];
    }
    return out.simplified();
}

// Edits, combo and list boxes carry no caption of their own; like the
// platform's screen readers, take the label standing before each in the
// tab order. Spin arrows go with the field they step.
void NameControlsAfterLabels(HWND dlg) {
    // Window class names do not depend on case, so they are compared in lower case.
    const auto lower = [](std::string t) {
        for (char& ch : t)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return t;
    };
    // label is the latest caption still waiting for a control, and previous is the name worked out
    // for the control before. For a label "Size", an edit and a spin control, the edit takes
    // "Size" from label and the spin control then takes it from previous.
    QString label, previous;
    for (HWND c : dlg->children) {
        if (!IsWindow(c) || !c->widget) continue;
        const std::string cls = lower(GetClassNameString(c));
        const UINT type = c->style & SS_TYPEMASK;
        if (cls == "static") {
            // Icon and bitmap statics are passed over without dropping a label that is waiting.
            if (type != SS_ICON && type != SS_BITMAP && !c->text.empty())
                label = SpokenCaption(c->text);
            continue;
        }
        const bool captionless = cls == "edit" || cls == "combobox" || cls == "listbox" ||
                                 cls == "syslistview32" || cls == "msctls_progress32";
        QString name = captionless ? label : QString();
        if (cls == "msctls_updown32") name = previous;
        // A name the widget already has is kept.
        if (!name.isEmpty() && c->widget->accessibleName().isEmpty())
            c->widget->setAccessibleName(name);
        previous = name;
        // Cleared after any control that is not a static, so one label never names two fields.
        label.clear();
    }
}

} // namespace

// Creates the dialog window, then its controls in template order, and only then sends
// WM_INITDIALOG, so the handler finds all of them in place. Nested calls may destroy the window at
// several points, hence the repeated IsWindow tests. Null means that no dialog is left to use.
HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* t, HWND parent,
                               DLGPROC proc, LPARAM param) {
    if (!t) return nullptr;
    // Without a template font the text uses the fallback font, but the layout uses the fixed base
    // units.
    const bool setFont = t->fontFace && *t->fontFace;
    const SIZE base = setFont ? GetFontBaseUnits(t->fontFace, t->fontSize)
                              : SIZE{LOWORD(static_cast<DWORD>(GetDialogBaseUnits())),
                                     HIWORD(static_cast<DWORD>(GetDialogBaseUnits()))};
    HFONT font = setFont ? FontForTemplate(t->fontFace, t->fontSize) : FontForTemplate(nullptr, 9);
    // The window stays hidden until it is filled and initialised; the template's own WS_VISIBLE is
    // honoured at the very end.
    const DWORD style = t->style & ~WS_VISIBLE;
    const int x = MulDiv(t->x, base.cx, 4), y = MulDiv(t->y, base.cy, 8);
    const int cx = MulDiv(t->cx, base.cx, 4), cy = MulDiv(t->cy, base.cy, 8);
    // DS_CONTROL brings WS_EX_CONTROLPARENT, which makes FlattenControls look inside this dialog
    // when it is a pane of another.
    HWND h = CreateWindowEx(t->exStyle | ((style & DS_CONTROL) ? WS_EX_CONTROLPARENT : 0), "#32770",
                            t->caption, style, x, y, cx, cy, parent, nullptr, instance, nullptr);
    if (!h) return nullptr;
    // Set before any control exists and before WM_INITDIALOG: the procedure must be in place to
    // receive that message, and MapDialogRect needs the base units.
    h->dialog->proc = proc;
    h->dialog->baseUnits = base;
    h->dialog->templateId = t->id;
    h->font = font;
    if (h->widget) h->widget->setFont(QtFontOf(font));
    for (const DialogItemTemplate& item : t->items) {
        const int ix = MulDiv(item.x, base.cx, 4), iy = MulDiv(item.y, base.cy, 8);
        const int icx = MulDiv(item.cx, base.cx, 4), icy = MulDiv(item.cy, base.cy, 8);
        int height = icy;
        const bool combo = std::string(item.className) == "ComboBox";
        // With a base height of 16, a template height of 80 is 160 pixels. The field gets min(160,
        // 24 + 2) = 26, and the full 160 go to SetComboDroppedHeight below.
        if (combo && (item.style & 3) != CBS_SIMPLE) {
            // A drop-down combo box is as tall as its edit field; the template's
            // height is the dropped list's.
            height = std::min(icy, MulDiv(12, base.cy, 8) + 2);
        }
        HWND c = CreateWindowEx(
            item.exStyle, item.className, item.text, item.style | WS_CHILD, ix, iy, icx, height, h,
            reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), instance, nullptr);
        if (!c) {
            // With DS_NOFAILCREATE a control that cannot be made is left out; otherwise the whole
            // dialog is given up.
            if (t->style & DS_NOFAILCREATE) continue;
            DestroyWindow(h);
            return nullptr;
        }
        if (combo) SetComboDroppedHeight(c, icy);
        // The font is in place before the initial entries are added, and before the dialog's own
        // initialisation can measure the control.
        SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        const UINT addMsg =
            combo ? CB_ADDSTRING
                  : (std::string(item.className) == "ListBox" ? UINT(LB_ADDSTRING) : 0);
        if (addMsg) {
            for (const char* entry : item.initItems)
                SendMessage(c, addMsg, 0, reinterpret_cast<LPARAM>(entry));
        }
    }
    if (!IsWindow(h)) return nullptr;
    NameControlsAfterLabels(h);
    // Passed in wParam as the control that will get the focus by default.
    HWND first = GetNextDlgTabItem(h, nullptr, FALSE);
    const LRESULT focusDefault =
        SendMessage(h, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!IsWindow(h)) return nullptr;
    // A nonzero answer asks for the default focus. It is still not forced if the handler has
    // already put the focus somewhere inside, or has destroyed the control.
    if (focusDefault && first && IsWindow(first) && !GetFocusWithin(h)) {
        SetFocus(first);
        if (SendMessage(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
            SendMessage(first, EM_SETSEL, 0, -1);
    }
    if ((t->style & DS_CENTER) && !(style & WS_CHILD)) {
        if (CWnd* w = CWnd::FromHandle(h)) w->CenterWindow();
    }
    // Modal callers pass a copy without WS_VISIBLE, so their dialog is not shown here. One that
    // was ended during WM_INITDIALOG is not shown either.
    if ((t->style & WS_VISIBLE) && IsWindow(h) && !(h->dialog->ended)) ShowWindow(h, SW_SHOW);
    return IsWindow(h) ? h : nullptr;
}

HWND CreateDialogParam(HINSTANCE instance, UINT templateId, HWND parent, DLGPROC proc,
                       LPARAM param) {
    return CreateDialogIndirectParam(instance, FindDialogTemplate(templateId), parent, proc, param);
}

// Takes over a dialog already created, disables its owner, runs it, and destroys it before
// returning the end code. The handle is invalid afterwards. A result of -1 here means h was not a
// dialog, though EndDialog can also supply that value.
INT_PTR winlayer::RunDialogModally(HWND h, UINT templateId) {
    if (!IsWindow(h) || !h->dialog) return -1;
    HWND owner = h->owner;
    // Remembered so that an owner that was already disabled, as by an outer modal dialog, is not
    // enabled by this one.
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner) EnableWindow(owner, FALSE);
    INT_PTR result = 0;
    if (!h->dialog->ended && !(h->style & WS_CHILD) && h->widget && h->widget->pos().isNull()) {
        // A modal dialog the template leaves at the origin opens over the
        // middle of its owner, as the class library places it.
        if (CWnd* w = CWnd::FromHandle(h))
            w->CenterWindow(IsWindow(owner) ? CWnd::FromHandle(owner) : nullptr);
    }
    // A dialog ended during its initialisation skips the run altogether and its end code is
    // returned.
    if (!h->dialog->ended) {
        ModalRequest request;
        request.kind = ModalKind::Dialog;
        request.id = templateId;
        request.text = GetWindowTextUtf8(h);
        request.widget = h->widget;
        if (auto* d = qobject_cast<QDialog*>(h->widget.data())) d->setModal(true);
        h->dialog->inModalLoop = true;
        const int answer = RunModal(request);
        // Handlers run while the dialog is up and may destroy it, so h is tested again before each
        // use from here on.
        if (IsWindow(h)) h->dialog->inModalLoop = false;
        if (IsWindow(h) && !h->dialog->ended && answer != 0) {
            // An answer given without ending the dialog: press that button.
            if (answer == IDOK || answer == IDCANCEL) {
                SendMessage(h, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(answer), BN_CLICKED),
                            reinterpret_cast<LPARAM>(GetDlgItem(h, answer)));
            }
            // The pressed button may not have ended the dialog, for instance when OnOK rejects the
            // input. The answer then ends it anyway, as the modal run is already over.
            if (IsWindow(h) && !h->dialog->ended) EndDialog(h, answer);
        }
        // The code given to EndDialog wins over the answer of RunModal, which serves only when the
        // window is gone or was never ended.
        result = IsWindow(h) && h->dialog->ended ? h->dialog->endCode : answer;
    } else {
        result = h->dialog->endCode;
    }
    // The owner is enabled before the dialog is destroyed; while it was disabled, the platform
    // would have to activate some other window in its place.
    if (disableOwner && IsWindow(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(h)) DestroyWindow(h);
    if (disableOwner && IsWindow(owner)) SetActiveWindow(owner);
    return result;
}

// Returns -1 if the template is missing or the dialog cannot be created.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* t, HWND parent,
                               DLGPROC proc, LPARAM param) {
    if (!t) return -1;
    // The owner must be a top-level window, since disabling a mere child would leave the rest of
    // its window open to input.
    if (parent) parent = GetAncestorTopLevel(parent);
    // Works on a copy, as the caller's template must keep its style. With WS_VISIBLE left in, the
    // dialog would appear before the owner is disabled.
    DialogTemplate hidden = *t;
    hidden.style &= ~WS_VISIBLE;
    HWND h = CreateDialogIndirectParam(instance, &hidden, parent, proc, param);
    if (!h) return -1;
    return RunDialogModally(h, t->id);
}

INT_PTR DialogBoxParam(HINSTANCE instance, UINT templateId, HWND parent, DLGPROC proc,
                       LPARAM param) {
    return DialogBoxIndirectParam(instance, FindDialogTemplate(templateId), parent, proc, param);
}

// Marks the dialog as ended and hides it but does not destroy it; for a modal one RunDialogModally
// does that afterwards.
BOOL EndDialog(HWND h, INT_PTR result) {
    if (!IsWindow(h) || !h->dialog) return FALSE;
    // Flag and code are stored before the widget is touched, because done() finishes the dialog
    // and the modal run then reads them.
    h->dialog->ended = true;
    h->dialog->endCode = result;
    if (auto* d = qobject_cast<QDialog*>(h->widget.data())) {
        // done() is meant for a dialog on screen in its modal run; outside such a run the dialog
        // is just hidden.
        if (h->dialog->inModalLoop && d->isVisible())
            d->done(static_cast<int>(result));
        else if (!h->dialog->inModalLoop)
            d->hide();
    }
    return TRUE;
}

// ---- dialog items --------------------------------------------------------------------
BOOL SetDlgItemText(HWND dlg, int id, const char* text) {
    HWND c = GetDlgItem(dlg, id);
    return c ? SetWindowText(c, text) : FALSE;
}

UINT GetDlgItemText(HWND dlg, int id, char* buffer, int size) {
    HWND c = GetDlgItem(dlg, id);
    if (!c) {
        // Leaves an empty string, so the caller never reads a stale buffer when the control is
        // missing.
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowText(c, buffer, size));
}

std::string GetDlgItemTextUtf8(HWND dlg, int id) {
    return GetWindowTextUtf8(GetDlgItem(dlg, id));
}

BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned) {
    // The same bits read two ways: 0xFFFFFFFF is written as "-1" when signed and as "4294967295"
    // otherwise.
    const std::string t =
        isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemText(dlg, id, t.c_str());
}

// Returns 0 both for a real zero and for every failure; only translated tells them apart. It is
// cleared first and set just before the successful return.
UINT GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned) {
    if (translated) *translated = FALSE;
    HWND c = GetDlgItem(dlg, id);
    if (!c) return 0;
    std::string t = GetWindowTextUtf8(c);
    size_t a = 0;
    while (a < t.size() && (t[a] == ' ' || t[a] == '\t'))
        ++a;
    t = t.substr(a);
    if (t.empty()) return 0;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    // end equal to the start means no digits were read, and errno reports a number too large even
    // for long long.
    if (!end || end == t.c_str() || errno) return 0;
    while (*end == ' ' || *end == '\t')
        ++end;
    // Blanks after the number are allowed, other text is not: "12 " gives 12 and "12 px" fails.
    if (*end) return 0;
    // The parse is wider than the result, so values outside 32 bits are still seen here. A signed
    // -1 passes and is returned as 0xFFFFFFFF, to be cast back by the caller.
    if (isSigned ? (v < INT32_MIN || v > INT32_MAX) : (v < 0 || v > UINT32_MAX)) return 0;
    if (translated) *translated = TRUE;
    return static_cast<UINT>(v);
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
    HWND c = GetDlgItem(dlg, id);
    if (!c) return FALSE;
    SendMessage(c, BM_SETCHECK, check, 0);
    return TRUE;
}

// A missing control answers 0, the same as an unchecked one.
UINT IsDlgButtonChecked(HWND dlg, int id) {
    HWND c = GetDlgItem(dlg, id);
    return c ? static_cast<UINT>(SendMessage(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dlg, int first, int last, int check) {
    if (!IsWindow(dlg)) return FALSE;
    // Goes over a copy of the child list, so a handler that adds or removes children does not
    // disturb the loop. Direct children with an id from first to last are set, and a check outside
    // that range clears them all.
    for (HWND c : std::vector<HWND>(dlg->children)) {
        if (c->id >= first && c->id <= last)
            SendMessage(c, BM_SETCHECK, c->id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    return TRUE;
}

// A result of 0 may come from the control or mean that there is none.
LRESULT SendDlgItemMessage(HWND dlg, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(dlg, id);
    return c ? SendMessage(c, message, wParam, lParam) : 0;
}
