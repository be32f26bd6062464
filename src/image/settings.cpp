#include "image/settings.h"

#include <unistd.h>

namespace ox {

TOXOrvexGlobalSettings::TOXOrvexGlobalSettings() = default;

int64_t TOXOrvexGlobalSettings::PhysicalMemorySize() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return int64_t(pages) * int64_t(pageSize);
}

TOXOrvexGlobalSettings& OXGlobalSettings() {
  // Created on first use; the language guarantees one creation even when
  // a load worker asks first.
  static TOXOrvexGlobalSettings settings;
  return settings;
}

}  // namespace ox
