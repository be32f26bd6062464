// The bitmap's own input/output parameters. The raster model does not know
// the input side, so it holds them through this small base; the input
// component's TIOParams derives from it and installs a factory at start-up.
#pragma once

#include <functional>
#include <memory>

namespace ox {

class TOXBitmapParams {
 public:
  virtual ~TOXBitmapParams() = default;
  // Copies the fields of another parameter set of the same kind.
  virtual void Assign(const TOXBitmapParams& source) { (void)source; }
};

using TOXBitmapParamsFactory = std::function<std::unique_ptr<TOXBitmapParams>()>;

// The factory used when a bitmap's ParamsEnabled is set; by default it makes
// a bare TOXBitmapParams.
void SetBitmapParamsFactory(TOXBitmapParamsFactory factory);
std::unique_ptr<TOXBitmapParams> CreateBitmapParams();

}  // namespace ox
