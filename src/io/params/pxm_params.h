// Parameters of PBM/PGM/PPM and WBMP images.
#pragma once

#include <string>
#include <vector>

namespace ox {

struct TPXMParams {
  std::vector<std::string> PXM_Comments;

  void SetPXMDefaults() { *this = TPXMParams(); }
  void ResetPXMInfo() { PXM_Comments.clear(); }
};

}  // namespace ox
