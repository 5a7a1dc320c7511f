// The client in the running game, headless: the guest's documents under the installation's
// key pair, readable by an outside tool, and a metadata document written by that tool
// taken in at the next start; the synchronisations with the local peer of the service.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "SocialNetworks/Corvixnet/src/CorvixNet_Json.h"
#include "Source/File/StringHash.h"
#include "tests/Support/CorvixNetPeer.h"
#include "tests/Support/SkarvelRun.h"

namespace
{
    const char* const E2E_KEY = "Kq3vT8mZ2pW6rY1x";
    const char* const E2E_IV = "aB9cD8eF7gH6iJ5k";

    class CorvixNetEndToEnd : public SkarvelRun::Fixture
    {
    protected:
        CorvixNetEndToEnd() : SkarvelRun::Fixture("skarvel-corvixnet") {}

        void SetUp() override
        {
            SkarvelRun::Fixture::SetUp();
            std::filesystem::create_directories(Data());
            std::ofstream(Data() + "/servicekeys.txt") << "CorvixNetLocalKey=" << E2E_KEY << "\nCorvixNetLocalIV=" << E2E_IV
                                                        << "\n";
        }
        std::string Data() const { return m_dir + "/run/data"; }
        std::string Global() const { return Data() + "/savedir/quenwick/corvixnet"; }
        std::string Documents() const { return Global() + "/skarvel/guest"; }

        // openssl's view of a document: the plain text up to its first NUL.
        std::string Decrypt(const std::string& file)
        {
            const std::string out = m_dir + "/plain.txt";
            const std::string command = "openssl enc -d -aes-128-cbc -nopad -K " + SkarvelRun::Hex(E2E_KEY) + " -iv " +
                                        SkarvelRun::Hex(E2E_IV) + " -in '" + file + "' -out '" + out + "'";
            if (std::system(command.c_str()) != 0)
                return "";
            const std::string plain = SkarvelRun::ReadAll(out);
            return plain.substr(0, plain.find('\0'));
        }
        // Writes the JSON text as the game does: NULs to 16 bytes, then CBC with openssl.
        void Encrypt(const std::string& json, const std::string& file)
        {
            ASSERT_TRUE(SkarvelRun::WriteDocument(json, file, E2E_KEY, E2E_IV, m_dir + "/padded.bin"));
        }
    };
}

TEST_F(CorvixNetEndToEnd, TheGuestsDocumentsAreWrittenUnderTheInstallationsKeys)
{
    ASSERT_EQ(Run("--headless --frames 20 --fixed-step"), 0) << m_err;
    EXPECT_TRUE(ErrHas("CorvixNet: Guest signed in")) << m_err;
    // No host of the service is set: nothing is sent, and the log says so.
    EXPECT_TRUE(ErrHas("no host for the service stage \"live\": nothing is sent")) << m_err;
    EXPECT_FALSE(OutHas("robot dog: state")) << m_out;
    EXPECT_EQ(SkarvelRun::ReadAll(Global() + "/corvixnet.json"), "{\"signedInUser\":{\"username\":\"Guest\"}}\n");
    for (const char* name : {"user.json", "bank.json", "messages.json", "realpurchases.json", "virtualpurchases.json",
                             "inventory.json", "leaderboardup.json", "achievementsup.json", "metadata.json", "sync.json"})
    {
        EXPECT_TRUE(std::filesystem::exists(Documents() + "/" + name)) << name;
        EXPECT_TRUE(std::filesystem::exists(Documents() + "/" + name + "_meta")) << name;
    }
    const std::string bank = Decrypt(Documents() + "/bank.json");
    EXPECT_NE(bank.find("{\"qty\":1000}"), std::string::npos) << bank;
    // The key pair was given: nothing was added to the settings.
    EXPECT_EQ(SkarvelRun::ReadAll(Data() + "/servicekeys.txt"),
              std::string("CorvixNetLocalKey=") + E2E_KEY + "\nCorvixNetLocalIV=" + E2E_IV + "\n");
}

TEST_F(CorvixNetEndToEnd, AMissingLocalPairIsMadeOnceAndKept)
{
    std::filesystem::remove(Data() + "/servicekeys.txt");
    ASSERT_EQ(Run("--headless --frames 5 --fixed-step"), 0) << m_err;
    const std::string keys = SkarvelRun::ReadAll(Data() + "/servicekeys.txt");
    EXPECT_EQ(keys.size(), std::string("CorvixNetLocalKey=0123456789abcdef\nCorvixNetLocalIV=0123456789abcdef\n").size())
        << keys;
    ASSERT_EQ(Run("--headless --frames 5 --fixed-step"), 0) << m_err;
    EXPECT_EQ(SkarvelRun::ReadAll(Data() + "/servicekeys.txt"), keys);
    // The documents of the first start were read back: none was kept aside as unreadable.
    EXPECT_FALSE(ErrHas(".bad")) << m_err;
}

TEST_F(CorvixNetEndToEnd, ADocumentThatCannotBeWrittenIsNamedAndTheGameEndsWithTheFailure)
{
    ASSERT_EQ(Run("--headless --frames 20 --fixed-step"), 0) << m_err;
    const std::string bank = SkarvelRun::ReadAll(Documents() + "/bank.json");
    ASSERT_FALSE(bank.empty());
    // The disk is full from the start: every document the start and the end save is named,
    // the player is told, the previous files stay and the end says what was not saved.
    WriteScript("");
    EXPECT_EQ(Run("--headless --frames 20 --fixed-step --disk-full-after 0 --trace '" + m_dir + "/trace.txt'"), 1)
        << m_err;
    EXPECT_TRUE(ErrHas("CorvixNet: Quenwick/CorvixNet/skarvel/Guest/Bank.json could not be written; the previous file "
                       "is kept"))
        << m_err;
    EXPECT_TRUE(ErrHas("skarvel: online documents not saved: ")) << m_err;
    EXPECT_EQ(SkarvelRun::ReadAll(Documents() + "/bank.json"), bank);
    int shown = 0;
    for (const SkarvelRun::TraceLine& line : SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt")))
        shown = std::max(shown, static_cast<int>(line.Number("savepopup")));
    EXPECT_GE(shown, 1);
}

// A plain file where the guest's folder goes: no write can land there, whoever runs the
// game. The documents are not written in another file system that would take them (where the
// next start would not look): each is named, the player is told and the end fails; the
// progress is saved as usual.
TEST_F(CorvixNetEndToEnd, ADocumentFolderThatIsAFileIsToldAndNothingIsWrittenElsewhere)
{
    namespace fs = std::filesystem;
    fs::create_directories(Global() + "/skarvel");
    std::ofstream(Documents()) << "not a folder";
    EXPECT_EQ(Run("--headless --frames 20 --fixed-step --trace '" + m_dir + "/trace.txt'"), 1) << m_err;
    for (const char* name : {"Bank.json", "sync.json", "LeaderboardUp.json"})
        EXPECT_TRUE(ErrHas(std::string("CorvixNet: Quenwick/CorvixNet/skarvel/Guest/") + name +
                           " could not be written; the previous file is kept"))
            << name << "\n" << m_err;
    EXPECT_TRUE(ErrHas("skarvel: online documents not saved: ")) << m_err;
    EXPECT_TRUE(OutHas("(exit), progress saved")) << m_out;
    EXPECT_EQ(SkarvelRun::ReadAll(Documents()), "not a folder");
    // The client's other files are where they belong; none is anywhere else.
    EXPECT_TRUE(fs::exists(Global() + "/corvixnet.json"));
    std::vector<std::string> elsewhere;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(m_dir + "/run"))
    {
        const std::string path = entry.path().string();
        if (path.find("quenwick") != std::string::npos && path.rfind(Data() + "/savedir/quenwick", 0) != 0)
            elsewhere.push_back(path);
    }
    EXPECT_TRUE(elsewhere.empty()) << elsewhere.front();
    int shown = 0;
    for (const SkarvelRun::TraceLine& line : SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt")))
        shown = std::max(shown, static_cast<int>(line.Number("savepopup")));
    EXPECT_GE(shown, 1);
}

TEST_F(CorvixNetEndToEnd, AKeyOfAnotherLengthIsRefused)
{
    std::ofstream(Data() + "/servicekeys.txt") << "CorvixNetLocalKey=short\nCorvixNetLocalIV=" << E2E_IV << "\n";
    ASSERT_EQ(Run("--headless --frames 5 --fixed-step"), 0) << m_err;
    EXPECT_TRUE(ErrHas("CorvixNetLocalKey holds 5 characters, not 16; refused")) << m_err;
}

TEST_F(CorvixNetEndToEnd, AnUnreadableBankIsKeptAsideAndAnEquippedGadgetComesAlong)
{
    std::filesystem::create_directories(Documents());
    std::ofstream(Documents() + "/bank.json") << "this is no cipher text of a bank";
    Encrypt("{\"lastSyncedServerTime\":0,\"value\":{\"equipped\":{\"PERK_SLOT_1\":\"PERK_ROBOT_DOG01\"}}}\n",
            Documents() + "/metadata.json");
    ASSERT_EQ(Run("--headless --frames 20 --fixed-step --trace '" + m_dir + "/trace.txt'"), 0) << m_err;
    EXPECT_EQ(SkarvelRun::ReadAll(Documents() + "/bank.json.bad"), "this is no cipher text of a bank");
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().Number("coins"), 1000.0);
    EXPECT_EQ(trace.back().Hash("gadget1"), StringHash("PERK_ROBOT_DOG"));
    EXPECT_EQ(trace.back().Hash("gadget2"), 0ul);
    EXPECT_TRUE(ErrHas("kept as Quenwick/CorvixNet/skarvel/Guest/Bank.json.bad")) << m_err;
    EXPECT_NE(Decrypt(Documents() + "/bank.json").find("{\"qty\":1000}"), std::string::npos);
    EXPECT_NE(Decrypt(Documents() + "/metadata.json").find("\"PERK_SLOT_1\":\"PERK_ROBOT_DOG01\""), std::string::npos);
    // The gadget in the first slot reaches the player, whose dog comes along and starts wagging.
    EXPECT_TRUE(OutHas("robot dog: state 0 -> 7")) << m_out;
}

namespace
{
    const char* const E2E_NET_KEY = "Zx8Wv7Ut6Sr5Qp4O";
    const char* const E2E_NET_IV = "nM3lK2jI1hG0fE9d";

    class CorvixNetPeerEndToEnd : public CorvixNetEndToEnd
    {
    protected:
        void SetUp() override
        {
            CorvixNetEndToEnd::SetUp();
            ASSERT_TRUE(m_peer.Running());
            std::ofstream(Data() + "/servicekeys.txt", std::ios::app)
                << "CorvixNetNetKey=" << E2E_NET_KEY << "\nCorvixNetNetIV=" << E2E_NET_IV
                << "\nCorvixNetHost.live=" << m_peer.HttpsHost() << "\nCorvixNetCaFile=" << m_peer.CaFile()
                << "\n" << SkarvelRun::PEER_TIME_LIMIT;
        }
        static Json::Value Parse(const std::string& text)
        {
            Json::Value value;
            EXPECT_TRUE(Ombrel::ParseJsonText(text, value)) << text;
            return value;
        }

        CorvixNetPeer m_peer{E2E_NET_KEY, E2E_NET_IV};
    };
}

TEST_F(CorvixNetPeerEndToEnd, TheTitleTheReturningNetworkAndARunSynchroniseTheGuest)
{
    // The first answer is taken; the next two fail, which the game logs and plays on.
    m_peer.Switches("{\"sequence\":[{},{\"status\":500},{\"garbage\":true}]}");
    std::filesystem::create_directories(Documents());
    Encrypt("{\"lastSyncedServerTime\":0,\"value\":{\"equipped\":{\"PERK_SLOT_1\":\"PERK_ROBOT_DOG01\"}}}\n",
            Documents() + "/metadata.json");
    // The title is entered at pass 13; the network goes and comes back after the first
    // answer; then the run's results.
    WriteScript("18 sync wait\n19 network off\n21 network on\n24 sync wait\n25 results\n28 sync wait\n");
    ASSERT_EQ(Run("--headless --frames 32 --fixed-step --script '" + m_dir + "/script.txt'"), 0) << m_err;
    EXPECT_TRUE(ErrHas("CorvixNet: synchronising after entering the title")) << m_err;
    EXPECT_TRUE(ErrHas("CorvixNet: synchronising after the network came back")) << m_err;
    EXPECT_TRUE(ErrHas("CorvixNet: synchronising after a run")) << m_err;
    EXPECT_TRUE(ErrHas("CorvixNet: the service answered with HTTP status (500)")) << m_err;
    EXPECT_TRUE(ErrHas("CorvixNet: the service's answer is unreadable (0)")) << m_err;
    EXPECT_FALSE(OutHas("sync wait: 1 in flight")) << m_out;
    const std::vector<std::string> sent = m_peer.Requests();
    ASSERT_EQ(sent.size(), 3u) << m_err;
    EXPECT_EQ(CorvixNetPeer::Path(sent[0]), "/0.5/sync/sync.php");
    EXPECT_EQ(CorvixNetPeer::ContentType(sent[0]), "application/x-www-form-urlencoded");

    // The first request: the members in the protocol's order, the metadata never synced.
    const std::string firstText = CorvixNetPeer::Body(sent[0]);
    size_t last = 0;
    for (const char* member : {"device", "user", "inventory", "bank", "realPurchases", "virtualPurchases",
                               "userLeaderboards", "achievementProgress", "messages", "metaData", "currencies",
                               "categories", "catalogue", "achievements", "leaderboards", "media", "paymentProviders",
                               "communityStats", "productSettings", "statistics"})
    {
        const size_t at = firstText.find(std::string("\"") + member + "\":", last);
        ASSERT_NE(at, std::string::npos) << member;
        EXPECT_GT(at, last) << member;
        last = at;
    }
    const Json::Value first = Parse(firstText);
    EXPECT_EQ(first["metaData"], Parse("{\"lastSyncedServerTime\":0}"));
    EXPECT_EQ(first["communityStats"], first["paymentProviders"]);
    EXPECT_FALSE(first["user"].isMember("corvixnetId"));
    EXPECT_EQ(first["device"]["productId"].asString(), "skarvel");
    EXPECT_EQ(first["device"]["market"].asString(), "desktop");

    // The second: the metadata as text, the guest's id and password from the first answer.
    const Json::Value second = Parse(CorvixNetPeer::Body(sent[1]));
    ASSERT_TRUE(second["metaData"]["value"].isString()) << second["metaData"];
    EXPECT_EQ(Parse(second["metaData"]["value"].asString())["equipped"]["PERK_SLOT_1"].asString(), "PERK_ROBOT_DOG01");
    const Json::Value players = Parse(m_peer.Players());
    ASSERT_EQ(players.size(), 1u) << players;
    const std::string id = players.getMemberNames()[0];
    EXPECT_EQ(second["user"]["corvixnetId"].asString(), id);
    EXPECT_EQ(second["user"]["password"].asString(), players[id]["password"].asString());

    // What stays on the device after the exit: the guest's new id, the balance the peer keeps
    // (the failed requests carried no difference).
    const Json::Value user = Parse(Decrypt(Documents() + "/user.json"));
    EXPECT_EQ(user["corvixnetId"].asString(), id);
    const Json::Value bank = Parse(Decrypt(Documents() + "/bank.json"));
    const Json::Value& balances = players[id]["bank"];
    ASSERT_FALSE(balances.empty()) << players;
    for (const std::string& currency : balances.getMemberNames())
        EXPECT_EQ(bank["currencies"][currency]["qty"], balances[currency]) << currency;
    EXPECT_GT(bank["lastSyncedServerTime"].asInt(), 1000);
}

TEST_F(CorvixNetPeerEndToEnd, TheServicesBestDistanceRaisesTheGamesAndTheNextRunSendsItsScores)
{
    // The service holds an all-time best of 5000 for the player; the game's own is 0.
    m_peer.Switches("{\"scores\":{\"1\":{\"allTime\":5000}}}");
    // The title's synchronisation, then a run long enough for the 50 m achievement, ended by a
    // hurt; the results book it and synchronise.
    WriteScript("18 sync wait\n30 touch down 0 500 300\n31 touch up 0 500 300\n260 player hurt\n"
                "270 results\n280 sync wait\n");
    ASSERT_EQ(Run("--headless --frames 285 --fixed-step --script '" + m_dir + "/script.txt' --trace '" + m_dir +
                  "/trace.txt'"),
              0)
        << m_err;
    EXPECT_TRUE(OutHas("network: best distance raised from 0 to 5000")) << m_out;
    EXPECT_TRUE(OutHas("achievement: unlocked ACH_DISTANCE_50")) << m_out;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_GE(trace.size(), 30u);
    EXPECT_EQ(trace[10].Number("best"), 0.0);
    EXPECT_EQ(trace[25].Number("best"), 5000.0);

    // The first request had no score to send; the one after the run sends the booked best
    // and the unlocked achievement.
    const std::vector<std::string> sent = m_peer.Requests();
    ASSERT_EQ(sent.size(), 2u) << m_err;
    EXPECT_FALSE(Parse(CorvixNetPeer::Body(sent[0]))["userLeaderboards"].isMember("items"));
    const Json::Value second = Parse(CorvixNetPeer::Body(sent[1]));
    const Json::Value scores = second["userLeaderboards"]["items"];
    EXPECT_EQ(scores["1"]["leaderboardId"].asString(), "1") << scores;
    EXPECT_EQ(scores["1"]["usersScore"].asInt(), 5000) << scores;
    EXPECT_FALSE(scores["1"].isMember("allTime"));
    EXPECT_EQ(second["achievementProgress"]["items"]["101"],
              Parse("{\"differenceSinceLastSync\":1,\"achievementId\":\"101\"}"))
        << second["achievementProgress"];
    const Json::Value progress = Parse(Decrypt(Documents() + "/achievementsup.json"));
    EXPECT_EQ(progress["items"]["101"]["progress"].asInt(), 1) << progress;
    // The service's best stays on the device.
    const Json::Value up = Parse(Decrypt(Documents() + "/leaderboardup.json"));
    EXPECT_EQ(up["items"]["1"]["allTime"].asInt(), 5000) << up;

    // The next start, without the service: the raised best was saved with the progress.
    std::ofstream(Data() + "/servicekeys.txt") << "CorvixNetLocalKey=" << E2E_KEY << "\nCorvixNetLocalIV=" << E2E_IV << "\n";
    ASSERT_EQ(Run("--headless --frames 20 --fixed-step --trace '" + m_dir + "/trace2.txt'"), 0) << m_err;
    EXPECT_FALSE(OutHas("network: best distance raised")) << m_out;
    const std::vector<SkarvelRun::TraceLine> again = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace2.txt"));
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.back().Number("best"), 5000.0) << m_out;
}

TEST_F(CorvixNetPeerEndToEnd, TheServicesNewsReachesTheTitlesPanelAndComesBackAfterARestart)
{
    const std::string news = "Hello [url=http://127.0.0.1/more]there[/url] reader";
    m_peer.ServeFile("news1.txt", news);
    const std::string address = "http://" + m_peer.HttpHost() + "/news1.txt";
    m_peer.Switches("{\"media\":{\"items\":{\"n1\":{\"payloads\":{\"en\":{\"payloadLocation\":\"" + address +
                    "\",\"link\":\"http://127.0.0.1/more\"}},\"contentType\":\"text\",\"mediaType\":\"news\"}},"
                    "\"campaigns\":[{\"campaignId\":\"c1\",\"status\":\"published\",\"media\":{\"Exempt\":[\"n1\"]}}]}}");
    // The first answer at the title, its payload, then the column's news button, and a run's
    // results to send the read.
    WriteScript("18 sync wait\n20 download wait\n30 touch down 0 1005 28\n31 touch up 0 1005 28\n"
                "45 touch down 0 873 303\n46 touch up 0 873 303\n60 results\n63 sync wait\n");
    ASSERT_EQ(Run("--headless --frames 66 --fixed-step --script '" + m_dir + "/script.txt' --trace '" + m_dir +
                  "/trace.txt'"),
              0)
        << m_err;
    EXPECT_TRUE(ErrHas("CorvixNet: news post of n1 added")) << m_err;
    std::map<int, SkarvelRun::TraceLine> t;
    for (const SkarvelRun::TraceLine& l : SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt")))
        t[static_cast<int>(l.Number("frame"))] = l;
    ASSERT_EQ(t.count(50), 1u);
    EXPECT_EQ(t[25].fields["newsunread"], "1");
    EXPECT_EQ(t[50].fields["newsunread"], "0") << "opening the panel reads the news";
    EXPECT_EQ(t[50].fields["lastnews"], std::to_string(StringHash("Hello  reader")));

    // Fetched once, kept under the hash of its address; the read went with the next request.
    auto gets = [this]() {
        int count = 0;
        for (const std::string& line : m_peer.Requests())
            count += CorvixNetPeer::ContentType(line) == "GET" ? 1 : 0;
        return count;
    };
    EXPECT_EQ(gets(), 1);
    const std::string file = "corvixnet_ota_" + std::to_string(Ombrel::AsciiString::GetCStrHash(address.c_str()));
    EXPECT_EQ(SkarvelRun::ReadAll(Data() + "/savedir/" + file), news);
    const std::vector<std::string> sent = m_peer.Requests();
    const Json::Value last = Parse(CorvixNetPeer::Body(sent.back()));
    const Json::Value& events = last["statistics"]["statistics"]["events"];
    bool reported = false;
    for (const Json::Value& event : events)
        reported = reported || (event["id"].asString() == "MEDIA_n1" && event["eventId"].asInt() == 1);
    EXPECT_TRUE(reported) << last["statistics"];
    const Json::Value state = Parse(Decrypt(Global() + "/mediamanager.json"));
    ASSERT_EQ(state["items"].size(), 1u) << state;
    EXPECT_EQ(state["items"][0]["mediaType"].asInt(), 0);
    EXPECT_EQ(state["items"][0]["contentType"].asInt(), 3);
    EXPECT_EQ(state["items"][0]["mediaID"].asString(), "n1");
    EXPECT_EQ(state["items"][0]["readCount"].asInt(), 1);

    // Started again: the item is ready from its recorded file, and the news comes back.
    WriteScript("18 sync wait\n20 download wait\n");
    ASSERT_EQ(Run("--headless --frames 24 --fixed-step --trace '" + m_dir + "/trace.txt' --script '" + m_dir +
                  "/script.txt'"),
              0)
        << m_err;
    EXPECT_TRUE(ErrHas("CorvixNet: news post of n1 added")) << m_err;
    EXPECT_EQ(gets(), 1);
}

TEST_F(CorvixNetPeerEndToEnd, ARunsCoinsAndUnlockLeftInFlightAtTheExitReachTheServiceOnceAfterTheRestart)
{
    // The title's request is answered; the one after the run never is: the game exits first.
    m_peer.Switches("{\"sequence\":[{},{\"silent\":true}]}");
    // A run past 50 m whose death takes one token to the slot machine; its cash-in button pays
    // the run 50 coins, which the results bank.
    WriteScript("18 sync wait\n30 touch down 0 500 300\n31 touch up 0 500 300\n255 tokens 1\n260 player hurt\n"
                "450 touch down 0 896 564\n452 touch up 0 896 564\n470 results\n");
    ASSERT_EQ(Run("--headless --frames 478 --fixed-step --script '" + m_dir + "/script.txt' --trace '" + m_dir +
                  "/trace.txt'"),
              0)
        << m_err;
    EXPECT_TRUE(ErrHas("CorvixNet: synchronising after a run")) << m_err;
    EXPECT_TRUE(OutHas("achievement: unlocked ACH_DISTANCE_50")) << m_out;
    const std::vector<SkarvelRun::TraceLine> trace = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt"));
    ASSERT_FALSE(trace.empty());
    const double balance = trace.back().Number("coins");
    ASSERT_EQ(balance, 1050.0) << m_out;
    EXPECT_EQ(Parse(Decrypt(Documents() + "/sync.json"))["syncs"].size(), 1u);

    // The next start: the title's request carries the run's differences and is answered.
    m_peer.Switches("{}");
    WriteScript("18 sync wait\n");
    ASSERT_EQ(Run("--headless --frames 20 --fixed-step --script '" + m_dir + "/script.txt' --trace '" + m_dir +
                  "/trace2.txt'"),
              0)
        << m_err;
    const Json::Value players = Parse(m_peer.Players());
    ASSERT_EQ(players.size(), 1u) << players;
    const Json::Value& player = players[players.getMemberNames()[0]];
    EXPECT_EQ(player["bank"]["net.skarvel.game.coins"].asDouble(), balance) << players;
    EXPECT_EQ(player["achievements"]["101"].asInt(), 1) << players;
    const std::vector<SkarvelRun::TraceLine> again = SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace2.txt"));
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again.back().Number("coins"), balance);
    EXPECT_TRUE(Parse(Decrypt(Documents() + "/sync.json"))["syncs"].empty());
}

TEST_F(CorvixNetPeerEndToEnd, TheShopTakesEachCatalogueRefreshAndCashesPrestigeBadgesHeldAsAnItem)
{
    // The service's catalogue lists the badge under an id of its own, its former name as a
    // parameter; the guest holds two of it, a difference not sent yet.
    m_peer.Caches("{\"catalogue\":{\"lastSyncedServerTime\":5,\"items\":{\"8801\":{\"catalogueId\":\"8801\","
                  "\"name\":\"Badge\",\"description\":\"d\",\"customParameters\":\"PRESTIGE_BADGE\",\"qtyInPack\":1}}}}");
    std::filesystem::create_directories(Documents());
    Encrypt("{\"lastSyncedServerTime\":0,\"items\":{\"8801\":{\"differenceSinceLastSync\":2}}}\n",
            Documents() + "/inventory.json");
    std::ofstream(Documents() + "/inventory.json_meta") << "{\"hasChanged\":{\"items\":true}}\n";
    // The title's synchronisation, then one more when the network comes back.
    WriteScript("18 sync wait\n19 network off\n21 network on\n24 sync wait\n");
    ASSERT_EQ(Run("--headless --frames 27 --fixed-step --script '" + m_dir + "/script.txt' --trace '" + m_dir +
                  "/trace.txt'"),
              0)
        << m_err;
    std::map<int, SkarvelRun::TraceLine> t;
    for (const SkarvelRun::TraceLine& l : SkarvelRun::ReadTrace(SkarvelRun::ReadAll(m_dir + "/trace.txt")))
        t[static_cast<int>(l.Number("frame"))] = l;
    ASSERT_EQ(t.count(26), 1u);
    // Held until the shop takes the refresh that ends the first answer: then cashed.
    EXPECT_EQ(t[15].Number("badges"), 0.0);
    EXPECT_EQ(t[26].Number("badges"), 2.0) << m_out;
    // The service counted the two, and the next request spent them.
    const std::vector<std::string> sent = m_peer.Requests();
    ASSERT_EQ(sent.size(), 2u) << m_err;
    EXPECT_EQ(Parse(CorvixNetPeer::Body(sent[0]))["inventory"]["items"]["8801"]["differenceSinceLastSync"].asInt(), 2);
    EXPECT_EQ(Parse(CorvixNetPeer::Body(sent[1]))["inventory"]["items"]["8801"]["differenceSinceLastSync"].asInt(), -2);
    const Json::Value players = Parse(m_peer.Players());
    ASSERT_EQ(players.size(), 1u) << players;
    EXPECT_EQ(players[players.getMemberNames()[0]]["inventory"]["8801"].asInt(), 0) << players;
}

// An answer is a few kilobytes: one that never ends fails once it passes a megabyte, with the
// cause named, and the game plays on and takes the next answer.
TEST_F(CorvixNetPeerEndToEnd, AnAnswerWithoutEndFailsAtItsCapAndTheNextIsTaken)
{
    m_peer.Switches("{\"sequence\":[{\"endless\":true},{}]}");
    WriteScript("18 sync wait\n19 network off\n21 network on\n24 sync wait\n");
    ASSERT_EQ(Run("--headless --frames 28 --fixed-step --script '" + m_dir + "/script.txt'"), 0) << m_err;
    EXPECT_TRUE(ErrHas("CorvixNet: no answer from the service (Failed writing received data to disk/application: "
                       "the answer is larger than its cap of 1048576 bytes)"))
        << m_err;
    EXPECT_TRUE(ErrHas("CorvixNet: synchronised ")) << m_err;
    EXPECT_FALSE(OutHas("sync wait: 1 in flight")) << m_out;
    EXPECT_EQ(m_peer.Requests().size(), 2u) << m_err;
}

TEST_F(CorvixNetPeerEndToEnd, AnAnswerWithoutATimeStampAndAServiceThatDoesNotAnswerAreNamed)
{
    m_peer.Switches("{\"noTimeStamp\":true}");
    WriteScript("18 sync wait\n");
    ASSERT_EQ(Run("--headless --frames 22 --fixed-step --script '" + m_dir + "/script.txt'"), 0) << m_err;
    EXPECT_TRUE(ErrHas("CorvixNet: the service's answer has no time stamp for the user; nothing of it is applied"))
        << m_err;
    EXPECT_FALSE(ErrHas("refused the synchronisation (0)")) << m_err;

    // HTTPS to the peer's plain listener: no answer of the service comes back.
    std::ofstream(Data() + "/servicekeys.txt") << "CorvixNetLocalKey=" << E2E_KEY << "\nCorvixNetLocalIV=" << E2E_IV
                                                << "\nCorvixNetNetKey=" << E2E_NET_KEY << "\nCorvixNetNetIV="
                                                << E2E_NET_IV << "\nCorvixNetHost.live=" << m_peer.HttpHost()
                                                << "\nCorvixNetCaFile=" << m_peer.CaFile() << "\n"
                                                << SkarvelRun::PEER_TIME_LIMIT;
    ASSERT_EQ(Run("--headless --frames 22 --fixed-step --script '" + m_dir + "/script.txt'"), 0) << m_err;
    EXPECT_TRUE(ErrHas("CorvixNet: no answer from the service (")) << m_err;
    EXPECT_FALSE(ErrHas("HTTP status (0)")) << m_err;
}
