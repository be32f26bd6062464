#include "formats/pnm/pnm_raster.h"

#include <cstring>
#include <vector>

namespace ox {

namespace {

void ReportRow(TPNMRasterJob& Job, int32_t RowsDone) { Job.Progress.Report(int(RowsDone * Job.Progress.per1)); }

void PutGrey(uint8_t* row, int32_t x, uint8_t v) {
  row[x * 3] = v;
  row[x * 3 + 1] = v;
  row[x * 3 + 2] = v;
}

}  // namespace

bool DecodePNMPlainBits(TPNMRasterJob& Job) {
  int32_t x = 0, y = 0;
  uint8_t* row = Job.Bitmap.ScanLine(0);
  uint8_t b = 0;
  while (y < Job.Height && Job.Tokens.ReadByte(b)) {
    // In the file "1" is black; in ox1g a set bit is white.
    if (b == '0')
      row[x >> 3] |= uint8_t(0x80 >> (x & 7));
    else if (b == '1')
      row[x >> 3] &= uint8_t(~(0x80 >> (x & 7)));
    else
      continue;
    if (++x == Job.Width) {
      x = 0;
      if (++y < Job.Height) {
        ReportRow(Job, y);
        row = Job.Bitmap.ScanLine(y);
      }
    }
  }
  return y == Job.Height;
}

bool DecodePNMPlainSamples(TPNMRasterJob& Job, int Channels) {
  for (int32_t y = 0; y < Job.Height; ++y) {
    uint8_t* row = Job.Bitmap.ScanLine(y);
    for (int32_t x = 0; x < Job.Width; ++x) {
      uint8_t v[3] = {0, 0, 0};
      for (int c = 0; c < Channels; ++c) {
        const std::string token = Job.Tokens.Next();
        // An exhausted stream would only give zeros, which the cleared rows
        // already hold: stop instead of spinning through a claimed size.
        if (token.empty()) return false;
        // A comment in the raster takes a sample's place and reads as 0.
        const int64_t value = PNMTokenValue(token, 0);
        v[c] = Job.MaxVal < 255 ? ScalePNMSmallMaxval(value, Job.MaxVal)
                                : uint8_t(ScalePNMSample(value, Job.MaxVal, 255));
      }
      if (Channels == 1) {
        PutGrey(row, x, v[0]);
      } else {
        row[x * 3] = v[2];
        row[x * 3 + 1] = v[1];
        row[x * 3 + 2] = v[0];
      }
    }
    ReportRow(Job, y + 1);
  }
  return true;
}

bool DecodePNMRawBits(TPNMRasterJob& Job) {
  const int64_t rowBytes = (int64_t(Job.Width) + 7) / 8;
  for (int32_t y = 0; y < Job.Height; ++y) {
    uint8_t* row = Job.Bitmap.ScanLine(y);
    const int64_t n = Job.In.Read(row, rowBytes);
    // The file's set bit is black, ox1g's is white.
    for (int64_t i = 0; i < n; ++i) row[i] = uint8_t(~row[i]);
    ReportRow(Job, y + 1);
    if (n < rowBytes) return false;
  }
  return true;
}

bool DecodePNMRaw8(TPNMRasterJob& Job, int Channels) {
  const int64_t rowBytes = int64_t(Job.Width) * Channels;
  std::vector<uint8_t> buf(static_cast<size_t>(rowBytes));
  for (int32_t y = 0; y < Job.Height; ++y) {
    const int64_t n = Job.In.Read(buf.data(), rowBytes);
    const int64_t pixels = n / Channels;
    uint8_t* row = Job.Bitmap.ScanLine(y);
    // Samples of a maximum value below 255 are stretched to the full range,
    // grey and colour alike.
    if (Job.MaxVal < 255) {
      for (int64_t i = 0; i < pixels * Channels; ++i) buf[size_t(i)] = ScalePNMSmallMaxval(buf[size_t(i)], Job.MaxVal);
    }
    if (Channels == 1) {
      for (int64_t x = 0; x < pixels; ++x) PutGrey(row, int32_t(x), buf[x]);
    } else {
      for (int64_t x = 0; x < pixels; ++x) {
        row[x * 3] = buf[x * 3 + 2];
        row[x * 3 + 1] = buf[x * 3 + 1];
        row[x * 3 + 2] = buf[x * 3];
      }
    }
    ReportRow(Job, y + 1);
    if (n < rowBytes) return false;
  }
  return true;
}

bool DecodePNMRaw16(TPNMRasterJob& Job, int Channels, bool Native) {
  const int64_t rowBytes = int64_t(Job.Width) * Channels * 2;
  std::vector<uint8_t> buf(static_cast<size_t>(rowBytes));
  for (int32_t y = 0; y < Job.Height; ++y) {
    const int64_t n = Job.In.Read(buf.data(), rowBytes);
    const int64_t pixels = n / (Channels * 2);
    uint8_t* row = Job.Bitmap.ScanLine(y);
    auto sample = [&](int64_t i) { return uint16_t((buf[i * 2] << 8) | buf[i * 2 + 1]); };
    for (int64_t x = 0; x < pixels; ++x) {
      if (Channels == 1) {
        const int64_t v = sample(x);
        if (Native) {
          const uint16_t s = uint16_t(ScalePNMSample(v, Job.MaxVal, 65535));
          std::memcpy(row + x * 2, &s, 2);
        } else {
          PutGrey(row, int32_t(x), uint8_t(ScalePNMSample(v, Job.MaxVal, 255)));
        }
      } else if (Native) {
        const TRGB48 p{sample(x * 3), sample(x * 3 + 1), sample(x * 3 + 2)};
        std::memcpy(row + x * 6, &p, 6);
      } else {
        // The high byte of each sample, not rescaled by the maximum value.
        row[x * 3] = buf[x * 6 + 4];
        row[x * 3 + 1] = buf[x * 6 + 2];
        row[x * 3 + 2] = buf[x * 6];
      }
    }
    ReportRow(Job, y + 1);
    if (n < rowBytes) return false;
  }
  return true;
}

}  // namespace ox
