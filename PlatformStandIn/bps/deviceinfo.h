#pragma once
// Desktop stand-in for the device-information service. The identifying data is a random
// identifier made once per user and kept in the app's data folder, never a hardware
// number: it is sent to online services.

#include <cstdint>

struct deviceinfo_identifying_data_t
{
    int32_t pin;
    uint64_t serial_number;
};

// BPS_SUCCESS and a record to free with deviceinfo_free_identifying_data, or BPS_FAILURE
// when the identifier can neither be read nor created.
int deviceinfo_get_identifying_data(deviceinfo_identifying_data_t** data);
void deviceinfo_free_identifying_data(deviceinfo_identifying_data_t** data);
