#pragma once
#include <string_view>

namespace db {

// What a field holds. Every NUMBER of the host database is a Float (integers are not told apart);
// Integer is for declared fields and parameters.
enum class FieldClass { Unknown, String, Float, Integer, DateTime, Date, Memo, Blob, Boolean };

std::string_view fieldClassName(FieldClass c);

}  // namespace db
