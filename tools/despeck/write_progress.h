// Progress of a writer: called with a percentage as rows are written.
#pragma once

#include <functional>

namespace oxtool {

using WriteProgress = std::function<void(int percent)>;

}  // namespace oxtool
