// Stands in for the tablet's device-information service: a random identifier made on first use
// and kept in the app's data folder, so it stays the same for one user and is no hardware
// number.

#include <cinttypes>
#include <cstdio>
#include <random>

#include "PlatformStandIn/StandInState.h"
#include "PlatformStandIn/bps/deviceinfo.h"

namespace
{
    // The file holds one line: the PIN and the serial number in decimal.
    bool ReadIdentifier(const std::string& path, deviceinfo_identifying_data_t& data)
    {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f)
            return false;
        char line[96] = {};
        size_t n = std::fread(line, 1, sizeof line - 1, f);
        std::fclose(f);
        line[n] = '\0';
        int32_t pin = 0;
        uint64_t serial = 0;
        if (std::sscanf(line, "%" SCNd32 " %" SCNu64, &pin, &serial) != 2)
            return false;
        data.pin = pin;
        data.serial_number = serial;
        return true;
    }

    bool WriteIdentifier(const std::string& path, const deviceinfo_identifying_data_t& data)
    {
        std::string temporary = path + "tmp";
        std::FILE* f = std::fopen(temporary.c_str(), "wb");
        if (!f)
            return false;
        bool ok = std::fprintf(f, "%" PRId32 " %" PRIu64 "\n", data.pin, data.serial_number) > 0;
        ok = (std::fclose(f) == 0) && ok;
        if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0)
        {
            std::remove(temporary.c_str());
            return false;
        }
        return true;
    }
}

int deviceinfo_get_identifying_data(deviceinfo_identifying_data_t** data)
{
    if (!data)
        return BPS_FAILURE;
    const std::string& path = StandIn::GetState().deviceIdPath;
    deviceinfo_identifying_data_t found = {};
    if (!ReadIdentifier(path, found))
    {
        std::random_device random;
        std::uniform_int_distribution<int32_t> pins(1, INT32_MAX);
        found.pin = pins(random);
        found.serial_number = (static_cast<uint64_t>(random()) << 32) ^ random();
        if (!WriteIdentifier(path, found))
            return BPS_FAILURE;
    }
    *data = new deviceinfo_identifying_data_t(found);
    return BPS_SUCCESS;
}

void deviceinfo_free_identifying_data(deviceinfo_identifying_data_t** data)
{
    if (!data)
        return;
    delete *data;
    *data = nullptr;
}
