#pragma once
// Reads a feed file into the news store through the program's XML reader.
#include <string>

class CRssManager;

class CRssParser {
public:
    // 1 parsed, -1 XML error (logged), -2 no such file or a folder.
    static int Parse(const std::string& path, CRssManager& store);
};

// Reads a whole XML file for the program's XML reader. -2 when there is no
// such file or it is a folder, -1 when it cannot be read or is too big;
// otherwise 0.
int ReadXmlFile(const std::string& path, std::string& bytes);
// The log line of a refused document.
void LogXmlError(const std::string& error);
