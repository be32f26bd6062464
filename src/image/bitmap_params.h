// The bitmap's own input/output parameters. The raster model does not know
// the input side, so it holds them through this small base; the input
// component's TIOParams derives from it and installs a factory at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ox {

class TOXBitmapParams {
 public:
  virtual ~TOXBitmapParams() = default;
  // Copies the fields of another parameter set of the same kind.
  virtual void Assign(const TOXBitmapParams& source) { (void)source; }

  // ICC colour profiles of the image being read, for the row colour
  // converter when the settings' EnableCMS is on. The raster model only
  // reads them; the input side overrides these. Null means none.
  // The profile embedded in the image.
  virtual const std::vector<uint8_t>* InputICCProfile() const { return nullptr; }
  // The profile to assume when the image has none, or one that cannot be
  // used for its pixels.
  virtual const std::vector<uint8_t>* DefaultICCProfile() const { return nullptr; }
  // The profile rows are converted to; null means sRGB, the space of the
  // library's colour pixels.
  virtual const std::vector<uint8_t>* OutputICCProfile() const { return nullptr; }
  // True once the reader has applied the input profile itself, so that the
  // converter does not apply it a second time.
  virtual bool InputICCProfileApplied() const { return false; }
};

using TOXBitmapParamsFactory = std::function<std::unique_ptr<TOXBitmapParams>()>;

// The factory used when a bitmap's ParamsEnabled is set; by default it makes
// a bare TOXBitmapParams.
void SetBitmapParamsFactory(TOXBitmapParamsFactory factory);
std::unique_ptr<TOXBitmapParams> CreateBitmapParams();

}  // namespace ox
