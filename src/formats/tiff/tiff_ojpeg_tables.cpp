#include "formats/tiff/tiff_ojpeg_tables.h"

#include <cstddef>

namespace ox {

namespace {

constexpr int64_t kQTableBytes = 64;
constexpr int64_t kHuffmanCountBytes = 16;
// A Huffman table codes at most 256 symbols (one byte each).
constexpr int32_t kMaxHuffmanValues = 256;
// Table ids a frame may refer to (two bits in DQT and DHT).
constexpr size_t kMaxTableIds = 4;

std::vector<uint8_t> ReadQTable(int64_t Offset, const TOJPEGByteReader& Read) {
  if (Offset <= 0) return {};
  std::vector<uint8_t> t = Read(Offset, kQTableBytes);
  if (int64_t(t.size()) != kQTableBytes) return {};
  return t;
}

std::vector<uint8_t> ReadHuffmanTable(int64_t Offset, const TOJPEGByteReader& Read) {
  if (Offset <= 0) return {};
  const std::vector<uint8_t> counts = Read(Offset, kHuffmanCountBytes);
  if (int64_t(counts.size()) != kHuffmanCountBytes) return {};
  int32_t values = 0;
  for (uint8_t c : counts) values += c;
  // An empty table codes nothing: a component that uses it cannot be
  // decoded, so it counts as missing.
  if (values == 0 || values > kMaxHuffmanValues) return {};
  std::vector<uint8_t> t = Read(Offset, kHuffmanCountBytes + values);
  if (int64_t(t.size()) != kHuffmanCountBytes + values) return {};
  return t;
}

// Reads one kind of table for every component into Tables/Index; a table
// already read for an earlier component at the same offset is reused.
template <typename ReadOne>
bool ReadKind(const int32_t* Offsets, int32_t Components, ReadOne readOne, std::vector<std::vector<uint8_t>>& Tables,
              uint8_t* Index) {
  Tables.clear();
  for (int32_t i = 0; i < Components; ++i) {
    int32_t same = -1;
    for (int32_t j = 0; j < i && same < 0; ++j)
      if (Offsets[j] == Offsets[i]) same = Index[j];
    if (same >= 0) {
      Index[i] = uint8_t(same);
      continue;
    }
    std::vector<uint8_t> t = readOne(Offsets[i]);
    if (t.empty() || Tables.size() >= kMaxTableIds) return false;
    Index[i] = uint8_t(Tables.size());
    Tables.push_back(std::move(t));
  }
  return true;
}

void Put16(std::vector<uint8_t>& out, size_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

void PutMarker(std::vector<uint8_t>& out, uint8_t code) {
  out.push_back(0xFF);
  out.push_back(code);
}

bool ValidIndexes(const uint8_t* Index, int32_t Components, size_t Tables) {
  for (int32_t i = 0; i < Components; ++i)
    if (Index[i] >= Tables) return false;
  return true;
}

}  // namespace

bool ReadOJPEGTables(const int32_t* QOffsets, const int32_t* DCOffsets, const int32_t* ACOffsets,
                     const TOJPEGByteReader& Read, TOJPEGTables& Tables) {
  const int32_t n = Tables.Components;
  if (n < 1 || n > kOJPEGMaxComponents || !Read) return false;
  auto q = [&](int32_t o) { return ReadQTable(o, Read); };
  auto h = [&](int32_t o) { return ReadHuffmanTable(o, Read); };
  return ReadKind(QOffsets, n, q, Tables.Q, Tables.QIndex) && ReadKind(DCOffsets, n, h, Tables.DC, Tables.DCIndex) &&
         ReadKind(ACOffsets, n, h, Tables.AC, Tables.ACIndex);
}

std::vector<uint8_t> BuildOJPEGStream(const TOJPEGTables& Tables, int32_t Width, int32_t Height,
                                      const std::vector<uint8_t>& Scan) {
  const int32_t n = Tables.Components;
  if (n < 1 || n > kOJPEGMaxComponents || Width < 1 || Width > 65535 || Height < 1 || Height > 65535) return {};
  if (Tables.HSampling < 1 || Tables.HSampling > 4 || Tables.VSampling < 1 || Tables.VSampling > 4) return {};
  if (Tables.RestartInterval < 0 || Tables.RestartInterval > 65535) return {};
  if (Tables.Q.empty() || Tables.Q.size() > kMaxTableIds || Tables.DC.empty() || Tables.DC.size() > kMaxTableIds ||
      Tables.AC.empty() || Tables.AC.size() > kMaxTableIds)
    return {};
  if (!ValidIndexes(Tables.QIndex, n, Tables.Q.size()) || !ValidIndexes(Tables.DCIndex, n, Tables.DC.size()) ||
      !ValidIndexes(Tables.ACIndex, n, Tables.AC.size()))
    return {};
  for (const auto& t : Tables.Q)
    if (int64_t(t.size()) != kQTableBytes) return {};
  size_t huffmanBytes = 0;
  for (const auto* kind : {&Tables.DC, &Tables.AC})
    for (const auto& t : *kind) {
      if (int64_t(t.size()) <= kHuffmanCountBytes || int64_t(t.size()) > kHuffmanCountBytes + kMaxHuffmanValues)
        return {};
      huffmanBytes += 1 + t.size();
    }

  // Component ids 1, 2, 3 say YCbCr and 'R', 'G', 'B' say RGB (converted
  // by nobody) to a decoder that finds neither a JFIF nor an Adobe marker.
  static const uint8_t kYCbCrIds[kOJPEGMaxComponents] = {1, 2, 3};
  static const uint8_t kRGBIds[kOJPEGMaxComponents] = {'R', 'G', 'B'};
  const uint8_t* ids = Tables.Color == ojcRGB || Tables.KeepSamples ? kRGBIds : kYCbCrIds;
  // Subsampling applies to YCbCr only: the luma component carries the
  // factors, the chroma components one sample per MCU.
  const bool sampled = Tables.Color == ojcYCbCr && n == 3;
  const int32_t h0 = sampled ? Tables.HSampling : 1, v0 = sampled ? Tables.VSampling : 1;

  std::vector<uint8_t> out;
  out.reserve(Scan.size() + 1024);
  PutMarker(out, 0xD8);  // SOI

  PutMarker(out, 0xDB);  // DQT: 8-bit tables
  Put16(out, 2 + Tables.Q.size() * (1 + kQTableBytes));
  for (size_t i = 0; i < Tables.Q.size(); ++i) {
    out.push_back(uint8_t(i));
    out.insert(out.end(), Tables.Q[i].begin(), Tables.Q[i].end());
  }

  PutMarker(out, 0xC4);  // DHT: DC tables are class 0, AC tables class 1
  Put16(out, 2 + huffmanBytes);
  for (uint8_t cls = 0; cls < 2; ++cls) {
    const auto& kind = cls == 0 ? Tables.DC : Tables.AC;
    for (size_t i = 0; i < kind.size(); ++i) {
      out.push_back(uint8_t(cls << 4 | i));
      out.insert(out.end(), kind[i].begin(), kind[i].end());
    }
  }

  if (Tables.RestartInterval > 0) {
    PutMarker(out, 0xDD);  // DRI
    Put16(out, 4);
    Put16(out, size_t(Tables.RestartInterval));
  }

  PutMarker(out, 0xC0);  // SOF0: baseline, 8 bits per sample
  Put16(out, size_t(8 + 3 * n));
  out.push_back(8);
  Put16(out, size_t(Height));
  Put16(out, size_t(Width));
  out.push_back(uint8_t(n));
  for (int32_t i = 0; i < n; ++i) {
    out.push_back(ids[i]);
    out.push_back(i == 0 ? uint8_t(h0 << 4 | v0) : uint8_t(0x11));
    out.push_back(Tables.QIndex[i]);
  }

  PutMarker(out, 0xDA);  // SOS: one interleaved scan of every component
  Put16(out, size_t(6 + 2 * n));
  out.push_back(uint8_t(n));
  for (int32_t i = 0; i < n; ++i) {
    out.push_back(ids[i]);
    out.push_back(uint8_t(Tables.DCIndex[i] << 4 | Tables.ACIndex[i]));
  }
  out.push_back(0);   // spectral selection start
  out.push_back(63);  // spectral selection end
  out.push_back(0);   // successive approximation

  out.insert(out.end(), Scan.begin(), Scan.end());
  PutMarker(out, 0xD9);  // EOI
  return out;
}

}  // namespace ox
