#pragma once
// What the readers module hands the program: one table of entry points,
// looked up by name once and checked against the layout this build knows.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/sheet/Workbook.h"
#include "platform/xml/XmlSax.h"

struct LumoraFormatsApi {
    int version;
    size_t size; // sizeof the table the module was built with
    bool (*parseXmlSax)(const void* data, size_t size, CXmlSaxHandler& handler, std::string* error,
                        const XmlParseOptions& options);
    bool (*parseXmlSaxStream)(const XmlPull& pull, CXmlSaxHandler& handler, std::string* error,
                              const XmlParseOptions& options);
    void (*ensureXmlPlatform)();
    std::unique_ptr<CWorkbook> (*openWorkbook)(const std::string& path, std::string* reason);
    std::unique_ptr<CWorkbook> (*openXlsxWorkbook)(const std::string& path, std::string* reason);
    std::unique_ptr<CWorkbook> (*openXlsWorkbook)(const std::string& path, std::string* reason);
};

inline constexpr int kLumoraFormatsVersion = 1;
inline constexpr const char* kLumoraFormatsFileName = "LumoraFormats.so";
inline constexpr const char* kLumoraFormatsEntry = "LumoraFormatsEntry";
