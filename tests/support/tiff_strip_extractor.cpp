/*
 * Pulls what the strip decompression tests need out of the first directory of a classic TIFF, and
 * reads binary PBM rasters to compare with. ExtractTiffStrips reads the byte-order mark and builds
 * a Reader for that order. It walks the directory's 12-byte entries, keeps the SHORT and LONG
 * values of the tags it knows, and then copies out each strip's bytes. It refuses any offset or
 * count that falls outside the file. ReadPbm works separately and takes the width, height and
 * packed rows of a P4 file.
 */
#include "support/tiff_strip_extractor.h"

#include <cctype>

namespace oxtest {

namespace {

class Reader {
 public:
  Reader(const std::vector<uint8_t>& d, bool bigEndian) : fData(d), fBig(bigEndian) {}
  // Written as count <= size - offset after checking offset <= size, so the test itself never adds
  // two values that could overflow.
  bool Has(uint64_t offset, uint64_t count) const { return offset <= fData.size() && count <= fData.size() - offset; }
  uint32_t U16(uint64_t o) const {
    // Neither U16 nor U32 checks bounds; callers test Has first.
    return fBig ? (fData[o] << 8 | fData[o + 1]) : (fData[o] | fData[o + 1] << 8);
  }
  uint32_t U32(uint64_t o) const {
    return fBig ? (uint32_t(U16(o)) << 16 | U16(o + 2)) : (U16(o) | uint32_t(U16(o + 2)) << 16);
  }

 private:
  const std::vector<uint8_t>& fData;
  bool fBig;
};

}  // namespace

bool ExtractTiffStrips(const std::vector<uint8_t>& file, TiffStrips& out) {
  // Starts from the defaults, so after a false return out holds only what this file had set by
  // then.
  out = TiffStrips();
  if (file.size() < 8) return false;
  if (file[0] == 'M' && file[1] == 'M')
    out.BigEndian = true;
  else if (!(file[0] == 'I' && file[1] == 'I'))
    return false;
  Reader r(file, out.BigEndian);
  // Only 42 is accepted here, so BigTIFF's 43 is refused.
  if (r.U16(2) != 42) return false;
  const uint64_t ifd = r.U32(4);
  if (!r.Has(ifd, 2)) return false;
  const uint32_t count = r.U16(ifd);
  if (!r.Has(ifd + 2, uint64_t(count) * 12)) return false;

  std::vector<uint32_t> offsets, byteCounts;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t e = ifd + 2 + uint64_t(i) * 12;
    const uint32_t tag = r.U16(e), type = r.U16(e + 2), n = r.U32(e + 4);
    // Only SHORT (3) and LONG (4) items are read. Entries of other types, or with a count of zero,
    // are skipped, so a known tag stored as another type keeps its default.
    const uint32_t size = type == 3 ? 2 : type == 4 ? 4 : 0;
    if (size == 0 || n == 0) continue;
    // Values of 4 bytes or fewer sit in the entry's own value field, and larger ones at the offset
    // stored there. For example, two SHORTs are inline and two LONGs are at an offset.
    const uint64_t at = uint64_t(size) * n <= 4 ? e + 8 : r.U32(e + 8);
    if (!r.Has(at, uint64_t(size) * n)) return false;
    std::vector<uint32_t> values(n);
    for (uint32_t k = 0; k < n; ++k) values[k] = size == 2 ? r.U16(at + 2 * k) : r.U32(at + 4 * k);
    // Single-valued tags keep only the first item; 273 and 279 keep every item.
    switch (tag) {
      case 256: out.Width = int32_t(values[0]); break;
      case 257: out.Height = int32_t(values[0]); break;
      case 258: out.BitsPerSample = int32_t(values[0]); break;
      case 259: out.Compression = int32_t(values[0]); break;
      case 262: out.Photometric = int32_t(values[0]); break;
      case 266: out.FillOrder = int32_t(values[0]); break;
      case 273: offsets = values; break;
      case 277: out.SamplesPerPixel = int32_t(values[0]); break;
      case 278: out.RowsPerStrip = int32_t(values[0]); break;
      case 279: byteCounts = values; break;
      case 284: out.PlanarConfiguration = int32_t(values[0]); break;
      case 292: out.T4Options = values[0]; break;
      case 317: out.Predictor = int32_t(values[0]); break;
      default: break;
    }
  }
  // Offsets and byte counts pair up by index, so the two lists must be the same length.
  if (offsets.empty() || offsets.size() != byteCounts.size()) return false;
  // A missing (0) or too-large RowsPerStrip is taken as one strip covering the whole height.
  if (out.RowsPerStrip <= 0 || out.RowsPerStrip > out.Height) out.RowsPerStrip = out.Height;
  for (size_t s = 0; s < offsets.size(); ++s) {
    if (!r.Has(offsets[s], byteCounts[s])) return false;
    out.Strips.emplace_back(file.begin() + offsets[s], file.begin() + offsets[s] + byteCounts[s]);
  }
  return true;
}

bool ReadPbm(const std::vector<uint8_t>& file, PbmImage& out) {
  size_t pos = 0;
  auto skipSpace = [&]() {
    while (pos < file.size()) {
      if (file[pos] == '#')
        while (pos < file.size() && file[pos] != '\n') ++pos;
      else if (std::isspace(file[pos]))
        ++pos;
      else
        break;
    }
  };
  auto number = [&]() {
    skipSpace();
    int64_t v = 0;
    while (pos < file.size() && std::isdigit(file[pos]) && v < (1 << 24)) v = v * 10 + (file[pos++] - '0');
    return int32_t(v);
  };
  if (file.size() < 3 || file[0] != 'P' || file[1] != '4') return false;
  pos = 2;
  out.Width = number();
  out.Height = number();
  // Exactly one separator byte is assumed, as in the P4 layout, and it is not checked.
  ++pos;  // the single white-space character before the raster
  // Rows are padded to whole bytes, e.g. width 10 and height 3 need 2 * 3 = 6 bytes.
  const size_t size = size_t((out.Width + 7) / 8) * size_t(out.Height);
  // Sizes of zero or less are refused only here, after size has been computed. Bytes after the
  // raster are ignored.
  if (out.Width <= 0 || out.Height <= 0 || pos > file.size() || file.size() - pos < size) return false;
  out.Bits.assign(file.begin() + int64_t(pos), file.begin() + int64_t(pos + size));
  return true;
}

}  // namespace oxtest
