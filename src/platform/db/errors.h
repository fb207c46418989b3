#pragma once
// Failures of the dataset layer itself, and the silent abort.
#include <exception>
#include <string>

#include "platform/db/connection.h"

namespace db {

// Misuse of a dataset (no such field, wrong state, empty dataset): the message is for the user.
class DatasetError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// Cancels the operation under way (an open, insert, post, delete) without any message: a check
// that refuses has already shown its own. State and values stay as they are. Never shown.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "operação cancelada"; }
};

[[noreturn]] inline void silentAbort() { throw Abort(); }

}  // namespace db
