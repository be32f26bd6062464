// Which built-in readers and writers library start-up registers. Corpus and
// tool tests pass over formats without a reader; this list makes a missing
// registration a failure instead of a silent gap.
#include <gtest/gtest.h>

#include <set>

#include "formats/library/library_startup.h"
#include "io/builtin_readers.h"
#include "io/builtin_writers.h"
#include "io/file_format_registry.h"

namespace ox {
namespace {

// Registered file types of one kind among the types the registry can hold.
template <typename Lookup>
std::set<int32_t> RegisteredTypes(Lookup lookup) {
  std::set<int32_t> types;
  for (int32_t type = -1; type <= 64; ++type)
    if (lookup(type)) types.insert(type);
  return types;
}

TEST(LibraryRegistration, StartUpRegistersTheBuiltInReaders) {
  OXInitializeLibrary();
  // TIFF, GIF, JPEG, PCX, BMP, ICO, CUR, PNG, TGA, PNM, WBMP, DCX.
  const std::set<int32_t> expected{1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 16, 19};
  EXPECT_EQ(RegisteredTypes([](int32_t t) { return BuiltinReader(t) != nullptr; }), expected);
  for (int32_t type : expected) EXPECT_NE(BuiltinReader(type)->Read, nullptr) << type;
}

TEST(LibraryRegistration, StartUpRegistersTheBuiltInWriters) {
  OXInitializeLibrary();
  // TIFF (all pages), JPEG, BMP, PNG, PNM.
  const std::set<int32_t> expected{1, 3, 5, 8, 12};
  EXPECT_EQ(RegisteredTypes([](int32_t t) { return BuiltinWriter(t) != nullptr; }), expected);
  EXPECT_TRUE(BuiltinWriter(1)->MultiPage);
  // The registry offers exactly these for writing.
  EXPECT_EQ(RegisteredTypes([](int32_t t) {
              const TOXFileFormatInfo* info = FileFormatInfo(t);
              return info && info->WriteFunction != nullptr;
            }),
            expected);
}

}  // namespace
}  // namespace ox
