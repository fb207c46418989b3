/*
 * Keeps one costly file per program, name and day in a folder beside the running executable, and
 * remakes it when it is stale. A first look without the lock returns a current file at once.
 * Otherwise the caller takes a lock file, looks again, clears earlier days and has the file made
 * under a temporary name. Only a finished file is renamed to the dated name, so the unlocked look
 * does not meet a half-written one.
 */
#include "made_once.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <ctime>

namespace testsupport {

namespace fs = std::filesystem;

namespace {

// Today's local date as yyyymmdd (the demo rows are dated from it).
std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &t);
    return text;
}

// Equal times still count as current. An input whose time cannot be read counts as changed, so the
// file is made again.
bool current(const fs::path& file, const std::vector<fs::path>& inputs) {
    std::error_code ec;
    const auto made = fs::last_write_time(file, ec);
    if (ec) return false;
    for (const fs::path& input : inputs) {
        const auto changed = fs::last_write_time(input, ec);
        if (ec || changed > made) return false;
    }
    return true;
}

// Closing the descriptor ends the flock, so the lock lasts as long as the object. A copy would
// close the same descriptor twice.
class Lock {
public:
    explicit Lock(const fs::path& file) : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~Lock() {
        if (fd_ >= 0) ::close(fd_);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_;
};

}  // namespace

std::optional<fs::path> madeOnce(const std::string& name, const std::vector<fs::path>& inputs,
                                 const std::function<bool(const fs::path&)>& make) {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::nullopt;
    const fs::path folder = program.parent_path() / ".made-once";
    fs::create_directories(folder, ec);
    if (ec) return std::nullopt;
    std::vector<fs::path> all = inputs;
    all.push_back(program);
    const std::string stem = program.filename().string() + "-" + name;
    const std::string day = today();
    const fs::path file = folder / (stem + "." + day);
    if (current(file, all)) return file;

    const Lock lock(folder / (stem + ".lock"));
    if (!lock.held()) return std::nullopt;
    if (current(file, all)) return file;  // made while this one waited
    // The files of earlier days go.
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string other = entry.path().filename().string();
        // With a 10-character stem and an 8-digit day, a match has 19 characters and only digits
        // after the dot, so the .lock and .part names stay.
        if (other.size() == stem.size() + 1 + day.size() && other.rfind(stem + ".", 0) == 0 &&
            other.find_first_not_of("0123456789", stem.size() + 1) == std::string::npos)
            fs::remove_all(entry.path(), ec);
    }
    const fs::path part = folder / (stem + ".part");
    fs::remove_all(part, ec);
    bool made = false;
    try {
        made = make(part);
    } catch (...) {
        made = false;
    }
    // Made across midnight: its rows may be of either day.
    if (!made || today() != day) {
        fs::remove_all(part, ec);
        return std::nullopt;
    }
    fs::rename(part, file, ec);
    if (ec) {
        fs::remove_all(part, ec);
        return std::nullopt;
    }
    return file;
}

}  // namespace testsupport
