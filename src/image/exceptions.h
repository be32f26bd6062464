// Exceptions raised by the library for misuse and for file errors.
#pragma once

#include <stdexcept>
#include <string>

namespace ox {

// Misuse of the library, with a fixed English text.
class EOXException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that cannot be opened or created; the text names the file and the
// system's reason.
class EOXFileError : public EOXException {
 public:
  using EOXException::EOXException;
  static EOXFileError CannotOpen(const std::string& name, int err);
  static EOXFileError CannotCreate(const std::string& name, int err);
};

// Platform input/output error (for example a temporary file that cannot be
// created).
class EOXInOutError : public EOXException {
 public:
  using EOXException::EOXException;
};

// A save that could not be completed: the text says why (the disk is full,
// the folder cannot be written, the format cannot hold this pixel format).
class EOXWriteError : public EOXException {
 public:
  using EOXException::EOXException;
};

}  // namespace ox
