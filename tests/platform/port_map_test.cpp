/*
 * Tests MapPort, which turns a port number into a device path taken from a built-in default, from
 * this program's Com<n> entry in the settings, or from a CORVANE_COM<n> environment variable,
 * where the environment beats the settings, and which reports the deciding place as a PortSource.
 * SavePortMapping writes that settings entry. Map feeds the fixture's environment map to MapPort
 * as the variable lookup. Port numbers below 1 map to an empty path whatever is set.
 */
#include "platform/port_map.h"

#include <map>

#include <gtest/gtest.h>

#include "platform/fakes/memory_settings.h"

namespace corvane::platform {
namespace {

// The settings are read under this application name, so another name's entries never apply here.
constexpr const char* kApplication = "Corvane仿真编程器KRT520";

class PortMapTest : public ::testing::Test {
 protected:
  PortMapping Map(int portNumber) {
    return MapPort(portNumber, settings, kApplication,
                   [this](const std::string& name) -> std::optional<std::string> {
                     auto it = environment.find(name);
                     if (it == environment.end()) return std::nullopt;
                     return it->second;
                   });
  }
  std::string PathOf(int portNumber) { return Map(portNumber).path; }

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

// Ports 1 to 4 map to ttyS0 to ttyS3, and port n from 5 up maps to ttyUSB(n−5), so 9 gives ttyUSB4
// and 255 gives ttyUSB250.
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
  // Port 13 has no override and falls to its default, ttyUSB8, which is 13 minus 5.
  EXPECT_EQ(PathOf(13), "/dev/ttyUSB8");
}

TEST_F(PortMapTest, EachNumberSaysWhichPlaceDecided) {
  settings.Set(kApplication, kPortsSection, "Com2", "/dev/serial/by-id/usb-FTDI_A50285BI");
  settings.Set(kApplication, kPortsSection, "Com3", "/dev/ttyACM0");
  environment["CORVANE_COM3"] = "/tmp/corvane-emu";
  EXPECT_EQ(Map(1).source, PortSource::Default);
  EXPECT_EQ(Map(2).source, PortSource::Settings);
  EXPECT_EQ(Map(2).path, "/dev/serial/by-id/usb-FTDI_A50285BI");
  EXPECT_EQ(Map(3).source, PortSource::Environment);
  EXPECT_EQ(Map(3).path, "/tmp/corvane-emu");
}

TEST_F(PortMapTest, SavingMapsTheNumberAndAnEmptyPathGivesItBack) {
  SavePortMapping(5, "/dev/serial/by-id/usb-Prolific-if00", settings, kApplication);
  EXPECT_EQ(settings.Get(kApplication, kPortsSection, "Com5"),
            "/dev/serial/by-id/usb-Prolific-if00");
  EXPECT_EQ(Map(5).source, PortSource::Settings);
  SavePortMapping(5, "", settings, kApplication);
  // After an empty path is saved, Map reports the default path and Default as the source again.
  EXPECT_EQ(Map(5).path, "/dev/ttyUSB0");
  EXPECT_EQ(Map(5).source, PortSource::Default);
  SavePortMapping(0, "/dev/ttyACM0", settings, kApplication);
  // Only the entry written for Com5 is counted, so the save for port 0 added nothing.
  EXPECT_EQ(settings.values.size(), 1u) << "port 0 is never saved";
}

TEST_F(PortMapTest, EmptyOverridesAreIgnored) {
  environment["CORVANE_COM1"] = "";
  settings.Set(kApplication, kPortsSection, "Com1", "");
  // Empty values in both places count as unset, so the default ttyS0 applies.
  EXPECT_EQ(PathOf(1), "/dev/ttyS0");
}

TEST_F(PortMapTest, PortZeroStaysUnchosenWhateverTheOverrides) {
  environment["CORVANE_COM0"] = "/dev/ttyACM0";
  settings.Set(kApplication, kPortsSection, "Com0", "/dev/ttyACM1");
  // Overrides named for Com0 are not consulted, and port 0 stays unmapped.
  EXPECT_EQ(PathOf(0), "");
}

}  // namespace
}  // namespace corvane::platform
