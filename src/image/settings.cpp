#include "image/settings.h"

#include <unistd.h>

#include <memory>

namespace ox {

TOXOrvexGlobalSettings::TOXOrvexGlobalSettings() = default;

int64_t TOXOrvexGlobalSettings::PhysicalMemorySize() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return int64_t(pages) * int64_t(pageSize);
}

TOXOrvexGlobalSettings& OXGlobalSettings() {
  static std::unique_ptr<TOXOrvexGlobalSettings> settings;
  if (!settings) settings = std::make_unique<TOXOrvexGlobalSettings>();
  return *settings;
}

}  // namespace ox
