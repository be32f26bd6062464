// Qt stays in the ui layer: no file of the library, its tools, fuzz targets
// or non-ui tests includes a Qt header, so all of them build and run without
// a display or a Qt installation. The benchmarks may link Qt as a peer to
// measure against and are not scanned.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// True when the line includes a Qt header: <QWidget>, <QtCore/QObject>,
// <QtGui>, "qobject.h" style forwarding headers, or a generated ui_*.h form.
bool IncludesQt(const std::string& line) {
  static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  std::smatch m;
  if (!std::regex_search(line, m, include)) return false;
  const std::string name = m[1].str();
  static const std::regex qt(
      R"(^(Qt[A-Za-z]*/)?Q[A-Z][A-Za-z0-9]*$|^Qt[A-Z][A-Za-z]*(/.*)?$|^q(t|global|object|string|widget|image|application|painter|debug)[a-z0-9_]*\.h$|(^|/)ui_[A-Za-z0-9_]+\.h$)");
  return std::regex_search(name, qt);
}

struct Case {
  const char* line;
  bool qt;
};

TEST(QtIncludeDetector, TellsQtHeadersFromOthers) {
  const Case cases[] = {
      {"#include <QWidget>", true},
      {"  #  include <QtCore/QObject>", true},
      {"#include <QtWidgets>", true},
      {"#include <qglobal.h>", true},
      {"#include \"ui_umain.h\"", true},
      {"#include <QImage> // for the peer", true},
      {"#include <queue>", false},
      {"#include <quadmath.h>", false},
      {"#include \"image/bitmap.h\"", false},
      {"#include \"ui/view/orvex_view.h\"", false},
      {"// #include <QWidget> is not for this file", false},
      {"#include <gtest/gtest.h>", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IncludesQt(c.line), c.qt) << c.line;
}

bool IsSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".c" || ext == ".inc";
}

// Files outside the ui folders that include Qt, as "path:line".
std::vector<std::string> QtIncludesOutsideUi(const fs::path& root) {
  std::vector<std::string> found;
  const char* scanned[] = {"src", "tests", "tools", "fuzz"};
  for (const char* top : scanned) {
    const fs::path dir = root / top;
    if (!fs::is_directory(dir)) continue;
    for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator(); ++it) {
      const fs::path rel = fs::relative(it->path(), root);
      const std::string r = rel.generic_string();
      if (it->is_directory() && (r == "src/ui" || r == "tests/ui")) {
        it.disable_recursion_pending();
        continue;
      }
      if (!it->is_regular_file() || !IsSource(it->path())) continue;
      std::ifstream in(it->path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n)
        if (IncludesQt(line)) found.push_back(r + ":" + std::to_string(n) + ": " + line);
    }
  }
  return found;
}

TEST(Layering, NoQtOutsideTheUiFolders) {
  const fs::path root = OX_SOURCE_DIR;
  ASSERT_TRUE(fs::is_directory(root / "src" / "image")) << "source tree not found at " << root;
  // The scan must see the ui layer's own Qt includes when it looks there,
  // or it proves nothing.
  ASSERT_TRUE(fs::exists(root / "src" / "ui" / "view" / "orvex_view.h"));
  const std::vector<std::string> found = QtIncludesOutsideUi(root);
  std::string list;
  for (const std::string& f : found) list += "\n  " + f;
  EXPECT_TRUE(found.empty()) << "Qt included outside src/ui and tests/ui:" << list;
}

TEST(Layering, ScanFindsQtWhereItIs) {
  // The same scanner, pointed at the ui folder, must find its Qt includes.
  const fs::path view = fs::path(OX_SOURCE_DIR) / "src" / "ui" / "view" / "orvex_view.h";
  std::ifstream in(view);
  std::string line;
  int qt = 0;
  while (std::getline(in, line)) qt += IncludesQt(line) ? 1 : 0;
  EXPECT_GT(qt, 0);
}

}  // namespace
