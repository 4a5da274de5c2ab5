/*
 * Expands two X-macro lists twice each: first into typed constants for C++ code, then into one
 * table of names and values that a lookup scans for symbols written in scripts. An entry carries
 * only a name and a number, and the macro handed to the list decides what becomes of the pair. The
 * constants come first and make a repeated name a compile error, which lets the lookup stop at its
 * first match. Everything is fixed at compile time, so there is no setup call to make before a
 * lookup.
 */
#pragma once
// Window, control, menu and accelerator flags with the values the resource
// templates carry. One list feeds both the program (as constants) and the
// resource compiler (as names it accepts in scripts), so the two never drift.
#include <cstdint>
#include <string_view>

// Each entry line ends in a backslash except the last, so an entry added after VK_F12 needs a
// backslash put on the VK_F12 line. Group headings are block comments because a // comment would
// run on through the joined lines and swallow the rest of the list. Values are single bits,
// combinations or numbered kinds. WS_CAPTION is WS_BORDER | WS_DLGFRAME (0x00800000 + 0x00400000),
// and LBS_STANDARD joins LBS_NOTIFY | LBS_SORT (0x3) with WS_BORDER | WS_VSCROLL (0x00A00000).
// Numbered kinds must not be ORed together: BS_CHECKBOX | BS_RADIOBUTTON is 2 | 4 = 6, which is
// BS_AUTO3STATE.
#define LUMORA_RESOURCE_FLAGS(X)                                                                   \
    /* window styles */                                                                            \
    X(WS_OVERLAPPED, 0x00000000u)                                                                  \
    X(WS_POPUP, 0x80000000u)                                                                       \
    X(WS_CHILD, 0x40000000u)                                                                       \
    X(WS_MINIMIZE, 0x20000000u)                                                                    \
    X(WS_VISIBLE, 0x10000000u)                                                                     \
    X(WS_DISABLED, 0x08000000u)                                                                    \
    X(WS_CLIPSIBLINGS, 0x04000000u)                                                                \
    X(WS_CLIPCHILDREN, 0x02000000u)                                                                \
    X(WS_MAXIMIZE, 0x01000000u)                                                                    \
    X(WS_CAPTION, 0x00C00000u)                                                                     \
    X(WS_BORDER, 0x00800000u)                                                                      \
    X(WS_DLGFRAME, 0x00400000u)                                                                    \
    X(WS_VSCROLL, 0x00200000u)                                                                     \
    X(WS_HSCROLL, 0x00100000u)                                                                     \
    X(WS_SYSMENU, 0x00080000u)                                                                     \
    X(WS_THICKFRAME, 0x00040000u)                                                                  \
    X(WS_GROUP, 0x00020000u)                                                                       \
    X(WS_TABSTOP, 0x00010000u)                                                                     \
    X(WS_MINIMIZEBOX, 0x00020000u)                                                                 \
    X(WS_MAXIMIZEBOX, 0x00010000u)                                                                 \
    X(WS_OVERLAPPEDWINDOW, 0x00CF0000u)                                                            \
    X(WS_EX_DLGMODALFRAME, 0x00000001u)                                                            \
    X(WS_EX_NOPARENTNOTIFY, 0x00000004u)                                                           \
    X(WS_EX_TOPMOST, 0x00000008u)                                                                  \
    X(WS_EX_ACCEPTFILES, 0x00000010u)                                                              \
    X(WS_EX_TRANSPARENT, 0x00000020u)                                                              \
    X(WS_EX_TOOLWINDOW, 0x00000080u)                                                               \
    X(WS_EX_WINDOWEDGE, 0x00000100u)                                                               \
    X(WS_EX_CLIENTEDGE, 0x00000200u)                                                               \
    X(WS_EX_CONTEXTHELP, 0x00000400u)                                                              \
    X(WS_EX_RIGHT, 0x00001000u)                                                                    \
    X(WS_EX_CONTROLPARENT, 0x00010000u)                                                            \
    X(WS_EX_STATICEDGE, 0x00020000u)                                                               \
    X(WS_EX_APPWINDOW, 0x00040000u)                                                                \
    /* dialog styles */                                                                            \
    X(DS_ABSALIGN, 0x0001u)                                                                        \
    X(DS_SYSMODAL, 0x0002u)                                                                        \
    X(DS_3DLOOK, 0x0004u)                                                                          \
    X(DS_FIXEDSYS, 0x0008u)                                                                        \
    X(DS_NOFAILCREATE, 0x0010u)                                                                    \
    X(DS_LOCALEDIT, 0x0020u)                                                                       \
    X(DS_SETFONT, 0x0040u)                                                                         \
    X(DS_MODALFRAME, 0x0080u)                                                                      \
    X(DS_NOIDLEMSG, 0x0100u)                                                                       \
    X(DS_SETFOREGROUND, 0x0200u)                                                                   \
    X(DS_CONTROL, 0x0400u)                                                                         \
    X(DS_CENTER, 0x0800u)                                                                          \
    X(DS_CENTERMOUSE, 0x1000u)                                                                     \
    X(DS_CONTEXTHELP, 0x2000u)                                                                     \
    X(DS_SHELLFONT, 0x0048u)                                                                       \
    /* buttons */                                                                                  \
    X(BS_PUSHBUTTON, 0x0000u)                                                                      \
    X(BS_DEFPUSHBUTTON, 0x0001u)                                                                   \
    X(BS_CHECKBOX, 0x0002u)                                                                        \
    X(BS_AUTOCHECKBOX, 0x0003u)                                                                    \
    X(BS_RADIOBUTTON, 0x0004u)                                                                     \
    X(BS_3STATE, 0x0005u)                                                                          \
    X(BS_AUTO3STATE, 0x0006u)                                                                      \
    X(BS_GROUPBOX, 0x0007u)                                                                        \
    X(BS_USERBUTTON, 0x0008u)                                                                      \
    X(BS_AUTORADIOBUTTON, 0x0009u)                                                                 \
    X(BS_OWNERDRAW, 0x000Bu)                                                                       \
    X(BS_TYPEMASK, 0x000Fu)                                                                        \
    X(BS_LEFTTEXT, 0x0020u)                                                                        \
    X(BS_TEXT, 0x0000u)                                                                            \
    X(BS_ICON, 0x0040u)                                                                            \
    X(BS_BITMAP, 0x0080u)                                                                          \
    X(BS_LEFT, 0x0100u)                                                                            \
    X(BS_RIGHT, 0x0200u)                                                                           \
    X(BS_CENTER, 0x0300u)                                                                          \
    X(BS_TOP, 0x0400u)                                                                             \
    X(BS_BOTTOM, 0x0800u)                                                                          \
    X(BS_VCENTER, 0x0C00u)                                                                         \
    X(BS_PUSHLIKE, 0x1000u)                                                                        \
    X(BS_MULTILINE, 0x2000u)                                                                       \
    X(BS_NOTIFY, 0x4000u)                                                                          \
    X(BS_FLAT, 0x8000u)                                                                            \
    /* edits */                                                                                    \
    X(ES_LEFT, 0x0000u)                                                                            \
    X(ES_CENTER, 0x0001u)                                                                          \
    X(ES_RIGHT, 0x0002u)                                                                           \
    X(ES_MULTILINE, 0x0004u)                                                                       \
    X(ES_UPPERCASE, 0x0008u)                                                                       \
    X(ES_LOWERCASE, 0x0010u)                                                                       \
    X(ES_PASSWORD, 0x0020u)                                                                        \
    X(ES_AUTOVSCROLL, 0x0040u)                                                                     \
    X(ES_AUTOHSCROLL, 0x0080u)                                                                     \
    X(ES_NOHIDESEL, 0x0100u)                                                                       \
    X(ES_OEMCONVERT, 0x0400u)                                                                      \
    X(ES_READONLY, 0x0800u)                                                                        \
    X(ES_WANTRETURN, 0x1000u)                                                                      \
    X(ES_NUMBER, 0x2000u)                                                                          \
    /* statics */                                                                                  \
    X(SS_LEFT, 0x0000u)                                                                            \
    X(SS_CENTER, 0x0001u)                                                                          \
    X(SS_RIGHT, 0x0002u)                                                                           \
    X(SS_ICON, 0x0003u)                                                                            \
    X(SS_BLACKRECT, 0x0004u)                                                                       \
    X(SS_GRAYRECT, 0x0005u)                                                                        \
    X(SS_WHITERECT, 0x0006u)                                                                       \
    X(SS_BLACKFRAME, 0x0007u)                                                                      \
    X(SS_GRAYFRAME, 0x0008u)                                                                       \
    X(SS_WHITEFRAME, 0x0009u)                                                                      \
    X(SS_USERITEM, 0x000Au)                                                                        \
    X(SS_SIMPLE, 0x000Bu)                                                                          \
    X(SS_LEFTNOWORDWRAP, 0x000Cu)                                                                  \
    X(SS_OWNERDRAW, 0x000Du)                                                                       \
    X(SS_BITMAP, 0x000Eu)                                                                          \
    X(SS_ENHMETAFILE, 0x000Fu)                                                                     \
    X(SS_ETCHEDHORZ, 0x0010u)                                                                      \
    X(SS_ETCHEDVERT, 0x0011u)                                                                      \
    X(SS_ETCHEDFRAME, 0x0012u)                                                                     \
    X(SS_TYPEMASK, 0x001Fu)                                                                        \
    X(SS_NOPREFIX, 0x0080u)                                                                        \
    X(SS_NOTIFY, 0x0100u)                                                                          \
    X(SS_CENTERIMAGE, 0x0200u)                                                                     \
    X(SS_RIGHTJUST, 0x0400u)                                                                       \
    X(SS_REALSIZEIMAGE, 0x0800u)                                                                   \
    X(SS_SUNKEN, 0x1000u)                                                                          \
    /* combo boxes */                                                                              \
    X(CBS_SIMPLE, 0x0001u)                                                                         \
    X(CBS_DROPDOWN, 0x0002u)                                                                       \
    X(CBS_DROPDOWNLIST, 0x0003u)                                                                   \
    X(CBS_OWNERDRAWFIXED, 0x0010u)                                                                 \
    X(CBS_OWNERDRAWVARIABLE, 0x0020u)                                                              \
    X(CBS_AUTOHSCROLL, 0x0040u)                                                                    \
    X(CBS_OEMCONVERT, 0x0080u)                                                                     \
    X(CBS_SORT, 0x0100u)                                                                           \
    X(CBS_HASSTRINGS, 0x0200u)                                                                     \
    X(CBS_NOINTEGRALHEIGHT, 0x0400u)                                                               \
    X(CBS_DISABLENOSCROLL, 0x0800u)                                                                \
    X(CBS_UPPERCASE, 0x2000u)                                                                      \
    X(CBS_LOWERCASE, 0x4000u)                                                                      \
    /* list boxes */                                                                               \
    X(LBS_NOTIFY, 0x0001u)                                                                         \
    X(LBS_SORT, 0x0002u)                                                                           \
    X(LBS_NOREDRAW, 0x0004u)                                                                       \
    X(LBS_MULTIPLESEL, 0x0008u)                                                                    \
    X(LBS_OWNERDRAWFIXED, 0x0010u)                                                                 \
    X(LBS_OWNERDRAWVARIABLE, 0x0020u)                                                              \
    X(LBS_HASSTRINGS, 0x0040u)                                                                     \
    X(LBS_USETABSTOPS, 0x0080u)                                                                    \
    X(LBS_NOINTEGRALHEIGHT, 0x0100u)                                                               \
    X(LBS_MULTICOLUMN, 0x0200u)                                                                    \
    X(LBS_WANTKEYBOARDINPUT, 0x0400u)                                                              \
    X(LBS_EXTENDEDSEL, 0x0800u)                                                                    \
    X(LBS_DISABLENOSCROLL, 0x1000u)                                                                \
    X(LBS_NODATA, 0x2000u)                                                                         \
    X(LBS_NOSEL, 0x4000u)                                                                          \
    X(LBS_STANDARD, 0x00A00003u)                                                                   \
    /* scroll bars */                                                                              \
    X(SBS_HORZ, 0x0000u)                                                                           \
    X(SBS_VERT, 0x0001u)                                                                           \
    /* up-down controls */                                                                         \
    X(UDS_WRAP, 0x0001u)                                                                           \
    X(UDS_SETBUDDYINT, 0x0002u)                                                                    \
    X(UDS_ALIGNRIGHT, 0x0004u)                                                                     \
    X(UDS_ALIGNLEFT, 0x0008u)                                                                      \
    X(UDS_AUTOBUDDY, 0x0010u)                                                                      \
    X(UDS_ARROWKEYS, 0x0020u)                                                                      \
    X(UDS_HORZ, 0x0040u)                                                                           \
    X(UDS_NOTHOUSANDS, 0x0080u)                                                                    \
    /* progress bars */                                                                            \
    X(PBS_SMOOTH, 0x0001u)                                                                         \
    X(PBS_VERTICAL, 0x0004u)                                                                       \
    /* track bars */                                                                               \
    X(TBS_AUTOTICKS, 0x0001u)                                                                      \
    X(TBS_VERT, 0x0002u)                                                                           \
    X(TBS_HORZ, 0x0000u)                                                                           \
    X(TBS_NOTICKS, 0x0010u)                                                                        \
    X(TBS_BOTH, 0x0008u)                                                                           \
    /* list views */                                                                               \
    X(LVS_ICON, 0x0000u)                                                                           \
    X(LVS_REPORT, 0x0001u)                                                                         \
    X(LVS_SMALLICON, 0x0002u)                                                                      \
    X(LVS_LIST, 0x0003u)                                                                           \
    X(LVS_SINGLESEL, 0x0004u)                                                                      \
    X(LVS_SHOWSELALWAYS, 0x0008u)                                                                  \
    X(LVS_SORTASCENDING, 0x0010u)                                                                  \
    X(LVS_SORTDESCENDING, 0x0020u)                                                                 \
    X(LVS_SHAREIMAGELISTS, 0x0040u)                                                                \
    X(LVS_NOLABELWRAP, 0x0080u)                                                                    \
    X(LVS_AUTOARRANGE, 0x0100u)                                                                    \
    X(LVS_EDITLABELS, 0x0200u)                                                                     \
    X(LVS_OWNERDATA, 0x1000u)                                                                      \
    X(LVS_NOSCROLL, 0x2000u)                                                                       \
    X(LVS_OWNERDRAWFIXED, 0x0400u)                                                                 \
    X(LVS_NOCOLUMNHEADER, 0x4000u)                                                                 \
    X(LVS_NOSORTHEADER, 0x8000u)                                                                   \
    /* tree views */                                                                               \
    X(TVS_HASBUTTONS, 0x0001u)                                                                     \
    X(TVS_HASLINES, 0x0002u)                                                                       \
    X(TVS_LINESATROOT, 0x0004u)                                                                    \
    X(TVS_EDITLABELS, 0x0008u)                                                                     \
    X(TVS_DISABLEDRAGDROP, 0x0010u)                                                                \
    X(TVS_SHOWSELALWAYS, 0x0020u)                                                                  \
    /* tab controls */                                                                             \
    X(TCS_TABS, 0x0000u)                                                                           \
    X(TCS_MULTILINE, 0x0200u)                                                                      \
    X(TCS_FIXEDWIDTH, 0x0400u)                                                                     \
    /* menu item flags */                                                                          \
    X(MF_STRING, 0x0000u)                                                                          \
    X(MF_GRAYED, 0x0001u)                                                                          \
    X(MF_DISABLED, 0x0002u)                                                                        \
    X(MF_CHECKED, 0x0008u)                                                                         \
    X(MF_POPUP, 0x0010u)                                                                           \
    X(MF_MENUBARBREAK, 0x0020u)                                                                    \
    X(MF_MENUBREAK, 0x0040u)                                                                       \
    X(MF_SEPARATOR, 0x0800u)                                                                       \
    X(MF_HELP, 0x4000u)                                                                            \
    /* accelerator flags */                                                                        \
    X(FVIRTKEY, 0x01u)                                                                             \
    X(FNOINVERT, 0x02u)                                                                            \
    X(FSHIFT, 0x04u)                                                                               \
    X(FCONTROL, 0x08u)                                                                             \
    X(FALT, 0x10u)                                                                                 \
    /* virtual keys */                                                                             \
    X(VK_BACK, 0x08u)                                                                              \
    X(VK_TAB, 0x09u)                                                                               \
    X(VK_RETURN, 0x0Du)                                                                            \
    X(VK_SHIFT, 0x10u)                                                                             \
    X(VK_CONTROL, 0x11u)                                                                           \
    X(VK_MENU, 0x12u)                                                                              \
    X(VK_PAUSE, 0x13u)                                                                             \
    X(VK_ESCAPE, 0x1Bu)                                                                            \
    X(VK_SPACE, 0x20u)                                                                             \
    X(VK_PRIOR, 0x21u)                                                                             \
    X(VK_NEXT, 0x22u)                                                                              \
    X(VK_END, 0x23u)                                                                               \
    X(VK_HOME, 0x24u)                                                                              \
    X(VK_LEFT, 0x25u)                                                                              \
    X(VK_UP, 0x26u)                                                                                \
    X(VK_RIGHT, 0x27u)                                                                             \
    X(VK_DOWN, 0x28u)                                                                              \
    X(VK_INSERT, 0x2Du)                                                                            \
    X(VK_DELETE, 0x2Eu)                                                                            \
    X(VK_NUMPAD0, 0x60u)                                                                           \
    X(VK_NUMPAD1, 0x61u)                                                                           \
    X(VK_NUMPAD2, 0x62u)                                                                           \
    X(VK_NUMPAD3, 0x63u)                                                                           \
    X(VK_NUMPAD4, 0x64u)                                                                           \
    X(VK_NUMPAD5, 0x65u)                                                                           \
    X(VK_NUMPAD6, 0x66u)                                                                           \
    X(VK_NUMPAD7, 0x67u)                                                                           \
    X(VK_NUMPAD8, 0x68u)                                                                           \
    X(VK_NUMPAD9, 0x69u)                                                                           \
    X(VK_MULTIPLY, 0x6Au)                                                                          \
    X(VK_ADD, 0x6Bu)                                                                               \
    X(VK_SUBTRACT, 0x6Du)                                                                          \
    X(VK_DECIMAL, 0x6Eu)                                                                           \
    X(VK_DIVIDE, 0x6Fu)                                                                            \
    X(VK_F1, 0x70u)                                                                                \
    X(VK_F2, 0x71u)                                                                                \
    X(VK_F3, 0x72u)                                                                                \
    X(VK_F4, 0x73u)                                                                                \
    X(VK_F5, 0x74u)                                                                                \
    X(VK_F6, 0x75u)                                                                                \
    X(VK_F7, 0x76u)                                                                                \
    X(VK_F8, 0x77u)                                                                                \
    X(VK_F9, 0x78u)                                                                                \
    X(VK_F10, 0x79u)                                                                               \
    X(VK_F11, 0x7Au)                                                                               \
    X(VK_F12, 0x7Bu)

// The ids of the standard buttons; message boxes answer with them too.
#define LUMORA_RESOURCE_IDS(X)                                                                     \
    X(IDOK, 1)                                                                                     \
    X(IDCANCEL, 2)                                                                                 \
    X(IDABORT, 3)                                                                                  \
    X(IDRETRY, 4)                                                                                  \
    X(IDIGNORE, 5)                                                                                 \
    X(IDYES, 6)                                                                                    \
    X(IDNO, 7)                                                                                     \
    X(IDCLOSE, 8)                                                                                  \
    X(IDHELP, 9)                                                                                   \
    X(IDC_STATIC, -1)

// The semicolon lives here, so the list carries no separators and the expansion below needs none.
// inline lets all source files that include the header share one definition, and constexpr keeps
// the names usable in case labels and static_assert. uint32_t is needed for the top bit: WS_POPUP
// is 0x80000000 = 2147483648, one more than a 32-bit signed int can hold. Ids go through a
// separate macro that declares int because IDC_STATIC is negative; as a uint32_t constant it would
// read as 4294967295.
#define LUMORA_DECLARE_RESOURCE_FLAG(name, value) inline constexpr uint32_t name = value;
// The helper macro is passed by its bare name; without parentheses it stays unexpanded until the
// list body supplies them at X(...). The first argument becomes the declared identifier, so if a
// header included earlier defines WS_CHILD or another listed name as a macro, as windows.h does,
// the replacement text lands in the declaration and it no longer compiles. Repeating a name is a
// redefinition even when both values agree. Repeating a value under another name is fine: WS_GROUP
// and WS_MINIMIZEBOX are both 0x00020000, and WS_TABSTOP and WS_MAXIMIZEBOX are both 0x00010000.
LUMORA_RESOURCE_FLAGS(LUMORA_DECLARE_RESOURCE_FLAG)
#undef LUMORA_DECLARE_RESOURCE_FLAG
#define LUMORA_DECLARE_RESOURCE_ID(name, value) inline constexpr int name = value;
LUMORA_RESOURCE_IDS(LUMORA_DECLARE_RESOURCE_ID)
#undef LUMORA_DECLARE_RESOURCE_ID

struct ResourceFlagName {
    // In the table below this views the string literal that the # operator makes from the entry's
    // name, so it stays valid for the whole run and nothing is allocated or freed. The view's
    // length leaves out the terminating zero: for WS_CHILD it is 8, the same as the length of that
    // symbol cut out of a script, so the two can compare equal. A record built by hand must point
    // at characters that outlive it, since a view does not own them.
    std::string_view name;
    // Holds flags and ids alike as 32 raw bits, with no mark of the list or control family they
    // came from. IDC_STATIC, which is -1, is stored as 0xFFFFFFFF, so code that wants the id back
    // must convert it to a signed int. The number does not identify the name: 0x0008 is
    // BS_USERBUTTON, ES_UPPERCASE, MF_CHECKED, VK_BACK and IDCLOSE at once. The table therefore
    // works from name to value, and a search the other way would need to know which family is
    // meant.
    uint32_t value;
};

// #name takes the entry's spelling without expanding it, so the script name matches the C++
// identifier character for character. The cast is needed for IDC_STATIC: braces reject a narrowing
// conversion, and -1 does not fit a uint32_t, so the initializer would not compile without it. The
// conversion works modulo 2^32, giving 4294967296 - 1 = 4294967295, or 0xFFFFFFFF. For the flags
// it changes nothing, as their literals are already unsigned. The comma at the end belongs to the
// entry and is what lets entries follow one another in an initializer.
#define LUMORA_NAME_RESOURCE_FLAG(name, value)                                                     \
    ResourceFlagName{#name, static_cast<uint32_t>(value)},
// The two expansions stand side by side with nothing between them: the comma that VK_F12 brings
// separates it from IDOK, and the one left over after IDC_STATIC is allowed at the end of an
// initializer. The array takes its length from the entries, so there is no count to update when a
// list grows. Its order is that of the lists, grouped by family and not sorted by name, so a
// binary search would need a sorted copy first. Being constexpr, the table is ready before dynamic
// initialization, and a static object's constructor may already search it.
inline constexpr ResourceFlagName kResourceFlagNames[] = {LUMORA_RESOURCE_FLAGS(
    LUMORA_NAME_RESOURCE_FLAG) LUMORA_RESOURCE_IDS(LUMORA_NAME_RESOURCE_FLAG)};
#undef LUMORA_NAME_RESOURCE_FLAG

// The value of a flag by its name in a script; false when the name is unknown.
inline bool FindResourceFlag(std::string_view name, uint32_t& value) {
    // A linear scan that starts at WS_OVERLAPPED and ends at IDC_STATIC. WS_CHILD is found on the
    // third comparison, after WS_OVERLAPPED and WS_POPUP, while IDOK is reached only after the
    // whole flag list, and an unknown name costs a full pass. The cost grows with the lists, which
    // matters if lookups are ever made in a tight loop. The table is constant and the scan keeps
    // no state between calls, so threads may search at the same time as long as each passes its
    // own output variable.
    for (const auto& f : kResourceFlagNames) {
        // The comparison covers the whole string and is case-sensitive. WS_CHILD matches, but
        // ws_child, WS_CHILD with a trailing space and the expression WS_CHILD | WS_VISIBLE do
        // not, so a caller has to trim and split the script text and combine the values itself. A
        // shared prefix is not enough either: WS_MINIMIZE and WS_MINIMIZEBOX differ in length and
        // stay separate names. Numeric text such as 0x10 is not a name here, and an empty view
        // matches nothing because no entry has an empty name.
        if (f.name == name) {
            // This overwrites the output and does not OR into it. Looking up WS_CHILD and then
            // WS_VISIBLE with the same variable leaves 0x10000000, not the combined 0x50000000, so
            // a caller that builds up a style needs a second variable for the running total. The
            // bits are passed on as stored, which means IDC_STATIC arrives as 0xFFFFFFFF and not
            // as a negative number.
            value = f.value;
            // Success is reported apart from the value because zero is a real answer:
            // WS_OVERLAPPED, BS_PUSHBUTTON, SS_LEFT and MF_STRING are all found and all give 0. A
            // caller must test this result and not the value, or it would take those names for
            // unknown ones.
            return true;
        }
    }
    // Reached when the full pass found no match. The output has not been written at this point, so
    // it still holds what the caller put there: a variable set to 0x10 before the call reads 0x10
    // after it, and one left uninitialized must not be read. Nothing is logged or thrown, so the
    // caller decides whether the text is a number, a symbol of its own or an error. A name added
    // to either list above is found from the next build on, with no change to this function.
    return false;
}
