// What the dialog tests share: one QApplication for the binary (offscreen
// platform), the library started, files written into a private folder.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "formats/library/library_startup.h"

namespace oxtest {

class DialogQtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_dialog";
    static char* argv[] = {name, nullptr};
    app_ = std::make_unique<QApplication>(argc, argv);
    ox::OXInitializeLibrary();
  }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& data) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
}

}  // namespace oxtest
