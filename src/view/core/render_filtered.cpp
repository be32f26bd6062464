#include "view/core/render_filtered.h"

#include <memory>

#include "image/bitmap.h"
#include "view/core/resample_1bit.h"
#include "view/core/resample_general.h"
#include "view/core/resample_kernel.h"
#include "view/core/resample_source.h"

namespace ox::render_detail {

void DrawFiltered(TOXBitmap& S, TOXBitmap& D, const TRenderGeometry& g, TResampleFilter filter,
                  const TNearestRequest& r) {
  if (g.Empty()) return;
  // The whole clipped source rectangle goes to the whole clipped destination
  // rectangle, whatever part of it is to be updated: resampling only the
  // needed part would change the scale.
  const TSourceRect rect{&S, g.xSrc, g.ySrc, g.dxSrc, g.dySrc};
  TOXBitmap* alpha = UsableAlpha(S, r.enableAlpha);
  const int32_t threads =
      KernelThreadCount(int64_t(g.dxSrc) * g.dySrc, S.Location() == oxFile);

  TOXBitmap temp;
  bool ok;
  if (S.PixelFormat() == ox1g) {
    if (!IsProjectionFilter(filter) && !alpha && g.dxDst <= g.dxSrc)
      ok = StoreImage(BoxAverage1BitRect(rect, g.dxDst, g.dyDst), temp, true);
    else
      ok = Resample1Bit(LoadBits(rect), g.dxDst, g.dyDst, filter, temp, threads);
  } else {
    ok = ResampleGeneral(rect, g.dxDst, g.dyDst, filter, temp, threads);
  }
  if (!ok) return;

  if (alpha) {
    // The projections would turn the alpha channel into black and white:
    // it follows the default filter instead.
    const TResampleFilter af = IsProjectionFilter(filter) ? kDefaultResampleFilter : filter;
    auto resampled = std::make_unique<TOXBitmap>();
    const TSourceRect arect{alpha, g.xSrc, g.ySrc, g.dxSrc, g.dySrc};
    if (ResampleGeneral(arect, g.dxDst, g.dyDst, af, *resampled, threads) && resampled->PixelFormat() == ox8g) {
      resampled->SetFull(alpha->Full());
      temp.ReplaceAlphaChannel(std::move(resampled));
    }
  }
  temp.SetBlackValue(S.BlackValue());
  temp.SetWhiteValue(S.WhiteValue());
  temp.SetContrast(S.Contrast());
  temp.SetEnableChannelOffset(S.EnableChannelOffset());
  for (int i = 0; i < 4; ++i) temp.SetChannelOffset(i, S.ChannelOffset(i));

  // The temporary is drawn 1:1 over the same region.
  TRenderGeometry g2 = g;
  g2.xSrc = 0;
  g2.ySrc = 0;
  g2.dxSrc = g.dxDst;
  g2.dySrc = g.dyDst;
  g2.xStep = g2.yStep = 16384;
  TOXRenderTable tx, ty;
  TNearestRequest r2 = r;
  r2.x = TAxisRequest{g.xDst, g.dxDst, 0, g.dxDst};
  r2.y = TAxisRequest{g.yDst, g.dyDst, 0, g.dyDst};
  r2.freeTables = true;
  DrawNearest(temp, D, g2, tx, ty, r2);
}

}  // namespace ox::render_detail
