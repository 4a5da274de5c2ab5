// Symbols shared by Lumora's resource scripts and its C++ code.
// Only #define lines count for the resource compiler.
#pragma once

#define IDS_LOG_FILE_NAME 999
#define IDP_GDI_EXCEPTION 879
#define IDP_FILE_VERSION_DIFFERS 910
#define IDP_FORM_FILE_UNAVAILABLE 911
#define IDP_OUT_OF_PLACEABLE_AREA 917
#define IDP_OUT_OF_MEMORY 918
#define IDP_PONDEL32_MISSING 1003
#define IDP_BARCODE_TOO_FEW_CHARACTERS 2370
#define IDS_FORMS_CONVERTED 3290
#define IDP_FORM_NOT_CONVERTED 3291
