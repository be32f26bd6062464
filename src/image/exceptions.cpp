/*
 * Builds EOXFileError values whose text quotes the file name and appends std::strerror's message
 * for the given error code.
 */
#include "image/exceptions.h"

#include <cstring>

namespace ox {

EOXFileError EOXFileError::CannotOpen(const std::string& name, int err) {
  return EOXFileError("Cannot open file \"" + name + "\". " + std::strerror(err));
}

EOXFileError EOXFileError::CannotCreate(const std::string& name, int err) {
  return EOXFileError("Cannot create file \"" + name + "\". " + std::strerror(err));
}

}  // namespace ox
