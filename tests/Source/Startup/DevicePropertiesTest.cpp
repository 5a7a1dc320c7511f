/*
 * Tests check that DeviceProperties keeps only the language of the locale pinned through StandIn,
 * that a failed locale query yields "it", and that OpenUDIDWrapper::TryGetUDID appends an
 * identifier kept in the file StandIn points it at. Each locale test pins the locale before Init
 * and clears it at the end, so later tests do not inherit the pin.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "PlatformStandIn/StandIn.h"
#include "Source/Startup/DeviceProperties.h"
#include "Source/Startup/Blackberry/DeviceProperties_Blackberry.h"
#include "Source/Startup/OpenUDIDWrapper.h"

using namespace Ombrel;

TEST(DeviceProperties, RecordsOnlyTheLanguage)
{
    // The country "BE" is pinned as well, yet only LANGUAGE reaches the table: DEVICE_ID answers
    // null and UUID and COUNTRY are absent.
    StandIn::PinLocale("fr", "BE");
    DeviceProperties::Init();
    ASSERT_TRUE(DeviceProperties::IsInitialized());
    EXPECT_STREQ(DeviceProperties::GetInstance()->GetProperty(LANGUAGE), "fr");
    EXPECT_EQ(DeviceProperties::GetInstance()->GetProperty(DEVICE_ID), nullptr);
    EXPECT_FALSE(DeviceProperties::GetInstance()->HasProperty(UUID));
    EXPECT_FALSE(DeviceProperties::GetInstance()->HasProperty(COUNTRY));
    // A second Init replaces the table.
    StandIn::PinLocale("de", "");
    DeviceProperties::Init();
    EXPECT_STREQ(DeviceProperties::GetInstance()->GetProperty(LANGUAGE), "de");
    // After Destroy, GetInstance returns null rather than an empty table.
    DeviceProperties::Destroy();
    EXPECT_FALSE(DeviceProperties::IsInitialized());
    EXPECT_EQ(DeviceProperties::GetInstance(), nullptr);
    StandIn::ClearLocale();
}

TEST(DeviceProperties, FailedLocaleGivesItalian)
{
    StandIn::SetLocaleFails(true);
    std::string language = "xx";
    // The string starts as "xx" so the test shows that the failure path overwrites it instead of
    // leaving the old value.
    GetDeviceLanguage(language);
    EXPECT_EQ(language, "it");
    StandIn::ClearLocale();
}

TEST(OpenUDIDWrapper, AppendsAStablePinKeptInTheDataFolder)
{
    // mkdtemp replaces the six X characters in place, so folder then names the created directory,
    // which the cleanup below removes.
    char folder[] = "/tmp/skarvel-udid-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string path = std::string(folder) + "/id.txt";
    StandIn::SetDeviceIdPath(path);

    std::string first = "pin:";
    // TryGetUDID appends rather than assigns: the "pin:" prefix survives and the identifier
    // follows it, which the size check above four characters confirms.
    ASSERT_TRUE(OpenUDIDWrapper::TryGetUDID(first));
    ASSERT_GT(first.size(), 4u);
    EXPECT_EQ(first.compare(0, 4, "pin:"), 0);
    std::string second;
    ASSERT_TRUE(OpenUDIDWrapper::TryGetUDID(second));
    // The second call, on an empty string, reads the same file and must give exactly the text
    // appended after the prefix.
    EXPECT_EQ(first.substr(4), second);

    // A negative PIN keeps its sign; a damaged file is replaced by a new identifier.
    std::ofstream(path) << "-42 7\n";
    std::string negative;
    ASSERT_TRUE(OpenUDIDWrapper::TryGetUDID(negative));
    // Only the first number in the file is used, so "-42 7" gives "-42".
    EXPECT_EQ(negative, "-42");
    std::ofstream(path) << "garbage";
    std::string replaced;
    ASSERT_TRUE(OpenUDIDWrapper::TryGetUDID(replaced));
    EXPECT_FALSE(replaced.empty());

    // Nowhere to keep it: no identifier, the text is left alone.
    StandIn::SetDeviceIdPath(std::string(folder) + "/missing/id.txt");
    std::string none = "keep";
    // In a missing subfolder the identifier can be neither read nor written, so the call fails and
    // "keep" is left unchanged.
    EXPECT_FALSE(OpenUDIDWrapper::TryGetUDID(none));
    EXPECT_EQ(none, "keep");

    std::remove(path.c_str());
    rmdir(folder);
    StandIn::SetDeviceIdPath("data/deviceidentifier.txt");
}
