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

// What a user is told when a row that a save would change or delete was changed (or deleted) by
// someone else since the dataset read it.
inline constexpr const char* kRowChangedByOtherUser =
    "O registro foi alterado por outro usuário. Feche e abra novamente para ver a alteração.";

// A save refused because the stored row is no longer the one the dataset read; nothing of the
// save was written.
class RowChangedError : public DatabaseError {
public:
    RowChangedError() : DatabaseError(kRowChangedByOtherUser) {}
};

// Cancels the operation under way (an open, insert, post, delete) without any message: a check
// that refuses has already shown its own. State and values stay as they are. Never shown.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "operação cancelada"; }
};

[[noreturn]] inline void silentAbort() { throw Abort(); }

}  // namespace db
