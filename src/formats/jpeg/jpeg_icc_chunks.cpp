#include "formats/jpeg/jpeg_icc_chunks.h"

#include <cstring>

#include "formats/jpeg/jpeg_marker_walker.h"

namespace ox {

namespace {

// Markers that carry a length and are skipped on the way: Huffman and
// arithmetic tables, scans, quantisation and restart definitions, APPn and
// COM. Frame headers and the end of the image end the walk.
bool IsSkippedSegment(int m) {
  return m == 0xC4 || m == 0xC8 || m == 0xCC || (m >= 0xDA && m <= 0xE1) || (m >= 0xE3 && m <= 0xFE);
}
// Markers without a length: stuffed bytes, restarts, SOI, fill bytes.
bool IsStandalone(int m) { return m <= 0xBF || (m >= 0xD0 && m <= 0xD8) || m == 0xFF; }

constexpr char kICCSignature[12] = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0};
constexpr int32_t kICCHeader = 14;  // signature, sequence number, count

}  // namespace

std::optional<std::vector<uint8_t>> CollectJPEGICCProfile(TOXStream& Stream) {
  const int64_t start = Stream.Position();
  std::vector<std::vector<uint8_t>> chunks;
  std::vector<bool> present;
  int64_t total = 0;
  int seen = 0;
  {
    TJPEGMarkerWalker w(Stream);
    for (;;) {
      const int m = w.NextMarker();
      if (m < 0) break;
      if (IsStandalone(m)) continue;
      if (IsSkippedSegment(m)) {
        const int32_t len = w.ReadLength();
        if (len < 2) break;
        w.Skip(len - 2);
        continue;
      }
      if (m != 0xE2) break;  // a frame header or the end of the image
      const int32_t len = w.ReadLength();
      if (len < 2) break;
      std::vector<uint8_t> data(size_t(len - 2));
      if (!w.Read(data.data(), int64_t(data.size()))) break;
      if (data.size() < size_t(kICCHeader) || std::memcmp(data.data(), kICCSignature, 12) != 0) continue;
      const int seq = data[12], count = data[13];
      ++seen;
      // Sequence numbers count from 1; 0 names no place in the profile.
      if (seq >= 1) {
        const size_t idx = size_t(seq - 1);
        if (chunks.size() <= idx) {
          chunks.resize(idx + 1);
          present.resize(idx + 1, false);
        }
        if (!present[idx]) {
          present[idx] = true;
          chunks[idx].assign(data.begin() + kICCHeader, data.end());
          total += int64_t(chunks[idx].size());
        }
      }
      if (seen == count) break;
    }
  }
  Stream.Seek(start, soBeginning);
  if (total <= 0) return std::nullopt;
  std::vector<uint8_t> profile;
  profile.reserve(size_t(total));
  for (const auto& c : chunks) profile.insert(profile.end(), c.begin(), c.end());
  return profile;
}

}  // namespace ox
