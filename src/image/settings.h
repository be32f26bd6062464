// The one library-wide settings object, created on first use.
#pragma once

#include <cstdint>
#include <string>

#include "image/image_limits.h"
#include "image/messages.h"
#include "image/stream.h"

namespace ox {

// A TIFF LZW row decompressor (the default lives with the TIFF reader):
//   CompBuf   the block's compressed bytes; nullptr with Id set frees the state
//   CompSize  the block's length in bytes: no byte past it is ever read
//   LineSize  bytes wanted per row
//   Id        the decoder's state: nullptr before the first row of a block
//   FillOrder 1 (most significant bit first) or 2 (least significant first)
// Returns the buffer whose first LineSize bytes are the row, or nullptr.
using TTIFFLZWDecompFunc = uint8_t* (*)(const uint8_t* CompBuf, int64_t CompSize, int64_t LineSize,
                                        void*& Id, int32_t FillOrder);

// A GIF LZW decompressor. Stream stands at the image data's minimum code
// size byte; the function decodes the colour indices of a Width x Height
// frame into FData (Width * Height bytes, rows top to bottom, interlaced
// rows put in their place) and leaves the stream after the image data.
// Data it cannot decode at all leaves the stream where it stood, which the
// reader takes as a refusal. Positions it never writes keep their content.
using TGIFLZWDecompFunc = void (*)(TOXStream& Stream, int32_t Height, int32_t Width, bool Interlaced,
                                   uint8_t* FData);

class TOXOrvexGlobalSettings {
 public:
  TOXOrvexGlobalSettings();

  // Storage (bitmap locations).
  int64_t DefMinFileSize() const { return fDefMinFileSize; }
  void SetDefMinFileSize(int64_t v) { fDefMinFileSize = v; }
  bool AutoLocateOnDisk() const { return fAutoLocateOnDisk; }
  void SetAutoLocateOnDisk(bool v) { fAutoLocateOnDisk = v; }
  bool AutoFragmentBitmap() const { return fAutoFragmentBitmap; }
  void SetAutoFragmentBitmap(bool v) { fAutoFragmentBitmap = v; }
  const std::string& DefTempPath() const { return fDefTempPath; }
  void SetDefTempPath(const std::string& v) { fDefTempPath = v; }
  // Bits per pixel of the screen, read at creation (no screen: 24).
  int32_t SystemColors() const { return fSystemColors; }
  void SetSystemColors(int32_t v) { fSystemColors = v; }

  // Grey weights in percent.
  int32_t RedToGrayCoef() const { return fRedToGrayCoef; }
  void SetRedToGrayCoef(int32_t v) { fRedToGrayCoef = v; }
  int32_t GreenToGrayCoef() const { return fGreenToGrayCoef; }
  void SetGreenToGrayCoef(int32_t v) { fGreenToGrayCoef = v; }
  int32_t BlueToGrayCoef() const { return fBlueToGrayCoef; }
  void SetBlueToGrayCoef(int32_t v) { fBlueToGrayCoef = v; }

  // Conversion.
  bool UseCMYKProfile() const { return fUseCMYKProfile; }
  void SetUseCMYKProfile(bool v) { fUseCMYKProfile = v; }
  int32_t ColorReductionAlgorithm() const { return fColorReductionAlgorithm; }
  void SetColorReductionAlgorithm(int32_t v) { fColorReductionAlgorithm = v; }
  int32_t ColorReductionQuality() const { return fColorReductionQuality; }
  void SetColorReductionQuality(int32_t v) { fColorReductionQuality = v; }
  bool EnableCMS() const { return fEnableCMS; }
  void SetEnableCMS(bool v) { fEnableCMS = v; }

  // Input.
  int32_t DefaultDPIX() const { return fDefaultDPIX; }
  void SetDefaultDPIX(int32_t v) { fDefaultDPIX = v; }
  int32_t DefaultDPIY() const { return fDefaultDPIY; }
  void SetDefaultDPIY(int32_t v) { fDefaultDPIY = v; }
  int32_t BufferedReadStreamSize() const { return fBufferedReadStreamSize; }
  void SetBufferedReadStreamSize(int32_t v) { fBufferedReadStreamSize = v; }
  bool UseRelativeStreams() const { return fUseRelativeStreams; }
  void SetUseRelativeStreams(bool v) { fUseRelativeStreams = v; }

  // Messages.
  TMsgLanguages MsgLanguage() const { return fMsgLanguage; }
  void SetMsgLanguage(TMsgLanguages v) { fMsgLanguage = v; }

  // Worker threads of the resampling renderer.
  int32_t ImageProcMaxThreads() const { return fImageProcMaxThreads; }
  void SetImageProcMaxThreads(int32_t v) { fImageProcMaxThreads = v; }
  int32_t ImageProcThreadsMinSize() const { return fImageProcThreadsMinSize; }
  void SetImageProcThreadsMinSize(int32_t v) { fImageProcThreadsMinSize = v; }

  // The LZW decompressor TIFF pages use; installed at library start-up.
  TTIFFLZWDecompFunc DefTIFF_LZWDECOMPFUNC() const { return fDefTIFF_LZWDECOMPFUNC; }
  void SetDefTIFF_LZWDECOMPFUNC(TTIFFLZWDecompFunc v) { fDefTIFF_LZWDECOMPFUNC = v; }
  // The LZW decompressor GIF frames use unless their parameters name one;
  // installed at library start-up. Without one GIF files cannot be read.
  TGIFLZWDecompFunc DefGIF_LZWDECOMPFUNC() const { return fDefGIF_LZWDECOMPFUNC; }
  void SetDefGIF_LZWDECOMPFUNC(TGIFLZWDecompFunc v) { fDefGIF_LZWDECOMPFUNC = v; }

  // What a load may allocate unless its parameters say otherwise; zero
  // fields take the built-in defaults (TOXImageLimits).
  const TOXImageLimits& ImageLimits() const { return fImageLimits; }
  void SetImageLimits(const TOXImageLimits& v) { fImageLimits = v; }

  // Total physical memory in bytes, 0 when it cannot be read.
  static int64_t PhysicalMemorySize();

 private:
  int64_t fDefMinFileSize = -1;
  bool fAutoLocateOnDisk = true;
  bool fAutoFragmentBitmap = true;
  std::string fDefTempPath;
  int32_t fSystemColors = 24;
  int32_t fRedToGrayCoef = 21;
  int32_t fGreenToGrayCoef = 71;
  int32_t fBlueToGrayCoef = 8;
  bool fUseCMYKProfile = true;
  int32_t fColorReductionAlgorithm = -1;
  int32_t fColorReductionQuality = -1;
  bool fEnableCMS = false;
  int32_t fDefaultDPIX = 300;
  int32_t fDefaultDPIY = 300;
  int32_t fBufferedReadStreamSize = 1024;
  bool fUseRelativeStreams = false;
  TMsgLanguages fMsgLanguage = msSystem;
  int32_t fImageProcMaxThreads = 4;
  int32_t fImageProcThreadsMinSize = 65536;
  TTIFFLZWDecompFunc fDefTIFF_LZWDECOMPFUNC = nullptr;
  TGIFLZWDecompFunc fDefGIF_LZWDECOMPFUNC = nullptr;
  TOXImageLimits fImageLimits;
};

// The settings object; created on first call. Not locked: like bitmaps it is
// used from one thread at a time.
TOXOrvexGlobalSettings& OXGlobalSettings();

}  // namespace ox
