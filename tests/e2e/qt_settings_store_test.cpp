/*
 * Checks QtSettingsStore against real QSettings files. SetUp points the native user-scope path at
 * a temporary folder, and the tests write and read values by application, group and key, across
 * separate store instances. They also check which file appears on disk.
 */
#include "platform/qt/qt_settings_store.h"

#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace corvane::e2e {
namespace {

using platform::qt::QtSettingsStore;

// The application name contains non-ASCII characters, which must survive in keys and in the file
// name.
constexpr const char* kApplication = "Corvane仿真编程器KRT520";

class QtSettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    // Every native user-scope QSettings file then lands in the temporary folder instead of the
    // user's configuration.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
  }

  QTemporaryDir folder;
  QtSettingsStore store;
};

TEST_F(QtSettingsStoreTest, ValuesComeBackAsStoredAndSurviveANewStore) {
  store.Set(kApplication, "SysInfo", "DeviceID", "7");
  store.Set(kApplication, "SysInfo", "ComPortSetting", "3");
  EXPECT_EQ(store.Get(kApplication, "SysInfo", "DeviceID"), "7");
  // A second store reads what the first wrote. Below, it also sees a later change, so values are
  // not kept per instance.
  const QtSettingsStore later;
  EXPECT_EQ(later.Get(kApplication, "SysInfo", "ComPortSetting"), "3");
  store.Set(kApplication, "SysInfo", "DeviceID", "12");
  EXPECT_EQ(later.Get(kApplication, "SysInfo", "DeviceID"), "12");
}

TEST_F(QtSettingsStoreTest, AbsentKeysAreNotInventedAndNamesAreKeptApart) {
  EXPECT_EQ(store.Get(kApplication, "SysInfo", "DeviceID"), std::nullopt);
  store.Set(kApplication, "SysInfo", "DeviceID", "5");
  EXPECT_EQ(store.Get(kApplication, "Ports", "DeviceID"), std::nullopt);
  EXPECT_EQ(store.Get("another program", "SysInfo", "DeviceID"), std::nullopt);
  store.Set(kApplication, "Ports", "Com3", "/dev/ttyACM0");
  EXPECT_EQ(store.Get(kApplication, "Ports", "Com3"), "/dev/ttyACM0");
}

TEST_F(QtSettingsStoreTest, TextIsStoredAsGivenEvenWhenItLooksLikeSomethingElse) {
  // These values could be taken for a number, a list or a boolean, and every one must come back as
  // the same text.
  for (const std::string value : {"", "007", " 3 ", "1,2", "true", "名字"}) {
    store.Set(kApplication, "SysInfo", "Key", value);
    EXPECT_EQ(store.Get(kApplication, "SysInfo", "Key"), value);
  }
}

TEST_F(QtSettingsStoreTest, OneFilePerApplicationUnderTheOrganisation) {
  store.Set(kApplication, "SysInfo", "DeviceID", "1");
  // The expected file is <folder>/Corvane/<application>.conf, one file under the organisation
  // folder.
  const QString file = folder.filePath(QString("Corvane/") + kApplication + ".conf");
  EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
}

}  // namespace
}  // namespace corvane::e2e
