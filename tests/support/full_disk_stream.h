// A stream whose disk is always full: every write fails with ENOSPC, for
// the tests of how writers report it.
#pragma once

#include <cerrno>

#include "image/stream.h"

namespace oxtest {

class FullDiskStream : public ox::TOXStream {
 public:
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void*, int64_t) override {
    errno = ENOSPC;
    return 0;
  }
  int64_t Seek(int64_t, ox::TOXSeekOrigin) override { return 0; }
  int64_t Size() override { return 0; }
  bool SetSize(int64_t) override { return false; }
};

}  // namespace oxtest
