// Symbols shared by Installer's resource script and its C++ code.
#pragma once

#define IDS_INST_CONFIRM_CANCEL 2
#define IDS_INST_CANCELLED 3
