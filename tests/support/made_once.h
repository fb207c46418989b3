#pragma once
// A file that the tests of one program would each make alike at a high cost (a demo database):
// made once beside the program, for the day, and copied by each test instead.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// The file `name` for today, made first by `make` (which writes the path it is given and returns
// whether it succeeded) when it is missing, of another day, or older than the test program or
// one of `inputs`. Tests of the program running at once wait for one maker. Nothing when it
// cannot be made or kept; the caller then makes its own.
std::optional<std::filesystem::path> madeOnce(const std::string& name,
                                              const std::vector<std::filesystem::path>& inputs,
                                              const std::function<bool(const std::filesystem::path&)>& make);

}  // namespace testsupport
