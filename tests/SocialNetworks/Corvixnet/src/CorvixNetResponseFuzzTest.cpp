// Snapshots, answers and document files are outside input: a valid answer with values of
// every JSON type put in at random places, and files of random bytes, with a fixed seed.
// Nothing may throw or crash, and the guest stays signed in with readable quantities.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "Source/InventoryManager/InventoryManager.h"
#include "tests/SocialNetworks/Corvixnet/src/CorvixNetTestFiles.h"

namespace
{
    // The starting answer holds every document the client syncs, each with an older
    // lastSyncedServerTime. Catalogue item A names OLD_A in its customParameters and is bought
    // with fz.coins. The metaData value is itself JSON text that equips A. The calls after each
    // answer use these same names, so they read what the answer set unless a change hit it.
    const char* const FUZZ_BASE_ANSWER = R"({
        "user": {"lastSyncedServerTime": 2, "isMember": false, "countryId": "GB"},
        "catalogue": {"lastSyncedServerTime": 3, "items": {
            "A": {"catalogueId": "A", "cost": "10", "isBoughtWithCurrencyId": "fz.coins", "qtyInPack": 3,
                  "bundleOfCatalogueId": "B", "minimumCount": 2, "customParameters": "OLD_A"},
            "B": {"catalogueId": "B", "qtyInCoinPack": 5, "usedToBuyCurrencyId": "fz.coins"}}},
        "categories": {"lastSyncedServerTime": 3},
        "currencies": {"lastSyncedServerTime": 3, "currencies": {"fz.coins": {"description": "c"}}},
        "inventory": {"lastSyncedServerTime": 3, "items": {"A": {"count": 1}, "B": {"count": 2}}},
        "bank": {"lastSyncedServerTime": 3, "currencies": {"fz.coins": {"qty": 40}}},
        "metaData": {"lastSyncedServerTime": 3, "value": "{\"equipped\":{\"PERK_SLOT_1\":\"A\"}}"}})";

    // Picks one of nine shapes from random() % 9, so every JSON type turns up: null, a 32-bit draw
    // cast to int (which may come out negative), -1, a string, a bool, a one-element array, a
    // fraction, the largest 64-bit unsigned number and an empty object.
    Json::Value FuzzValue(std::mt19937& random)
    {
        switch (random() % 9)
        {
        case 0: return Json::Value();
        case 1: return Json::Value(static_cast<int>(random()));
        case 2: return Json::Value(-1);
        case 3: return Json::Value("text");
        case 4: return Json::Value(random() % 2 == 0);
        case 5:
        {
            Json::Value array(Json::arrayValue);
            array.append(7);
            return array;
        }
        // Not a whole number, and past 4294967295, so it fits in no 32-bit integer read.
        case 6: return Json::Value(4294967295.5);
        // Beyond the range of any signed integer type, so a read as Int or Int64 cannot hold it.
        case 7: return Json::Value(Json::UInt64(18446744073709551615ull));
        default: return Json::Value(Json::objectValue);
        }
    }

    // Every place in the answer, objects and leaves alike.
    void FuzzPlaces(Json::Value& value, std::vector<Json::Value*>& places)
    {
        // The place is recorded before its members, so the root itself can be replaced, turning
        // the whole answer into a non-object. Arrays are treated as leaves: their elements are
        // never visited.
        places.push_back(&value);
        if (value.isObject())
            for (const std::string& name : value.getMemberNames())
                FuzzPlaces(value[name], places);
    }
}

TEST(CorvixNetResponseFuzz, AnswersOfAnyShapeAreTakenWithoutFault)
{
    // The scratch folder comes first. Its constructor points the key source and the document file
    // layer at it, so Initialize reads and writes only there.
    CorvixNetTest::ScratchFiles files;
    Ombrel::RegisterCorvixNet();
    Ombrel::SNP_CorvixNet* client = Ombrel::SNP_CorvixNet::GetInstance();
    // The client's log is held from here until GetCapturedStderr after the loop, and then thrown
    // away.
    testing::internal::CaptureStderr();
    client->Initialize();
    Json::Value base;
    ASSERT_TRUE(Ombrel::ParseJsonText(FUZZ_BASE_ANSWER, base));
    // A fixed seed makes the 100 answers the same on every run, so a failing one can be found
    // again.
    std::mt19937 random(20261214);
    for (int iteration = 0; iteration < 100; ++iteration)
    {
        Json::Value answer = base;
        // random() % 4 gives 0 to 3, so each answer takes one to four changes.
        for (int change = 1 + random() % 4; change > 0; --change)
        {
            // Found afresh: a change may drop places found before it.
            std::vector<Json::Value*> places;
            // The root is always pushed first, so places is never empty and the modulo below has a
            // nonzero divisor.
            FuzzPlaces(answer, places);
            *places[random() % places.size()] = FuzzValue(random);
        }
        // Each answer is newer than the last, so every document takes it.
        for (const char* document : {"user", "catalogue", "currencies", "inventory", "bank"})
            if (answer.isObject() && answer[document].isObject())
                answer[document]["lastSyncedServerTime"] = 10 + iteration;
        Ombrel::SocialNetworkUser_CorvixNet* user = client->GetSignedInCorvixNetUser();
        // Each call below works over state the answer just wrote: by item id, by the custom name
        // OLD_A, by currency and by slot. Their results are dropped; the test only needs them to
        // return.
        client->ProcessSyncResponse(user, answer);
        client->UpdateEquipped(user);
        client->UpdateItem("A", 1);
        client->UpdateItem("OLD_A", 1);
        client->UpdateCurrency("fz.coins", -1);
        client->EquipItem("A", "PERK_SLOT_2");
        client->GetItemQty("OLD_A");
        client->GetCurrencyQty("fz.coins");
    }
    // After a hundred twisted answers, the guest is still the signed-in user.
    EXPECT_STREQ(client->GetSignedInUser()->GetDisplayName(), "Guest");
    testing::internal::GetCapturedStderr();
    // Destroying the manager lets the next test register and initialise a fresh client.
    Ombrel::SocialNetworkManager::GetInstance()->Destroy();
}

TEST(CorvixNetResponseFuzz, DocumentFilesOfRandomBytesStartEmpty)
{
    // Points the document file layer at the scratch folder, where WriteRaw puts the files.
    CorvixNetTest::ScratchFiles files;
    std::mt19937 random(1214);
    testing::internal::CaptureStderr();
    for (int iteration = 0; iteration < 60; ++iteration)
    {
        // random() % 80 gives 0 to 79 bytes, so the empty file is among the lengths tried.
        std::string bytes(random() % 80, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        files.WriteRaw("random.json", bytes);
        // The _meta file gets the first half of the same bytes. Its length differs from the
        // document's except when both are empty.
        files.WriteRaw("random.json_meta", bytes.substr(0, bytes.size() / 2));
        Ombrel::SyncValue doc("random.json", false, true);
        // Whatever the bytes, the loaded document must hold an integer lastSyncedServerTime. The
        // iteration number in the message points at the failing draw.
        EXPECT_TRUE(doc["lastSyncedServerTime"].isInt()) << iteration;
    }
    testing::internal::GetCapturedStderr();
}
