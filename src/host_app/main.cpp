// korva-host: the stand-in for the ERP host. Each subcommand is one entry of the table below.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "hostdb/day_numbers.h"
#include "hostdb/host_connection.h"
#include "hostdb/schema.h"

namespace {

constexpr int kBadArguments = 2;

struct UsageError {};

// --name value options and the remaining plain arguments.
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

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

// One cell of the printed table: tabs and line breaks escaped so that the table keeps its shape.
std::string cell(const text::Variant& v) {
    using T = text::Variant::Type;
    std::string s;
    switch (v.type()) {
    case T::Null: return {};
    case T::DateTime: return hostdb::formatDayNumber(v.toDateTime().days);
    case T::Blob: return "<" + std::to_string(v.get<text::Blob>().size()) + " bytes>";
    default: s = v.toString();
    }
    std::string out;
    for (char c : s) {
        if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

int cmdInit(int argc, char** argv) {
    Args a(argc, argv, {"--db"}, {"--demo"});
    std::string file = a.option("--db");
    if (file.empty() || !a.plain.empty()) throw UsageError{};
    if (std::filesystem::exists(file)) throw std::runtime_error("the file " + file + " already exists");
    auto c = hostdb::HostConnection::open(file, "KORVA");
    hostdb::createSchema(*c);
    if (a.flag("--demo")) hostdb::loadDemoData(*c);
    return 0;
}

int cmdSql(int argc, char** argv) {
    Args a(argc, argv, {"--db", "--user"}, {});
    std::string file = a.option("--db");
    if (file.empty() || a.plain.size() != 1) throw UsageError{};
    if (!std::filesystem::exists(file)) throw std::runtime_error("the database file " + file + " does not exist");
    std::string user = a.option("--user");
    auto c = hostdb::HostConnection::open(file, upper(user.empty() ? std::string("KORVA") : user));
    auto st = c->prepare(a.plain[0]);
    int n = st->columnCount();
    if (n == 0) {
        st->step();
        std::cout << st->rowsAffected() << "\n";
        return 0;
    }
    for (int i = 0; i < n; ++i) std::cout << (i ? "\t" : "") << st->column(i).name;
    std::cout << "\n";
    while (st->step()) {
        for (int i = 0; i < n; ++i) std::cout << (i ? "\t" : "") << cell(st->value(i));
        std::cout << "\n";
    }
    return 0;
}

int cmdHelp(int, char**);

struct Command {
    const char* name;
    const char* usage;
    int (*run)(int, char**);
};

const Command kCommands[] = {
    {"init", "init --db FILE [--demo]", cmdInit},
    {"sql", "sql --db FILE [--user NAME] \"STATEMENT\"", cmdSql},
    {"help", "help", cmdHelp},
};

int cmdHelp(int, char**) {
    std::cout << "usage: korva-host COMMAND [OPTIONS]\ncommands:\n";
    for (const auto& c : kCommands) std::cout << "  " << c.usage << "\n";
    return 0;
}

void usage(const Command* c) {
    if (c) std::cerr << "usage: korva-host " << c->usage << "\n";
    else std::cerr << "usage: korva-host COMMAND [OPTIONS] (korva-host help lists the commands)\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        usage(nullptr);
        return kBadArguments;
    }
    const Command* cmd = nullptr;
    for (const auto& c : kCommands)
        if (std::strcmp(c.name, argv[1]) == 0) cmd = &c;
    if (!cmd) {
        usage(nullptr);
        return kBadArguments;
    }
    try {
        return cmd->run(argc - 2, argv + 2);
    } catch (const UsageError&) {
        usage(cmd);
        return kBadArguments;
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
}
