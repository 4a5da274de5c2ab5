/*
 * Splits a command line into arguments and joins arguments back into one text. Both directions
 * count a run of backslashes before writing it, because its meaning depends on whether a double
 * quote follows. The splitter tracks whether it is inside quotes; the joiner adds quotes only
 * where an argument would otherwise vanish or break apart.
 */
#include "platform/sys/CommandLine.h"

std::vector<std::string> SplitCommandLine(std::string_view text) {
    std::vector<std::string> args;
    size_t i = 0;
    const size_t n = text.size();
    while (true) {
        while (i < n && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= n) break;
        // Starts an argument even if only quotes follow, so "" yields an empty one.
        std::string arg;
        bool quoted = false;
        while (i < n) {
            char c = text[i];
            if (!quoted && (c == ' ' || c == '\t')) break;
            if (c == '\\') {
                size_t slashes = 0;
                while (i < n && text[i] == '\\') {
                    ++slashes;
                    ++i;
                }
                if (i < n && text[i] == '"') {
                    // Three backslashes and a quote give one backslash and a literal quote; four
                    // give two, and the quote then toggles grouping.
                    arg.append(slashes / 2, '\\');
                    if (slashes % 2) {
                        arg += '"';
                        ++i;
                    }
                    // An even count leaves the quote for the next round.
                } else {
                    arg.append(slashes, '\\');
                }
                continue;
            }
            if (c == '"') {
                if (quoted && i + 1 < n && text[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                    continue;
                }
                // Quotes may open in mid-argument: a"b c"d becomes ab cd.
                quoted = !quoted;
                ++i;
                continue;
            }
            arg += c;
            ++i;
        }
        args.push_back(std::move(arg));
    }
    return args;
}

std::string JoinCommandLine(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) {
        if (!text.empty()) text += ' ';
        bool quote = arg.empty() || arg.find_first_of(" \t") != std::string::npos;
        if (quote) text += '"';
        size_t slashes = 0;
        for (char c : arg) {
            if (c == '\\') {
                ++slashes;
                continue;
            }
            if (c == '"') {
                // Doubles the pending backslashes and adds one for the quote itself: one backslash
                // before a quote is written as three.
                text.append(slashes * 2 + 1, '\\');
            } else {
                text.append(slashes, '\\');
            }
            slashes = 0;
            text += c;
        }
        // Backslashes before the closing quote are doubled so they stay literal.
        text.append(quote ? slashes * 2 : slashes, '\\');
        if (quote) text += '"';
    }
    return text;
}
