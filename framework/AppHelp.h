#pragma once
// The application's help: the help file path and the topic call that the
// application object answers. The platform shows the topics in its help
// window and records each call (RecordedHelpCalls).
#include "platform/ui/WinApi.h"

#include <functional>
#include <string>

std::string GetAppHelpFilePath();
void SetAppHelpFilePath(const std::string& path);
// The application's WinHelp: a topic id with HELP_CONTEXT; topic 0x20000 (a
// help id of 0) opens nothing.
void AppWinHelp(DWORD_PTR data, UINT command);
void SetAppWinHelpHandler(std::function<void(DWORD_PTR, UINT)> handler);

// The help button that the file dialogs and the picture catalogue share
// (control 1608): its picture, bitmap 400; and its click, the main window's
// help contents command sent at once, so that the help opens over the
// dialog that waits for the user (posted, it would wait with the dialog).
void SetHelpButtonPicture(HWND dialog, int buttonId);
void OnHelpButtonClicked();

// The context-help rule of the program's dialogs, pages and panes: nothing
// for a static label; the text popup of a control whose id is IDOK, IDCANCEL
// or from 1000 up when asked with the help cursor or Shift+F1; otherwise (or
// when the popup fails) the topic, through the given step. TRUE.
BOOL RunContextHelp(HWND window, const HELPINFO* info, const std::function<void()>& topic);
