#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bz {

// An IPv4 address of a network interface that is up, as the system lists it.
struct InterfaceAddress {
  std::string interface_name;  // "wlan0", "docker0"...
  std::string ip;              // dotted, "192.168.1.20"
};

// The address the phones at the race reach this machine at. Bridges and tunnels of containers,
// virtual machines and VPNs ("docker0", "br-...", "veth...", "virbr0", "vmnet1", "tun0", "wg0"...)
// are never reachable from the race's Wi-Fi and are passed over. Among the rest: the address the
// system sends from by default (`routed`, if it is one of them), else the first in a private
// range (10/8, 172.16/12, 192.168/16), else the first. None when no address is left.
std::optional<std::string> PickLanAddress(const std::vector<InterfaceAddress>& addresses,
                                          const std::optional<std::string>& routed);

}  // namespace bz
