#pragma once
// The options of korva-host's commands.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace host {

// Bad or missing arguments: the command's usage is printed and korva-host exits with 2.
struct UsageError {};

// --name value options, --switch flags and the remaining plain arguments.
struct Args {
    std::vector<std::string> plain;
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> flags;

    Args(int argc, char** argv, const std::vector<std::string>& valued, const std::vector<std::string>& switches) {
        for (int i = 0; i < argc; ++i) {
            std::string a = argv[i];
            if (a.rfind("--", 0) != 0) {
                plain.push_back(a);
            } else if (std::find(valued.begin(), valued.end(), a) != valued.end()) {
                if (i + 1 >= argc) throw UsageError{};
                options.emplace_back(a, argv[++i]);
            } else if (std::find(switches.begin(), switches.end(), a) != switches.end()) {
                flags.push_back(a);
            } else {
                throw UsageError{};
            }
        }
    }
    std::string option(const std::string& name) const {
        for (const auto& [k, v] : options)
            if (k == name) return v;
        return {};
    }
    bool flag(const std::string& name) const { return std::find(flags.begin(), flags.end(), name) != flags.end(); }
};

inline std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

}  // namespace host
