#pragma once
#include <memory>
#include <string>
#include <vector>

#include "serial/RegistryReader.h"

namespace brenvik {

struct TComPortInfo {
    std::string PortName;  // device name that the serial port opens, e.g. "COM1"
};

// Installed serial ports: entry text is the display (friendly) name, the
// entry's TComPortInfo the device name (none when the device gives none).
class TComPortInfoList {
public:
    struct Entry {
        std::string Text;
        std::unique_ptr<TComPortInfo> Object;
    };

    int Count() const { return static_cast<int>(entries_.size()); }
    const Entry& operator[](int index) const { return entries_.at(static_cast<size_t>(index)); }
    // Device name of the first entry with this display name (its Windows-1250
    // letters in any case); empty when there is none or it has no device record.
    std::string PortNameOf(const std::string& displayName) const;

    // Appends the present Plug-and-Play serial ports found under root. Stops
    // with ERegistryException at a value of a non-text type; what was found
    // before stays in the list.
    void ReadInstalledPorts(RegistryReader& root);

private:
    std::vector<Entry> entries_;
};

}  // namespace brenvik
