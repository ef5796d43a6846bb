#include "tools/cups-backend/DeviceUri.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quordalvane::cups {
namespace {

struct Pair {
  const char* uri;
  const char* device;
};

void PrintTo(const Pair& pair, std::ostream* out) {
  *out << pair.uri;
}

class DeviceUris : public testing::TestWithParam<Pair> {};

TEST_P(DeviceUris, AreParsedIntoTheNamedDevice) {
  EXPECT_EQ(parseDeviceUri(GetParam().uri).device, GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(
    Written, DeviceUris,
    testing::Values(Pair{"quor:/tcp/192.0.2.10:9100", "tcp:192.0.2.10:9100"},
                    Pair{"quor:///tcp/192.0.2.10:9100", "tcp:192.0.2.10:9100"},
                    Pair{"quor:/tcp/[::1]:9100", "tcp:[::1]:9100"},
                    Pair{"quor:/tcp/%5B::1%5D:9100", "tcp:[::1]:9100"},
                    Pair{"quor:/tcp/till:9100?name=Kitchen%20%C3%9F&id=7",
                         "tcp:till:9100,name=Kitchen ß,id=7"},
                    Pair{"quor:/tcp/till:9100?name=a,b%2Cc%5C", "tcp:till:9100,name=a\\,b\\,c\\\\"},
                    Pair{"quor:/usb", "usb:"}, Pair{"quor:/usb/", "usb:"},
                    Pair{"quor:/usb/A%2CB", "usb:A\\,B"},
                    Pair{"quor:/usb/04b8:0e15", "usb:04b8:0e15"},
                    Pair{"quor:/usb/dev/usb/lp0", "usb:/dev/usb/lp0"},
                    Pair{"quor:/usb/%2Fdev/usb/lp0", "usb:/dev/usb/lp0"},
                    Pair{"quor:/serial/dev/ttyUSB0?baud=9600", "serial:/dev/ttyUSB0,baud=9600"},
                    Pair{"quor:/serial//dev/ttyUSB0", "serial:/dev/ttyUSB0"},
                    Pair{"quor:/unix/run/a%3Fb", "unix:/run/a?b"}));

INSTANTIATE_TEST_SUITE_P(
    Pasted, DeviceUris,
    testing::Values(Pair{"quor:tcp:till:9100,name=Bar", "tcp:till:9100,name=Bar"},
                    Pair{"quor:/usb:A\\,B", "usb:A\\,B"},
                    Pair{"quor:serial:/dev/ttyS0", "serial:/dev/ttyS0"},
                    Pair{"quor:/dev/ttyS0", "/dev/ttyS0"}, Pair{"quor:192.0.2.10", "192.0.2.10"}));

class FoundDevices : public testing::TestWithParam<Pair> {};

TEST_P(FoundDevices, HaveAUriThatNamesTheDevice) {
  EXPECT_EQ(uriOf(GetParam().device), GetParam().uri);
  EXPECT_EQ(parseDeviceUri(GetParam().uri).device, GetParam().device);
}

INSTANTIATE_TEST_SUITE_P(
    Found, FoundDevices,
    testing::Values(Pair{"quor:/tcp/192.0.2.10:9100", "tcp:192.0.2.10:9100"},
                    Pair{"quor:/tcp/[fe80::1%25eth0]:9100", "tcp:[fe80::1%eth0]:9100"},
                    Pair{"quor:/usb/A%2CB%20C", "usb:A\\,B C"}, Pair{"quor:/usb/", "usb:"},
                    Pair{"quor:/usb/%2Fdev/usb/lp0", "usb:/dev/usb/lp0"},
                    Pair{"quor:/serial/dev/serial/by-id/a", "serial:/dev/serial/by-id/a"},
                    Pair{"quor:/serial/dev/ttyS0?baud=9600&name=A%2CB",
                         "serial:/dev/ttyS0,baud=9600,name=A\\,B"}));

std::string whyRefused(const char* uri) {
  try {
    parseDeviceUri(uri);
    return "";
  } catch (const std::invalid_argument& error) {
    return error.what();
  }
}

class WrongUris : public testing::TestWithParam<Pair> {};

TEST_P(WrongUris, AreRefusedWithTheReason) {
  EXPECT_NE(whyRefused(GetParam().uri).find(GetParam().device), std::string::npos)
      << whyRefused(GetParam().uri);
}

INSTANTIATE_TEST_SUITE_P(
    Refused, WrongUris,
    testing::Values(Pair{"socket://192.0.2.10", "must begin with quor:"},
                    Pair{"quor:/tcp/192.0.2.10:0", "takes HOST:PORT"}, Pair{"quor:", "takes"},
                    Pair{"quor:/telex/12", "takes"},
                    Pair{"quor:/tcp/a:1?speed=fast", "key \"speed\""},
                    Pair{"quor:/tcp/a:1?name", "must be pairs key=value"},
                    Pair{"quor:/tcp/a%2:1", "two hex digits"}, Pair{"quor:/tcp/a%zz:1", "two hex"},
                    Pair{"quor:/usb/a%0Ab", "control character"},
                    Pair{"quor:/tcp/a:1?emulation=pcl", R"(takes "line" or "escpos")"},
                    Pair{"quor:/tcp/a:1?timeout=-1", "takes milliseconds"},
                    Pair{"quor:/tcp/a:1?copies=all", R"(takes "separate" or "together")"},
                    Pair{"quor:/virtual", "has no paper"}));

TEST(PasswordsInUris, AreRefusedWithoutBeingRepeated) {
  for (const char* uri : {"quor://joe:secret@till:9100", "quor:/tcp/joe:secret@till:9100",
                          "quor:/tcp/joe:secret%40till:9100", "quor:joe:secret@till",
                          "quor:/tcp:joe:secret@till:1", "quor:/tcp/till:1?password=secret"}) {
    EXPECT_NE(whyRefused(uri), "") << uri;
    EXPECT_EQ(whyRefused(uri).find("secret"), std::string::npos) << whyRefused(uri);
  }
}

TEST(QueueSettings, AreTakenFromTheQuery) {
  const DeviceUri plain = parseDeviceUri("quor:/tcp/a:1");
  EXPECT_EQ(plain.emulation, ZKEmulationQuorLine);
  EXPECT_EQ(plain.timeout, 10000U);
  EXPECT_FALSE(plain.endTimeout);
  EXPECT_FALSE(plain.areCopiesTogether);
  const DeviceUri set = parseDeviceUri(
      "quor:/tcp/a:1?emulation=escpos&timeout=5000&end-timeout=60000&copies=together&name=Bar");
  EXPECT_EQ(set.device, "tcp:a:1,name=Bar");
  EXPECT_EQ(set.emulation, ZKEmulationESCPOS);
  EXPECT_EQ(set.timeout, 5000U);
  EXPECT_EQ(set.endTimeout, 60000U);
  EXPECT_TRUE(set.areCopiesTogether);
}

}  // namespace
}  // namespace quordalvane::cups
