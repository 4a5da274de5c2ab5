/*
 * Defines the numbers, packing helpers and records through which windows, controls and dialogs
 * talk to one another. A message travels as an MSG: a window handle, a number, and two parameters
 * whose meaning depends on that number. The parameters hold either packed words, built by
 * MAKEWPARAM and MAKELPARAM and taken apart by the accessors beside them, or the address of one of
 * the records further down. The numbers are grouped by the kind of window they concern, and
 * several groups use the same values, so a number can be read only together with the window it is
 * sent to or comes from.
 */
#pragma once
// Window messages, notification codes and the records they carry. No Qt
// here: model folders include this header to speak to windows.
#include "platform/core/WinTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/ResourceStyles.h"

// Each handle is a pointer to a struct of its own, so passing an HMENU where an HWND is wanted
// does not compile. The structs stay incomplete here: code that includes only this header can pass
// handles on but not look inside.
typedef struct HWND__* HWND;
typedef struct HMENU__* HMENU;
typedef struct HCURSOR__* HCURSOR;
typedef struct HICON__* HICON;
typedef struct HINSTANCE__* HINSTANCE;
typedef struct HACCEL__* HACCEL;
typedef HINSTANCE HMODULE;
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef intptr_t (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (*TIMERPROC)(HWND, UINT, uintptr_t, DWORD);
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef uintptr_t DWORD_PTR;

// The mask drops everything above bit 15, so the upper half of a 64-bit parameter does not leak
// into the result: 0x030003E9 gives 0x03E9, which is 1001.
constexpr WORD LOWORD_W(WPARAM v) {
    return static_cast<WORD>(v & 0xFFFF);
}
// Reads bits 16 to 31 only. For a WM_COMMAND with wParam 0x030003E9 it gives 0x0300, so the
// message is EN_CHANGE from control 1001.
constexpr WORD HIWORD_W(WPARAM v) {
    return static_cast<WORD>((v >> 16) & 0xFFFF);
}
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) {
    return static_cast<WPARAM>(MAKELONG(lo, hi));
}
// The step through int32_t extends the sign of the high word over a 64-bit LPARAM, as a 32-bit
// value would behave. With lo 0 and hi 0xFFFF the result is -65536, not 4294901760, and
// GET_Y_LPARAM still reads -1 from it.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) {
    return static_cast<LPARAM>(static_cast<int32_t>(MAKELONG(lo, hi)));
}
// The cast to int16_t keeps the sign, which a plain low word would lose: a mouse ten pixels left
// of the client area arrives as 0xFFF6 and must read as -10, not 65526.
constexpr int GET_X_LPARAM(LPARAM lp) {
    return static_cast<int16_t>(lp & 0xFFFF);
}
// Signed for the same reason as the horizontal part. Shifting first and masking afterwards removes
// the sign bits that MAKELPARAM may have spread above bit 31.
constexpr int GET_Y_LPARAM(LPARAM lp) {
    return static_cast<int16_t>((lp >> 16) & 0xFFFF);
}

// These are marker values, not windows, and must be compared before a handle is followed or looked
// up. HWND_TOP equals the null handle, so a null "insert after" in SetWindowPos means the front of
// the order, not "leave it alone".
#define HWND_BROADCAST (reinterpret_cast<HWND>(0xFFFF))
#define HWND_TOP (reinterpret_cast<HWND>(0))
#define HWND_BOTTOM (reinterpret_cast<HWND>(1))
#define HWND_TOPMOST (reinterpret_cast<HWND>(-1))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(-2))

// ---- messages ---------------------------------------------------------------
enum : UINT {
    WM_NULL = 0x0000,
    WM_CREATE = 0x0001,
    WM_DESTROY = 0x0002,
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_ACTIVATE = 0x0006,
    WM_SETFOCUS = 0x0007,
    WM_KILLFOCUS = 0x0008,
    WM_ENABLE = 0x000A,
    WM_SETREDRAW = 0x000B,
    WM_SETTEXT = 0x000C,
    WM_GETTEXT = 0x000D,
    WM_GETTEXTLENGTH = 0x000E,
    WM_PAINT = 0x000F,
    WM_CLOSE = 0x0010,
    // Belongs to no window: PostQuitMessage queues it with a null handle and the exit code in
    // wParam, and GetMessage answers FALSE when it takes it out.
    WM_QUIT = 0x0012,
    WM_ERASEBKGND = 0x0014,
    WM_SHOWWINDOW = 0x0018,
    WM_SYSCOLORCHANGE = 0x0015,
    WM_SETCURSOR = 0x0020,
    WM_MOUSEACTIVATE = 0x0021,
    WM_GETMINMAXINFO = 0x0024,
    WM_DRAWITEM = 0x002B,
    WM_MEASUREITEM = 0x002C,
    WM_DELETEITEM = 0x002D,
    WM_SETFONT = 0x0030,
    WM_GETFONT = 0x0031,
    WM_WINDOWPOSCHANGING = 0x0046,
    WM_WINDOWPOSCHANGED = 0x0047,
    WM_NOTIFY = 0x004E,
    WM_HELP = 0x0053,
    WM_CONTEXTMENU = 0x007B,
    WM_STYLECHANGED = 0x007D,
    WM_SETICON = 0x0080,
    WM_NCCREATE = 0x0081,
    WM_NCDESTROY = 0x0082,
    WM_GETDLGCODE = 0x0087,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_IME_CHAR = 0x0286,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    WM_SYSCOMMAND = 0x0112,
    // wParam is the timer's id. A non-zero lParam is the timer's TIMERPROC, which DispatchMessage
    // then calls instead of the window procedure.
    WM_TIMER = 0x0113,
    WM_HSCROLL = 0x0114,
    WM_VSCROLL = 0x0115,
    WM_INITMENU = 0x0116,
    WM_INITMENUPOPUP = 0x0117,
    WM_MENUSELECT = 0x011F,
    WM_ENTERIDLE = 0x0121,
    WM_CTLCOLORMSGBOX = 0x0132,
    WM_CTLCOLOREDIT = 0x0133,
    WM_CTLCOLORLISTBOX = 0x0134,
    WM_CTLCOLORBTN = 0x0135,
    WM_CTLCOLORDLG = 0x0136,
    WM_CTLCOLORSCROLLBAR = 0x0137,
    WM_CTLCOLORSTATIC = 0x0138,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MBUTTONDBLCLK = 0x0209,
    WM_MOUSEWHEEL = 0x020A,
    WM_PARENTNOTIFY = 0x0210,
    WM_ENTERMENULOOP = 0x0211,
    WM_EXITMENULOOP = 0x0212,
    WM_CAPTURECHANGED = 0x0215,
    WM_DROPFILES = 0x0233,
    WM_CUT = 0x0300,
    WM_COPY = 0x0301,
    WM_PASTE = 0x0302,
    WM_CLEAR = 0x0303,
    WM_UNDO = 0x0304,
    // The start of the private range. Dialogs, up-downs, progress bars and property sheets below
    // all count from here, so their messages have equal numbers and are told apart only by the
    // receiving window.
    WM_USER = 0x0400,
    WM_APP = 0x8000,
};

// Messages private to the class library.
enum : UINT {
    // These lie between 0x0361 and 0x036A, under WM_USER, so a control message of the form WM_USER
    // + n cannot have the same number as one of them.
    WM_SETMESSAGESTRING = 0x0362,
    WM_IDLEUPDATECMDUI = 0x0363,
    WM_INITIALUPDATE = 0x0364,
    WM_COMMANDHELP = 0x0365,
    WM_HELPHITTEST = 0x0366,
    WM_RECALCPARENT = 0x0368,
    WM_SIZEPARENT = 0x0361,
    WM_KICKIDLE = 0x036A,
};

// Dialog messages and codes.
enum : UINT {
    DM_GETDEFID = WM_USER + 0,
    DM_SETDEFID = WM_USER + 1,
    DM_REPOSITION = WM_USER + 2,
    DC_HASDEFID = 0x534B,
    DLGC_WANTARROWS = 0x0001,
    DLGC_WANTTAB = 0x0002,
    DLGC_WANTALLKEYS = 0x0004,
    // The same bit as DLGC_WANTALLKEYS, so an answer with 4 set cannot tell which of the two was
    // meant.
    DLGC_WANTMESSAGE = 0x0004,
    DLGC_HASSETSEL = 0x0008,
    DLGC_DEFPUSHBUTTON = 0x0010,
    DLGC_UNDEFPUSHBUTTON = 0x0020,
    DLGC_RADIOBUTTON = 0x0040,
    DLGC_WANTCHARS = 0x0080,
    DLGC_STATIC = 0x0100,
    DLGC_BUTTON = 0x2000,
};

// Buttons.
enum : UINT {
    BM_GETCHECK = 0x00F0,
    BM_SETCHECK = 0x00F1,
    BM_GETSTATE = 0x00F2,
    BM_SETSTATE = 0x00F3,
    BM_SETSTYLE = 0x00F4,
    BM_CLICK = 0x00F5,
    BM_GETIMAGE = 0x00F6,
    BM_SETIMAGE = 0x00F7,
    // The check state is a number from 0 to 2 in the two low bits, while BST_PUSHED and BST_FOCUS
    // are flags added to it. A checked button with the focus gives 1 + 8 = 9, so mask with 3
    // before comparing the state.
    BST_UNCHECKED = 0,
    BST_CHECKED = 1,
    BST_INDETERMINATE = 2,
    BST_PUSHED = 4,
    BST_FOCUS = 8,
    // Notification codes travel in the high word of WM_COMMAND's wParam, with the control's id in
    // the low word. BN_CLICKED is 0, so a wParam that holds nothing but an id also reads as a
    // click.
    BN_CLICKED = 0,
    BN_PAINT = 1,
    BN_DOUBLECLICKED = 5,
    BN_SETFOCUS = 6,
    BN_KILLFOCUS = 7,
    IMAGE_BITMAP = 0,
    IMAGE_ICON = 1,
    IMAGE_CURSOR = 2,
};

// Edits.
enum : UINT {
    EM_GETSEL = 0x00B0,
    EM_SETSEL = 0x00B1,
    EM_GETMODIFY = 0x00B8,
    EM_SETMODIFY = 0x00B9,
    EM_GETLINECOUNT = 0x00BA,
    EM_REPLACESEL = 0x00C2,
    EM_LIMITTEXT = 0x00C5,
    EM_CANUNDO = 0x00C6,
    EM_UNDO = 0x00C7,
    EM_SETREADONLY = 0x00CF,
    EM_GETLIMITTEXT = 0x00D5,
    EN_SETFOCUS = 0x0100,
    EN_KILLFOCUS = 0x0200,
    EN_CHANGE = 0x0300,
    EN_UPDATE = 0x0400,
    EN_ERRSPACE = 0x0500,
    EN_MAXTEXT = 0x0501,
};

// Statics.
enum : UINT {
    STM_SETICON = 0x0170,
    STM_GETICON = 0x0171,
    STM_SETIMAGE = 0x0172,
    STM_GETIMAGE = 0x0173,
    STN_CLICKED = 0,
    STN_DBLCLK = 1,
};

// Combo boxes.
enum : UINT {
    CB_GETEDITSEL = 0x0140,
    CB_LIMITTEXT = 0x0141,
    CB_SETEDITSEL = 0x0142,
    CB_ADDSTRING = 0x0143,
    CB_DELETESTRING = 0x0144,
    CB_GETCOUNT = 0x0146,
    CB_GETCURSEL = 0x0147,
    CB_GETLBTEXT = 0x0148,
    CB_GETLBTEXTLEN = 0x0149,
    CB_INSERTSTRING = 0x014A,
    CB_RESETCONTENT = 0x014B,
    CB_FINDSTRING = 0x014C,
    CB_SELECTSTRING = 0x014D,
    CB_SETCURSEL = 0x014E,
    CB_SHOWDROPDOWN = 0x014F,
    CB_GETITEMDATA = 0x0150,
    CB_SETITEMDATA = 0x0151,
    CB_GETDROPPEDCONTROLRECT = 0x0152,
    CB_SETITEMHEIGHT = 0x0153,
    CB_GETITEMHEIGHT = 0x0154,
    CB_GETDROPPEDSTATE = 0x0157,
    CB_FINDSTRINGEXACT = 0x0158,
    // The cast makes -1 an unsigned 0xFFFFFFFF. An LRESULT of -1 in 64 bits is not equal to that
    // until it is narrowed, so cast the answer to int or UINT before comparing.
    CB_ERR = static_cast<UINT>(-1),
    CBN_ERRSPACE = static_cast<UINT>(-1),
    // Combo and list box codes overlap without agreeing: 3 is CBN_SETFOCUS here but LBN_SELCANCEL
    // for a list box. A handler has to know which kind of control sent the command.
    CBN_SELCHANGE = 1,
    CBN_DBLCLK = 2,
    CBN_SETFOCUS = 3,
    CBN_KILLFOCUS = 4,
    CBN_EDITCHANGE = 5,
    CBN_EDITUPDATE = 6,
    CBN_DROPDOWN = 7,
    CBN_CLOSEUP = 8,
    CBN_SELENDOK = 9,
    CBN_SELENDCANCEL = 10,
};

// List boxes.
enum : UINT {
    LB_ADDSTRING = 0x0180,
    LB_INSERTSTRING = 0x0181,
    LB_DELETESTRING = 0x0182,
    LB_RESETCONTENT = 0x0184,
    LB_SETSEL = 0x0185,
    LB_SETCURSEL = 0x0186,
    LB_GETSEL = 0x0187,
    LB_GETCURSEL = 0x0188,
    LB_GETTEXT = 0x0189,
    LB_GETTEXTLEN = 0x018A,
    LB_GETCOUNT = 0x018B,
    LB_SELECTSTRING = 0x018C,
    LB_GETTOPINDEX = 0x018E,
    LB_FINDSTRING = 0x018F,
    LB_GETSELCOUNT = 0x0190,
    LB_SETTOPINDEX = 0x0197,
    LB_GETITEMRECT = 0x0198,
    LB_GETITEMDATA = 0x0199,
    LB_SETITEMDATA = 0x019A,
    LB_SETITEMHEIGHT = 0x01A0,
    LB_GETITEMHEIGHT = 0x01A1,
    LB_FINDSTRINGEXACT = 0x01A2,
    LB_ERR = static_cast<UINT>(-1),
    LBN_SELCHANGE = 1,
    LBN_DBLCLK = 2,
    LBN_SELCANCEL = 3,
    LBN_SETFOCUS = 4,
    LBN_KILLFOCUS = 5,
};

// Scroll codes.
enum : UINT {
    // These first four name a bar, the later ones an action, and the values repeat: 2 is SB_CTL as
    // a bar and SB_PAGEUP as an action. SB_HORZ and SB_VERT also serve as indexes into a window's
    // scroll records, so they must stay 0 and 1.
    SB_HORZ = 0,
    SB_VERT = 1,
    SB_CTL = 2,
    SB_BOTH = 3,
    SB_LINEUP = 0,
    SB_LINELEFT = 0,
    SB_LINEDOWN = 1,
    SB_LINERIGHT = 1,
    SB_PAGEUP = 2,
    SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3,
    SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};

// Common-control notifications and the up-down, tab and progress controls.
enum : UINT {
    // WM_USER + 101 is also PSM_SETCURSEL, and PBM_SETRANGE, WM_USER + 1, is also DM_SETDEFID.
    // Sending one of these to the wrong kind of window is therefore not ignored but taken for
    // another request.
    UDM_SETRANGE = WM_USER + 101,
    UDM_GETRANGE = WM_USER + 102,
    UDM_SETPOS = WM_USER + 103,
    UDM_GETPOS = WM_USER + 104,
    UDM_SETBUDDY = WM_USER + 105,
    UDM_GETBUDDY = WM_USER + 106,
    UDM_SETACCEL = WM_USER + 107,
    UDM_GETACCEL = WM_USER + 108,
    UDM_SETRANGE32 = WM_USER + 111,
    UDM_GETRANGE32 = WM_USER + 112,
    UDM_SETPOS32 = WM_USER + 113,
    UDM_GETPOS32 = WM_USER + 114,
    PBM_SETRANGE = WM_USER + 1,
    PBM_SETPOS = WM_USER + 2,
    PBM_DELTAPOS = WM_USER + 3,
    PBM_SETSTEP = WM_USER + 4,
    PBM_STEPIT = WM_USER + 5,
    PBM_SETRANGE32 = WM_USER + 6,
    PBM_GETRANGE = WM_USER + 7,
    PBM_GETPOS = WM_USER + 8,
    TCM_FIRST = 0x1300,
    TCM_GETITEMCOUNT = TCM_FIRST + 4,
    TCM_GETITEM = TCM_FIRST + 5,
    TCM_SETITEM = TCM_FIRST + 6,
    TCM_INSERTITEM = TCM_FIRST + 7,
    TCM_DELETEITEM = TCM_FIRST + 8,
    TCM_DELETEALLITEMS = TCM_FIRST + 9,
    TCM_GETITEMRECT = TCM_FIRST + 10,
    TCM_GETCURSEL = TCM_FIRST + 11,
    TCM_SETCURSEL = TCM_FIRST + 12,
    TCM_ADJUSTRECT = TCM_FIRST + 40,
    TCM_GETROWCOUNT = TCM_FIRST + 44,
    TCIF_TEXT = 0x0001,
    TCIF_IMAGE = 0x0002,
    TCIF_PARAM = 0x0008,
    TCS_RAGGEDRIGHT = 0x0800,
};

// WM_NOTIFY codes (negative numbers, carried as UINT).
enum : UINT {
    // As a UINT, -2 becomes 0xFFFFFFFE, the form in which NMHDR::code holds it. Compare with these
    // names; comparing the code with a 64-bit -2 would fail.
    NM_CLICK = static_cast<UINT>(-2),
    NM_DBLCLK = static_cast<UINT>(-3),
    NM_RETURN = static_cast<UINT>(-4),
    NM_RCLICK = static_cast<UINT>(-5),
    NM_SETFOCUS = static_cast<UINT>(-7),
    NM_KILLFOCUS = static_cast<UINT>(-8),
    UDN_DELTAPOS = static_cast<UINT>(-722),
    TCN_SELCHANGE = static_cast<UINT>(-551),
    TCN_SELCHANGING = static_cast<UINT>(-552),
    PSN_SETACTIVE = static_cast<UINT>(-200),
    PSN_KILLACTIVE = static_cast<UINT>(-201),
    PSN_APPLY = static_cast<UINT>(-202),
    PSN_RESET = static_cast<UINT>(-203),
    PSN_HELP = static_cast<UINT>(-205),
    PSN_WIZBACK = static_cast<UINT>(-206),
    PSN_WIZNEXT = static_cast<UINT>(-207),
    PSN_WIZFINISH = static_cast<UINT>(-208),
    PSN_QUERYCANCEL = static_cast<UINT>(-209),
};

// Property-sheet messages and answers.
enum : UINT {
    PSM_SETCURSEL = WM_USER + 101,
    PSM_REMOVEPAGE = WM_USER + 102,
    PSM_ADDPAGE = WM_USER + 103,
    PSM_CHANGED = WM_USER + 104,
    PSM_RESTARTWINDOWS = WM_USER + 105,
    PSM_REBOOTSYSTEM = WM_USER + 106,
    PSM_CANCELTOCLOSE = WM_USER + 107,
    PSM_QUERYSIBLINGS = WM_USER + 108,
    PSM_UNCHANGED = WM_USER + 109,
    PSM_APPLY = WM_USER + 110,
    PSM_SETTITLE = WM_USER + 111,
    PSM_SETWIZBUTTONS = WM_USER + 112,
    PSM_PRESSBUTTON = WM_USER + 113,
    PSM_GETTABCONTROL = WM_USER + 116,
    PSM_GETCURRENTPAGEHWND = WM_USER + 118,
    PSBTN_BACK = 0,
    PSBTN_NEXT = 1,
    PSBTN_FINISH = 2,
    PSBTN_OK = 3,
    PSBTN_APPLYNOW = 4,
    PSBTN_CANCEL = 5,
    PSBTN_HELP = 6,
    PSNRET_NOERROR = 0,
    PSNRET_INVALID = 1,
    PSNRET_INVALID_NOCHANGEPAGE = 2,
    ID_APPLY_NOW = 0x3021,
};

// System commands, show commands, window positions.
enum : UINT {
    SC_CLOSE = 0xF060,
    SC_KEYMENU = 0xF100,
    SC_CONTEXTHELP = 0xF180,
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_SHOWNA = 8,
    SW_RESTORE = 9,
    // The same value as SW_SHOWMAXIMIZED, so a switch can have a case for only one of the two
    // names.
    SW_MAXIMIZE = 3,
    // The NO flags say what to leave alone, so SetWindowPos with flags of 0 moves, resizes,
    // reorders and redraws all at once.
    SWP_NOSIZE = 0x0001,
    SWP_NOMOVE = 0x0002,
    SWP_NOZORDER = 0x0004,
    SWP_NOREDRAW = 0x0008,
    SWP_NOACTIVATE = 0x0010,
    SWP_FRAMECHANGED = 0x0020,
    SWP_SHOWWINDOW = 0x0040,
    SWP_HIDEWINDOW = 0x0080,
    SWP_NOOWNERZORDER = 0x0200,
    SIZE_RESTORED = 0,
    SIZE_MINIMIZED = 1,
    SIZE_MAXIMIZED = 2,
    RDW_INVALIDATE = 0x0001,
    RDW_INTERNALPAINT = 0x0002,
    RDW_ERASE = 0x0004,
    RDW_VALIDATE = 0x0008,
    RDW_NOERASE = 0x0020,
    RDW_ALLCHILDREN = 0x0080,
    RDW_UPDATENOW = 0x0100,
    RDW_ERASENOW = 0x0200,
    GW_HWNDFIRST = 0,
    GW_HWNDLAST = 1,
    GW_HWNDNEXT = 2,
    GW_HWNDPREV = 3,
    GW_OWNER = 4,
    GW_CHILD = 5,
    PM_NOREMOVE = 0,
    PM_REMOVE = 1,
    MK_LBUTTON = 0x0001,
    MK_RBUTTON = 0x0002,
    MK_SHIFT = 0x0004,
    MK_CONTROL = 0x0008,
    MK_MBUTTON = 0x0010,
};

// Window-long indexes.
enum : int {
    // Window-wide indexes are negative and the dialog ones below start at 0, so GetWindowLongPtr
    // can try the first group for any window and the second only for a dialog.
    GWLP_WNDPROC = -4,
    GWLP_HINSTANCE = -6,
    GWLP_HWNDPARENT = -8,
    GWLP_ID = -12,
    GWL_STYLE = -16,
    GWL_EXSTYLE = -20,
    GWLP_USERDATA = -21,
    // The dialog slots are 0, 8 and 16, steps of one 64-bit pointer. Code that uses the 32-bit
    // offsets 4 and 8 would miss the procedure or take it for the user value.
    DWLP_MSGRESULT = 0,
    DWLP_DLGPROC = 8,
    DWLP_USER = 16,
};

// Help.
enum : UINT {
    HELPINFO_WINDOW = 0x0001,
    HELPINFO_MENUITEM = 0x0002,
    HELP_CONTEXT = 0x0001,
    HELP_QUIT = 0x0002,
    HELP_INDEX = 0x0003,
    HELP_FINDER = 0x000B,
    HELP_PARTIALKEY = 0x0105,
    HELP_CONTEXTPOPUP = 0x0008,
    HH_DISPLAY_TOPIC = 0x0000,
    HH_DISPLAY_TEXT_POPUP = 0x000E,
    HH_HELP_CONTEXT = 0x000F,
};

// System colours.
enum : int {
    COLOR_WINDOW = 5,
    COLOR_WINDOWTEXT = 8,
    COLOR_APPWORKSPACE = 12,
    COLOR_HIGHLIGHT = 13,
    COLOR_HIGHLIGHTTEXT = 14,
    COLOR_BTNFACE = 15,
    COLOR_BTNSHADOW = 16,
    COLOR_GRAYTEXT = 17,
    COLOR_BTNTEXT = 18,
    COLOR_BTNHIGHLIGHT = 20,
    COLOR_3DDKSHADOW = 21,
    COLOR_3DLIGHT = 22,
    COLOR_INFOTEXT = 23,
    COLOR_INFOBK = 24,
};

// Key state and virtual keys beyond the resource list.
enum : UINT {
    VK_LBUTTON = 0x01,
    VK_RBUTTON = 0x02,
    VK_MBUTTON = 0x04,
    VK_CAPITAL = 0x14,
    VK_APPS = 0x5D,
    VK_SEPARATOR = 0x6C,
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    VK_LSHIFT = 0xA0,
    VK_RSHIFT = 0xA1,
    VK_LCONTROL = 0xA2,
    VK_RCONTROL = 0xA3,
    VK_LMENU = 0xA4,
    VK_RMENU = 0xA5,
    VK_OEM_1 = 0xBA,
    VK_OEM_PLUS = 0xBB,
    VK_OEM_COMMA = 0xBC,
    VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF,
    VK_OEM_3 = 0xC0,
    VK_OEM_4 = 0xDB,
    VK_OEM_5 = 0xDC,
    VK_OEM_6 = 0xDD,
    VK_OEM_7 = 0xDE,
    VK_OEM_102 = 0xE2,
    VK_SNAPSHOT = 0x2C,
    VK_HELP = 0x2F,
};

// Message beep types.
enum : UINT {
    MB_BEEP_SIMPLE = 0xFFFFFFFF,
};

// The common head of a WM_NOTIFY record. Records that carry more have it as their first member, so
// the address in lParam can be read as an NMHDR first and cast to the larger type once code is
// known.
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

// One step of an up-down control's acceleration: after nSec seconds of
// holding an arrow, steps of nInc.
struct UDACCEL {
    UINT nSec;
    UINT nInc;
};

struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};

struct HELPINFO {
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
};

struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam;
};

// mask holds the TCIF bits that say which fields count. cchTextMax gives the room behind pszText
// when text is being fetched.
struct TCITEM {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    char* pszText; // UTF-8
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};

// Code in the window layer fills this by position, as in MSG{h, message, wParam, lParam, time,
// {}}, so the order of the fields cannot change without changing those places.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};

// The height comes before the width and y before x. CreateWindowEx fills the record by position in
// that order, and handlers of WM_NCCREATE and WM_CREATE get its address in lParam.
struct CREATESTRUCT {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    const char* lpszName;
    const char* lpszClass;
    DWORD dwExStyle;
};

struct WINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
};

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};

struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};

// Three families share this list: the control's type is one ODT value, while ODA and ODS values
// are bits. A greyed, selected item has the state 0x0001 + 0x0002 = 0x0003, so test the bits
// instead of comparing.
enum : UINT {
    ODT_MENU = 1,
    ODT_LISTBOX = 2,
    ODT_COMBOBOX = 3,
    ODT_BUTTON = 4,
    ODT_STATIC = 5,
    ODA_DRAWENTIRE = 1,
    ODA_SELECT = 2,
    ODA_FOCUS = 4,
    ODS_SELECTED = 0x0001,
    ODS_GRAYED = 0x0002,
    ODS_DISABLED = 0x0004,
    ODS_CHECKED = 0x0008,
    ODS_FOCUS = 0x0010,
    ODS_COMBOBOXEDIT = 0x1000,
};

// BeginPaint fills this and EndPaint uses its hdc to find the device context to give up, so the
// same record has to go to both.
struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
};

// Answers to WM_MOUSEACTIVATE.
enum : int {
    MA_ACTIVATE = 1,
    MA_ACTIVATEANDEAT = 2,
    MA_NOACTIVATE = 3,
    MA_NOACTIVATEANDEAT = 4,
};
