#pragma once
// The plain record of a file dialog's request and answer, for code that reads
// the chosen filter or path as the system dialog leaves them.
#include "platform/core/WinTypes.h"

struct OPENFILENAME {
    DWORD lStructSize = sizeof(OPENFILENAME);
    void* hwndOwner = nullptr;
    void* hInstance = nullptr;
    // "description\0pattern\0...\0\0"
    const char* lpstrFilter = nullptr;
    char* lpstrCustomFilter = nullptr;
    DWORD nMaxCustFilter = 0;
    // 1-based; 0 selects the custom filter.
    DWORD nFilterIndex = 0;
    char* lpstrFile = nullptr;
    DWORD nMaxFile = 0;
    char* lpstrFileTitle = nullptr;
    DWORD nMaxFileTitle = 0;
    const char* lpstrInitialDir = nullptr;
    const char* lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    const char* lpstrDefExt = nullptr;
    LPARAM lCustData = 0;
    void* lpfnHook = nullptr;
    const char* lpTemplateName = nullptr;
};
