// Restores the colour settings a test changes, whether the test passes,
// fails or leaves early through an ASSERT.
#pragma once

#include "image/settings.h"

namespace oxtest {

class ColorSettingsGuard {
 public:
  ColorSettingsGuard()
      : fUseCMYKProfile(ox::OXGlobalSettings().UseCMYKProfile()), fEnableCMS(ox::OXGlobalSettings().EnableCMS()) {}
  ~ColorSettingsGuard() {
    ox::OXGlobalSettings().SetUseCMYKProfile(fUseCMYKProfile);
    ox::OXGlobalSettings().SetEnableCMS(fEnableCMS);
  }
  ColorSettingsGuard(const ColorSettingsGuard&) = delete;
  ColorSettingsGuard& operator=(const ColorSettingsGuard&) = delete;

 private:
  bool fUseCMYKProfile;
  bool fEnableCMS;
};

}  // namespace oxtest
