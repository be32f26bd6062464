// Counting the temporary files this process holds open. Our temporary files
// are unlinked at creation, so they show up only as open descriptors.
#pragma once

#include <string>

namespace oxtest {

// Number of open descriptors whose file name contains `part`.
int CountOpenFiles(const std::string& part);

}  // namespace oxtest
