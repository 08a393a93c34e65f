#include "platform/port_map.h"

#include <map>

#include <gtest/gtest.h>

#include "platform/fakes/memory_settings.h"

namespace corvane::platform {
namespace {

constexpr const char* kApplication = "Corvane仿真编程器KRT520";

class PortMapTest : public ::testing::Test {
 protected:
  std::string PathOf(int portNumber) {
    return PortDevicePath(portNumber, settings, kApplication,
                          [this](const std::string& name) -> std::optional<std::string> {
                            auto it = environment.find(name);
                            if (it == environment.end()) return std::nullopt;
                            return it->second;
                          });
  }

  fakes::MemorySettings settings;
  std::map<std::string, std::string> environment;
};

struct DefaultCase {
  int portNumber;
  const char* path;
};

class PortMapDefaults : public PortMapTest, public ::testing::WithParamInterface<DefaultCase> {};

TEST_P(PortMapDefaults, FollowTheMachinesNaming) {
  EXPECT_EQ(PathOf(GetParam().portNumber), GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Linux, PortMapDefaults,
    ::testing::Values(DefaultCase{1, "/dev/ttyS0"}, DefaultCase{4, "/dev/ttyS3"},
                      DefaultCase{5, "/dev/ttyUSB0"}, DefaultCase{8, "/dev/ttyUSB3"},
                      DefaultCase{9, "/dev/ttyUSB4"}, DefaultCase{255, "/dev/ttyUSB250"},
                      DefaultCase{0, ""}, DefaultCase{-1, ""}));

TEST_F(PortMapTest, SettingsOverrideTheDefaultForThatPortOnly) {
  settings.Set(kApplication, kPortsSection, "Com3", "/dev/ttyACM0");
  EXPECT_EQ(PathOf(3), "/dev/ttyACM0");
  EXPECT_EQ(PathOf(2), "/dev/ttyS1");
  // Another program's overrides are its own.
  settings.Set("another program", kPortsSection, "Com2", "/dev/ttyACM9");
  EXPECT_EQ(PathOf(2), "/dev/ttyS1");
}

TEST_F(PortMapTest, EnvironmentOverridesTheSettings) {
  settings.Set(kApplication, kPortsSection, "Com3", "/dev/ttyACM0");
  environment["CORVANE_COM3"] = "/tmp/corvane-emu";
  EXPECT_EQ(PathOf(3), "/tmp/corvane-emu");
  EXPECT_EQ(PathOf(13), "/dev/ttyUSB8");
}

TEST_F(PortMapTest, EmptyOverridesAreIgnored) {
  environment["CORVANE_COM1"] = "";
  settings.Set(kApplication, kPortsSection, "Com1", "");
  EXPECT_EQ(PathOf(1), "/dev/ttyS0");
}

TEST_F(PortMapTest, PortZeroStaysUnchosenWhateverTheOverrides) {
  environment["CORVANE_COM0"] = "/dev/ttyACM0";
  settings.Set(kApplication, kPortsSection, "Com0", "/dev/ttyACM1");
  EXPECT_EQ(PathOf(0), "");
}

}  // namespace
}  // namespace corvane::platform
