// Connects the TIFF reader's JPEG plug point to the JPEG reader.
#pragma once

namespace ox {

void InstallTIFFJPEGBridge();

}  // namespace ox
