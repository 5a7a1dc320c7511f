// The client in the running game, headless: the guest's documents under the installation's
// key pair, readable by an outside tool, and a metadata document written by that tool
// taken in at the next start.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Source/File/StringHash.h"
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
        std::string Documents() const { return Data() + "/savedir"; }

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
    EXPECT_FALSE(OutHas("robot dog: state")) << m_out;
    EXPECT_EQ(SkarvelRun::ReadAll(Documents() + "/corvixnet.json"), "{\"signedInUser\":{\"username\":\"Guest\"}}\n");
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
    EXPECT_TRUE(ErrHas("kept as Bank.json.bad")) << m_err;
    EXPECT_NE(Decrypt(Documents() + "/bank.json").find("{\"qty\":1000}"), std::string::npos);
    EXPECT_NE(Decrypt(Documents() + "/metadata.json").find("\"PERK_SLOT_1\":\"PERK_ROBOT_DOG01\""), std::string::npos);
    // The gadget in the first slot reaches the player, whose dog comes along and starts wagging.
    EXPECT_TRUE(OutHas("robot dog: state 0 -> 7")) << m_out;
}
