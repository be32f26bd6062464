// despeck: the command-line shell over the library (see cli.h).
#include <string>
#include <vector>

#include "despeck/cli.h"
#include "formats/library/library_startup.h"

int main(int argc, char** argv) {
  ox::OXInitializeLibrary();
  std::vector<std::string> args(argv + 1, argv + argc);
  return oxtool::RunDespeckTool(std::move(args));
}
