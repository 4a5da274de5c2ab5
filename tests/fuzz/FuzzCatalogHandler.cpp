// fuzz-deps: online
// The catalogue handler on any document: every item it keeps stays inside the
// catalogue's folders and is found under its own key.
#include <cstdlib>

#include "online/RssItemHandler.h"
#include "online/WebDlManager.h"
#include "platform/xml/XmlSax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CWebDlManager manager;
    RssItemHandler handler(manager);
    ParseXmlSax(data, size, handler);
    for (const auto& [key, item] : manager.GetItems()) {
        if (!RssItemHandler::IsSafeItem(*item)) abort();
        if (key != CatalogKey(item->GetCategory(), item->GetTitle())) abort();
        if (manager.Find(key) != item.get()) abort();
        for (const std::string& link : item->GetLinks())
            if (link.empty()) abort();
    }
    return 0;
}
