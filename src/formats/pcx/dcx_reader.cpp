/*
 * Picks one page of a DCX file and decodes it with the PCX reader, bounded to that page's bytes.
 * DCXReadBuiltin adapts this to the input component's signature, passing HeaderOnly as Preview.
 */
#include "formats/pcx/dcx_reader.h"

#include <algorithm>

#include "formats/common/limits.h"
#include "formats/pcx/dcx_table.h"
#include "formats/pcx/pcx_reader.h"

namespace ox {

void DCXReadStream(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, bool Preview, TProgressRec& Progress) {
  const int64_t start = Stream.Position();
  TDCXTable table;
  if (!ReadDCXTable(Stream, table)) {
    Progress.Fail("the data is not a DCX file (bad magic number or page table)");
    return;
  }
  const int32_t pages = table.PageCount();
  if (pages == 0) {
    Progress.Fail("the DCX file has no pages");
    return;
  }
  if (!AcceptImageCount(IOParams, Progress, pages)) return;
  // An index past the end takes the last page: 5 with 3 pages gives 2, and -1 gives 0.
  const int32_t index = std::clamp(IOParams.DCX_ImageIndex, 0, pages - 1);
  IOParams.SetImageIndex(index);
  const int64_t dataSize = Stream.Size() - start;
  const int64_t offset = table.Offsets[size_t(index)];
  // Table offsets count from where the DCX data began, not from the start of the stream.
  Stream.Seek(start + offset, soBeginning);
  PCXReadStream(Stream, Bitmap, IOParams, Preview, Progress, table.PageLength(index, dataSize));
  IOParams.SetImageCount(pages);
}

void DCXReadBuiltin(TOXStream& Stream, TOXBitmap& Bitmap, TIOParams& IOParams, TProgressRec& Progress,
                    bool HeaderOnly, std::unique_ptr<TOXBitmap>& AlphaMask) {
  (void)AlphaMask;
  DCXReadStream(Stream, Bitmap, IOParams, HeaderOnly, Progress);
}

}  // namespace ox
