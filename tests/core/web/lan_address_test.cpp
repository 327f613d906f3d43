/*
 * Tests PickLanAddress, which picks from the host's interface addresses the one to give clients on
 * the local network, given the default route's address if known. The cases expect container
 * bridges, loopback and the VPN interface to be passed over, and a private address to be preferred
 * to a public one. They expect none when nothing else is left.
 */
#include "web/lan_address.h"

#include <gtest/gtest.h>

namespace bz {
namespace {

TEST(PickLanAddressTest, ThePhonesGetAnAddressTheyCanReach) {
  const InterfaceAddress docker{"docker0", "172.17.0.1"};
  const InterfaceAddress bridge{"br-4f2a", "172.18.0.1"};
  const InterfaceAddress vpn{"tun0", "10.8.0.6"};
  const InterfaceAddress wifi{"wlp2s0", "192.168.1.20"};
  const InterfaceAddress wired{"enp0s31f6", "10.0.0.5"};
  const InterfaceAddress public_address{"eth1", "85.10.1.2"};
  const InterfaceAddress loopback{"lo", "127.0.0.1"};
  struct Case {
    const char* what;
    std::vector<InterfaceAddress> addresses;
    // The address the default route goes out from, or none without a default route.
    std::optional<std::string> routed;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"a container bridge listed first", {docker, bridge, wifi}, std::nullopt, "192.168.1.20"},
      {"the VPN carries the default route", {vpn, wifi}, "10.8.0.6", "192.168.1.20"},
      {"the default route picks among two networks", {wired, wifi}, "192.168.1.20", "192.168.1.20"},
      {"no default route: the first private one",
       {public_address, wired, wifi},
       std::nullopt,
       "10.0.0.5"},
      {"only a public address", {public_address}, std::nullopt, "85.10.1.2"},
      {"nothing but loopback and containers", {loopback, docker}, std::nullopt, std::nullopt},
      {"172.32 is not private",
       {{"eth0", "172.32.0.1"}, {"eth1", "172.31.0.1"}},
       std::nullopt,
       "172.31.0.1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PickLanAddress(c.addresses, c.routed), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace bz
