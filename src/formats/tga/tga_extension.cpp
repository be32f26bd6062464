#include "formats/tga/tga_extension.h"

#include <cstring>
#include <string>

#include "formats/tga/tga_date.h"

namespace ox {

namespace {

constexpr char kSignature[] = "TRUEVISION-XFILE.";  // followed by a zero byte

uint16_t Word(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t DWord(const uint8_t* p) { return uint32_t(Word(p)) | (uint32_t(Word(p + 2)) << 16); }

// A text field: up to its first zero byte, never beyond the field.
std::string Text(const uint8_t* p, size_t length) {
  size_t n = 0;
  while (n < length && p[n]) ++n;
  return std::string(reinterpret_cast<const char*>(p), n);
}

double Ratio(const uint8_t* p, double fallback) {
  const uint16_t num = Word(p), den = Word(p + 2);
  return num && den ? double(num) / double(den) : fallback;
}

// The extension area's offset from the image start, or 0 when the stream
// has no valid footer or the area would not lie wholly inside the stream.
int64_t ExtensionOffset(TOXStream& Stream, int64_t ImageStart) {
  const int64_t size = Stream.Size() - ImageStart;
  if (size < kTGAFooterSize) return 0;
  uint8_t footer[kTGAFooterSize];
  if (Stream.Seek(ImageStart + size - kTGAFooterSize, soBeginning) < 0 || !Stream.ReadExact(footer, kTGAFooterSize))
    return 0;
  if (std::memcmp(footer + 8, kSignature, sizeof kSignature) != 0) return 0;
  // Offset 0 means "no extension area"; reading one there would take the
  // file header for it.
  const int64_t offset = DWord(footer);
  if (offset == 0 || offset + kTGAExtensionSize > size) return 0;
  return offset;
}

}  // namespace

void ReadTGAExtension(TOXStream& Stream, int64_t ImageStart, TIOParams& IOParams) {
  IOParams.TGA_Author.clear();
  IOParams.TGA_ImageName.clear();
  IOParams.TGA_Date = TGAToday();
  IOParams.TGA_Background = TRGB{0, 0, 0};
  IOParams.TGA_AspectRatio = 1;
  IOParams.TGA_Gamma = 2.2;

  const int64_t offset = ExtensionOffset(Stream, ImageStart);
  if (!offset) return;
  uint8_t ext[kTGAExtensionSize] = {};
  if (Stream.Seek(ImageStart + offset, soBeginning) < 0) return;
  Stream.Read(ext, kTGAExtensionSize);

  IOParams.TGA_Author = Text(ext + 2, 41);
  const uint8_t* date = ext + 367;
  EncodeTGADate(Word(date), Word(date + 2), Word(date + 4), Word(date + 6), Word(date + 8), Word(date + 10),
                IOParams.TGA_Date);
  IOParams.TGA_ImageName = Text(ext + 379, 41);
  IOParams.TGA_Background = TRGB{ext[470], ext[471], ext[472]};
  IOParams.TGA_AspectRatio = Ratio(ext + 474, 1);
  IOParams.TGA_Gamma = Ratio(ext + 478, 2.2);
}

}  // namespace ox
