#pragma once
// The layer through which the printer makers' easy setup reaches a driver's
// own settings entry. No driver on this system exports such an entry, so a
// link opens the printer without one and holds the DEVMODE the platform
// gives; every item call answers 3 (not available) as the program does when
// a driver has no entry.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/WinTypes.h"
#include "platform/print/PrintTypes.h"

using DriverModule = void*;
using DriverEntry = void*;

DriverModule LoadDriverModule(const char* path);
int FreeDriverModule(DriverModule module);
DriverEntry GetDriverProc(DriverModule module, const char* name);
// 1 when the entry, printer or device is missing; else the driver's answer.
int CallBJDeviceMode(DriverEntry entry, HANDLE printer, const char* device, const char* port,
                     int request, int item, void* devMode, void* data);
// The first port the platform lists for the printer (text before the first
// ","), or "" when it lists none.
std::string GetPrinterPort(const char* device);

struct DriverLink {
    std::string deviceName;
    HANDLE printer = nullptr;
    DriverModule module = nullptr;
    DriverEntry entry = nullptr;
    std::vector<BYTE> devMode; // the held ANSI DEVMODE, private bytes included
    int hasEntry = 0;
};

// 1 with the printer's DEVMODE held; 0 (link closed) when the device is
// null or unknown or no DEVMODE results.
int OpenDriverLink(const char* device, DriverLink* link, BOOL useEntry);
void CloseDriverLink(DriverLink* link);
// 3 for a link without device, printer, entry or DEVMODE, for items 1 and 2,
// and when the driver rejects the held DEVMODE.
int CallDriverItem(DriverLink* link, int request, int item, void* data);
