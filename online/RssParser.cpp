/*
 * Loads a whole XML file into memory and runs it through the SAX reader, whose events a builder
 * turns into items of the news store. The catalogue loader shares the reading and logging helpers.
 */
#include "online/RssParser.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "online/RssBuilder.h"
#include "online/RssManager.h"
#include "platform/xml/XmlSax.h"
#include "util/Log.h"

namespace {

// Feeds and catalogues are small; a file beyond this is not one of them.
constexpr off_t kMaxXmlFile = 32 * 1024 * 1024;

} // namespace

int ReadXmlFile(const std::string& path, std::string& bytes) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -2;
    // The size is checked before any byte is read; a file of exactly 32 MiB still passes.
    if (st.st_size > kMaxXmlFile) return -1;
    std::ifstream in(path, std::ios::binary);
    if (!in) return -1;
    std::ostringstream s;
    s << in.rdbuf();
    bytes = s.str();
    return 0;
}

void LogXmlError(const std::string& error) {
    GetLog().WriteLine("XML parser error: " + error, 0);
}

int CRssParser::Parse(const std::string& path, CRssManager& store) {
    std::string bytes;
    const int read = ReadXmlFile(path, bytes);
    if (read != 0) {
        // Only an unreadable or oversized file is logged; a missing one returns -2 silently.
        if (read == -1) LogXmlError("cannot read " + path);
        return read;
    }
    CRssBuilder builder(store);
    std::string error;
    if (!ParseXmlSax(bytes.data(), bytes.size(), builder, &error)) {
        LogXmlError(error);
        return -1;
    }
    return 1;
}
