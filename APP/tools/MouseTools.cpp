/*
 * Hands out one shared select tool, made on first request; kinds other than 0 get null.
 */
#include <memory>

#include "APP/tools/OMUIObjCreatSelect.h"

COMUIObjCreat* GetMouseTool(int kind, BOOL reset) {
    static std::unique_ptr<COMUIObjCreatSelect> tool;
    if (kind != 0) return nullptr;
    if (!tool) tool = std::make_unique<COMUIObjCreatSelect>();
    if (reset) tool->ClearPressState();
    return tool.get();
}
