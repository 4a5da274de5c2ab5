/*
 * Opens a link to a printer by device name and holds the DEVMODE the platform returns for it.
 * OpenDriverLink starts from a closed link and returns to one on each failure after its argument
 * check. It leaves the entry null, so CallDriverItem stops at its first test for a link as opened
 * here. The module functions and CallBJDeviceMode give fixed answers.
 */
#include "document/print/DriverLink.h"

#include <cstring>

#include "platform/print/PrinterBlocks.h"
#include "platform/print/Printers.h"

DriverModule LoadDriverModule(const char*) {
    // Driver modules are Windows code: nothing here can load one.
    return nullptr;
}

int FreeDriverModule(DriverModule) {
    return 0;
}

DriverEntry GetDriverProc(DriverModule, const char*) {
    return nullptr;
}

int CallBJDeviceMode(DriverEntry entry, HANDLE printer, const char* device, const char*, int, int,
                     void*, void*) {
    if (!entry || !printer || !device) return 1;
    // An entry can only come from a loaded module, and none loads.
    return 1;
}

std::string GetPrinterPort(const char* device) {
    if (!device) return "";
    const std::string ports = GetPrinterPorts(device);
    // Without a comma find gives npos and substr keeps the whole text; "LPT1:,FILE:" gives
    // "LPT1:".
    return ports.substr(0, ports.find(','));
}

int OpenDriverLink(const char* device, DriverLink* link, BOOL) {
    if (!device || !link) return 0;
    CloseDriverLink(link);
    link->deviceName = device;
    if (!PrinterExists(device)) {
        CloseDriverLink(link);
        return 0;
    }
    // The printer handle only has to say "open": the platform functions take
    // the device name.
    link->printer = link;
    // Without buffers and with mode 0 the call only reports how many bytes the DEVMODE needs.
    const LONG size = DocumentProperties(nullptr, link->printer, device, nullptr, nullptr, 0);
    // The cast keeps the comparison signed, so a negative error result also fails here and never
    // becomes a vector size.
    if (size < static_cast<LONG>(sizeof(DEVMODEA))) {
        CloseDriverLink(link);
        return 0;
    }
    link->devMode.assign(static_cast<size_t>(size), 0);
    if (DocumentProperties(nullptr, link->printer, device,
                           reinterpret_cast<DEVMODEA*>(link->devMode.data()), nullptr,
                           DM_OUT_BUFFER) < 0) {
        CloseDriverLink(link);
        return 0;
    }
    return 1;
}

// Also works on a link that is already closed. The printer handle is only a marker, so it is
// cleared and not released.
void CloseDriverLink(DriverLink* link) {
    if (!link) return;
    link->deviceName.clear();
    FreeDriverModule(link->module);
    link->module = nullptr;
    link->printer = nullptr;
    link->entry = nullptr;
    link->devMode.clear();
    link->hasEntry = 0;
}

int CallDriverItem(DriverLink* link, int request, int item, void* data) {
    if (!link || link->deviceName.empty() || !link->printer || !link->entry ||
        link->devMode.empty() || item == 1 || item == 2)
        return 3;
    // The held DEVMODE is both input and output, so the merged settings replace it in place.
    if (DocumentProperties(nullptr, link->printer, link->deviceName.c_str(),
                           reinterpret_cast<DEVMODEA*>(link->devMode.data()),
                           reinterpret_cast<DEVMODEA*>(link->devMode.data()),
                           DM_IN_BUFFER | DM_OUT_BUFFER) < 0)
        return 3;
    const std::string port = GetPrinterPort(link->deviceName.c_str());
    return CallBJDeviceMode(link->entry, link->printer, link->deviceName.c_str(), port.c_str(),
                            request, item, link->devMode.data(), data);
}
