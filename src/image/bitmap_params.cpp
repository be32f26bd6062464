/*
 * Keeps one process-wide parameter factory in a function-local static. CreateBitmapParams uses the
 * installed factory, or makes a bare TOXBitmapParams when none is set.
 */
#include "image/bitmap_params.h"

namespace ox {

namespace {
TOXBitmapParamsFactory& Factory() {
  static TOXBitmapParamsFactory factory;
  return factory;
}
}  // namespace

void SetBitmapParamsFactory(TOXBitmapParamsFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<TOXBitmapParams> CreateBitmapParams() {
  // An empty std::function tests false, which selects the fallback.
  if (Factory()) return Factory()();
  return std::make_unique<TOXBitmapParams>();
}

}  // namespace ox
