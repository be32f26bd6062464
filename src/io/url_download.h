// Downloading a resource named by an http, https or ftp URL into memory.
#pragma once

#include <string>

#include "image/events.h"
#include "image/stream.h"

namespace ox {

// Downloads URL into Dest. Progress goes to OnProgress (percentage of the
// announced size); the transfer stops when *Aborting becomes true. Only the
// http, https and ftp schemes are accepted (redirects may not leave them).
// Returns false on any failure (unknown host, HTTP status of 400 or more,
// refused scheme, abort).
bool DownloadURL(const std::string& URL, TOXMemoryStream& Dest, const TOXProgressEvent& OnProgress,
                 TOXObject* Sender, const bool* Aborting);

}  // namespace ox
