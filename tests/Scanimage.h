// scanimage as the scanner checks run it, writing a PNM of SANE's test
// device to `out`: with the reader cancellation override preloaded, without
// which its backend can freeze it at a frame's end on a loaded machine.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::string> ScanimageCommand(const std::string& out) {
    return {"env",       "LD_PRELOAD=" LUMORA_READER_CANCEL_PRELOAD,
            "scanimage", "-d",
            "test:0",    "--format=pnm",
            "-o",        out};
}
