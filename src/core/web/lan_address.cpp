/*
 * Picks the IPv4 address to advertise from the interface list. It drops virtual interfaces and
 * loopback, then prefers the routed address, then the first private one, then the first one left.
 */
#include "web/lan_address.h"

#include <array>
#include <charconv>
#include <string_view>

namespace bz {
namespace {

// Matching is by prefix only, so any name that starts with one of these, such as "tun0" or "wg1",
// counts as virtual.
bool IsVirtual(std::string_view name) {
  constexpr std::array<std::string_view, 12> kPrefixes = {"docker", "br-",     "veth", "virbr",
                                                          "vmnet",  "vboxnet", "tun",  "tap",
                                                          "wg",     "zt",      "lxc",  "podman"};
  for (std::string_view prefix : kPrefixes) {
    if (name.starts_with(prefix)) return true;
  }
  return false;
}

// The first two parts of a dotted address; none when it is not one.
std::optional<std::array<int, 2>> Leading(std::string_view ip) {
  std::array<int, 2> parts{};
  const char* at = ip.data();
  const char* end = ip.data() + ip.size();
  for (int& part : parts) {
    const auto [next, error] = std::from_chars(at, end, part);
    if (error != std::errc() || next == end || *next != '.') return std::nullopt;
    at = next + 1;
  }
  return parts;
}

bool IsPrivate(std::string_view ip) {
  const auto parts = Leading(ip);
  if (!parts) return false;
  const auto [a, b] = *parts;
  // This covers 10/8, 172.16/12 (second part 16 to 31) and 192.168/16; an address that Leading
  // rejects is never private.
  return a == 10 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168);
}

}  // namespace

std::optional<std::string> PickLanAddress(const std::vector<InterfaceAddress>& addresses,
                                          const std::optional<std::string>& routed) {
  std::vector<const InterfaceAddress*> usable;
  for (const InterfaceAddress& address : addresses) {
    // Loopback is excluded by its "127." text prefix, whatever the interface name.
    if (!IsVirtual(address.interface_name) && !address.ip.starts_with("127.")) {
      usable.push_back(&address);
    }
  }
  if (usable.empty()) return std::nullopt;
  for (const InterfaceAddress* address : usable) {
    // The routed address wins only when it is among the usable addresses.
    if (routed && address->ip == *routed) return address->ip;
  }
  for (const InterfaceAddress* address : usable) {
    if (IsPrivate(address->ip)) return address->ip;
  }
  // With no routed or private match, the first usable address in input order is chosen.
  return usable.front()->ip;
}

}  // namespace bz
