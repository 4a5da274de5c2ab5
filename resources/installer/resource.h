// Symbols shared by Installer's resource script and its C++ code.
#pragma once

#define IDS_INST_CONFIRM_CANCEL 2
#define IDS_INST_CANCELLED 3
// The Installer's dialogs and their controls.
#define IDD_INST_EDIT 131
#define IDD_INST_DIR 132
#define IDD_INST_PROGRESS 133
#define IDD_INST_EULA 136
#define IDC_INST_PROGRESS 144
#define IDC_INST_VALUE 1000
#define IDC_INST_PROMPT 1001
#define IDC_INST_BROWSE 1002
#define IDC_INST_EULA_NOTE 1005
#define IDS_INST_BAD_CHARACTER 20
