// Parses binary netpbm files (P4, P5, P6, P7) back for the writer tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace oxtest {

struct ParsedPnm {
  bool Ok = false;
  std::string Error;
  int Magic = 0;  // 4..7
  int64_t Width = 0;
  int64_t Height = 0;
  int64_t Depth = 0;   // channels (1 for P4/P5, 3 for P6, DEPTH for P7)
  int64_t MaxVal = 0;  // 1 for P4
  std::string TupleType;  // P7 only
  std::vector<uint8_t> Raster;  // everything after the header
};

ParsedPnm ParsePnm(const std::vector<uint8_t>& bytes);

}  // namespace oxtest
