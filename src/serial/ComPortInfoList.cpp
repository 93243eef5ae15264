/*
 * Lists the present serial ports from the registry. Each subkey of the serial interface class key
 * is turned into a device instance path and looked up under the Enum key. A device is kept only
 * when its ClassGUID matches kPortsClassGuid and it has a Control subkey. Each kept device becomes
 * an entry holding its FriendlyName and, when Device Parameters opens, its PortName. PortNameOf
 * then searches those entries by display name.
 */
#include "serial/ComPortInfoList.h"

#include <vector>

#include "base/Text.h"

namespace brenvik {
namespace {

const char kSerialInterfaceClassKey[] =
    "\\SYSTEM\\CurrentControlSet\\Control\\DeviceClasses\\{86E0D1E0-8089-11D0-9CE4-08003E301F73}";
const char kEnumKey[] = "\\SYSTEM\\CurrentControlSet\\Enum\\";
const char kPortsClassGuid[] = "{4D36E978-E325-11CE-BFC1-08002BE10318}";

// Device instance paths of every device that exposes the serial-port
// interface; an interface record that does not open keeps its bare name.
std::vector<std::string> SerialInterfaceInstances(RegistryReader& root) {
    std::vector<std::string> instances;
    auto classKey = root.OpenKey(kSerialInterfaceClassKey);
    if (!classKey) return instances;
    instances = classKey->SubkeyNames();
    for (auto& entry : instances) {
        if (auto interfaceKey = root.OpenKey(std::string(kSerialInterfaceClassKey) + "\\" + entry))
            entry = interfaceKey->ReadString("DeviceInstance");
    }
    return instances;
}

}  // namespace

std::string TComPortInfoList::PortNameOf(const std::string& displayName) const {
    for (const Entry& entry : entries_) {
        // The first match wins, so a later entry with the same display name is never reached.
        if (!SameTextCp1250(entry.Text, displayName)) continue;
        return entry.Object ? entry.Object->PortName : std::string();
    }
    return {};
}

void TComPortInfoList::ReadInstalledPorts(RegistryReader& root) {
    for (const auto& instance : SerialInterfaceInstances(root)) {
        auto device = root.OpenKey(kEnumKey + instance);
        if (!device) continue;
        if (!SameTextAscii(device->ReadString("ClassGUID"), kPortsClassGuid)) continue;
        if (!device->HasSubkey("Control")) continue;  // installed but not present
        // The entry is appended before Device Parameters is tried, so a port without that key is
        // still listed, with a null Object.
        Entry& entry = entries_.emplace_back(Entry{device->ReadString("FriendlyName"), nullptr});
        if (auto parameters = device->OpenSubkey("Device Parameters")) {
            entry.Object = std::make_unique<TComPortInfo>();
            entry.Object->PortName = parameters->ReadString("PortName");
        }
    }
}

}  // namespace brenvik
