#pragma once
// Message boxes by text or by string-table id.
#include "platform/core/WinTypes.h"
#include "platform/ui/ResourceStyles.h"

#include <string>

// Buttons
inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_TYPEMASK = 0x0000000F;
// Icons
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0x000000F0;
// Default button
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_DEFMASK = 0x00000F00;
// Modality and placement (accepted; every box is modal to the application)
inline constexpr UINT MB_APPLMODAL = 0x00000000;
inline constexpr UINT MB_SYSTEMMODAL = 0x00001000;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_SETFOREGROUND = 0x00010000;
inline constexpr UINT MB_TOPMOST = 0x00040000;

// Shows the text; returns the id of the pressed button (IDOK, IDYES, ...),
// or 0 when no box could be shown.
int AfxMessageBox(const std::string& text, UINT type = MB_OK, UINT helpId = 0);

// The same with a caption of its own instead of the program's name.
int MessageBoxWithCaption(const std::string& text, const std::string& caption, UINT type = MB_OK);

// Shows the string with that id from the registered resources. A help id of
// (UINT)-1 means the string id itself, as the class library does.
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));

// A box about one file: the string with the file's path in place of its
// "%1", else on a line of its own below it, then the reason (the system's
// or the program's words for what is wrong with the file) when there is
// one. The request names the file, so that a second box about the same
// file can be told from news.
std::string FileMessageText(UINT stringId, const std::string& path, const std::string& reason = {});
int FileMessageBox(UINT stringId, const std::string& path, UINT type,
                   const std::string& reason = {});

// The reasons the program gives for a file it could not read.
inline constexpr UINT IDP_FILE_CUT_SHORT = 3974; // the file ends before its contents do
inline constexpr UINT IDP_FILE_DAMAGED = 3975;   // it holds what no writer of ours writes

// What a failed read or write says of the file: the system's reason for a
// file error, the program's for a file or archive that ends early or holds
// what no writer of ours writes; empty for a failure already told (a user
// exception) or one without a reason of its own.
class CException;
std::string DescribeLoadFailure(const CException* e);

// The buttons a message box of that type offers, in order, as IDOK, IDYES, ...
// (at most three; unused places are 0), and the one pressed by Enter.
struct MessageBoxButtons {
    int ids[3];
    int count;
    int defaultId;
    int escapeId; // the answer to Escape or closing the box; 0 when it cannot be dismissed
};
MessageBoxButtons GetMessageBoxButtons(UINT type);
