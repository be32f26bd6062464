// Library start-up and shutdown: everything that must be in place before
// the first load (the default LZW procedures in the settings, the format
// registry, the readers behind the input component, the fax code tables,
// the parameters bitmaps create for themselves).
#pragma once

namespace ox {

// Safe to call more than once and from several places; the work is done once.
void OXInitializeLibrary();
void OXFinalizeLibrary();

}  // namespace ox
