// fuzz-deps: online
// The news builder on any document: items sort newest first without trouble
// and every list line's date is "MM/DD" or "不明".
#include <cstdlib>
#include <string>

#include "online/RssBuilder.h"
#include "online/RssListModel.h"
#include "online/RssManager.h"
#include "platform/xml/XmlSax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CRssManager store;
    CRssBuilder builder(store);
    ParseXmlSax(data, size, builder);
    store.SortItems();
    for (size_t i = 0; i < store.GetCount(); ++i) {
        const std::string date = CRssListModel::DateText(store.GetItem(i));
        if (date == "不明") continue;
        if (date.size() != 5 || date[2] != '/') abort();
        const int month = std::atoi(date.substr(0, 2).c_str());
        const int day = std::atoi(date.substr(3).c_str());
        if (month < 1 || month > 12 || day < 1 || day > 31) abort();
        if (i > 0 && store.GetItem(i - 1).m_date.Compare(store.GetItem(i).m_date) < 0) abort();
    }
    return 0;
}
