#pragma once
// State one database session keeps: who is connected, the current company, the clock.
#include <cstdint>
#include <optional>
#include <string>

namespace hostdb {

struct Session {
    std::string user;                 // the database user (upper case)
    std::int64_t company = 1;         // KORVA.PKG_KORVA.SET_EMPRESA / GET_EMPRESA
    std::optional<double> clockDays;  // a fixed server clock for tests; empty means the real clock
    std::optional<std::int64_t> uid;  // UID; empty means a number derived from the user name
    // Numeric characters of the session (the G and D of number formats); Brazilian by default.
    char decimalSeparator = ',';
    char groupSeparator = '.';
    // The format of a date written as text without a model (NLS_DATE_FORMAT of a Brazilian session).
    std::string dateFormat = "DD/MM/RR";
};

}  // namespace hostdb
