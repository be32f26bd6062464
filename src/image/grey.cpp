/*
 * Copies the settings' three grey weights into a TOXGreyCoefs, read anew on each call.
 */
#include "image/grey.h"

#include "image/settings.h"

namespace ox {

TOXGreyCoefs CurrentGreyCoefs() {
  const TOXOrvexGlobalSettings& s = OXGlobalSettings();
  return TOXGreyCoefs{s.RedToGrayCoef(), s.GreenToGrayCoef(), s.BlueToGrayCoef()};
}

}  // namespace ox
