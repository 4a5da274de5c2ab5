#pragma once
// The independent reading of the mouse tools' records: check_resize.py works
// out from the press, the release and the object before what the tool should
// have made, and says how many records agreed.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

struct CheckResizeReport {
    int status = -1;
    std::string text;
};

// records: the file the test wrote; the report goes beside the test's files.
inline CheckResizeReport RunCheckResize(const std::string& records, const std::string& reportName) {
    const std::string report = std::string(LUMORA_TEST_TMPDIR) + "/" + reportName;
    const std::string command = std::string("/usr/bin/python3 ") + LUMORA_SOURCE_DIR +
                                "/tests/APP/tools/check_resize.py " + records + " > " + report +
                                " 2>&1";
    CheckResizeReport result;
    result.status = std::system(command.c_str());
    std::ifstream in(report);
    result.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return result;
}
