// Over-the-air downloads: one file in flight, in byte order of the addresses, written under
// the hash of its address and answered at once ever after; a failure retried once after two
// minutes of wall time; a write failure dropped; the state file naming only such files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SocialNetworks/Corvixnet/src/DownloadManager.h"
#include "SocialNetworks/Corvixnet/src/SNP_CorvixNet.h"
#include "tests/SocialNetworks/Corvixnet/src/CorvixNetTestFiles.h"

namespace
{
    u64 s_now = 1000;
    u64 TestClock() { return s_now; }

    struct Received
    {
        static std::vector<std::string> s_files;
        static std::string s_askAgain;
        static void Record(const Ombrel::AsciiString& file)
        {
            s_files.push_back(file.c_str());
            if (!s_askAgain.empty())
                Ombrel::DownloadManager::GetInstance()->GetFile(s_askAgain.c_str(),
                                                                Ombrel::DownloadedCallback(&Received::Record));
        }
        static void Other(const Ombrel::AsciiString& file) { s_files.push_back("other " + std::string(file.c_str())); }
    };
    std::vector<std::string> Received::s_files;
    std::string Received::s_askAgain;

    class CorvixNetDownloads : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            s_now = 1000;
            Ombrel::DownloadManager::SetWallClock(&TestClock);
            Received::s_files.clear();
            Received::s_askAgain.clear();
        }
        void TearDown() override
        {
            Ombrel::DownloadManager::Destroy();
            Ombrel::DownloadManager::SetWallClock(nullptr);
        }
        Ombrel::DownloadManager* Manager() { return Ombrel::DownloadManager::GetInstance(); }
        void Ask(const char* url) { Manager()->GetFile(url, Ombrel::DownloadedCallback(&Received::Record)); }
        // The address of the download in flight, "" without one.
        std::string Current()
        {
            const Ombrel::DownloadRequest* request = Manager()->GetCurrentRequest();
            return request ? request->GetURL() : "";
        }
        // Answers the download in flight as the HTTP client would.
        void Answer(int status, const std::string& body)
        {
            Ombrel::HttpResponse response;
            response.SetHttpResponseCode(status);
            response.WriteToResponseBuffer(reinterpret_cast<const u8*>(body.data()), static_cast<u32>(body.size()));
            Ombrel::DownloadRequest* request = const_cast<Ombrel::DownloadRequest*>(Manager()->GetCurrentRequest());
            ASSERT_NE(request, nullptr);
            Manager()->OnDownloadResponse(request, nullptr, &response);
        }

        CorvixNetTest::ScratchFiles m_files;
    };
}

TEST_F(CorvixNetDownloads, TheFileIsNamedAfterTheHashOfItsAddress)
{
    EXPECT_EQ(Ombrel::DownloadManager::FileNameFor("http://127.0.0.1:8000/news1.txt"), "corvixnet_ota_1789815902");
    EXPECT_EQ(Ombrel::DownloadManager::FileNameFor(""), "corvixnet_ota_0");
}

TEST_F(CorvixNetDownloads, ACompletedAddressIsAnsweredInsideGetFileAcrossRuns)
{
    const char* url = "http://127.0.0.1:8000/news1.txt";
    Ask(url);
    // A second requester of the pending address is not kept.
    Manager()->GetFile(url, Ombrel::DownloadedCallback(&Received::Other));
    EXPECT_EQ(Current(), "");
    Manager()->Update();
    ASSERT_EQ(Current(), url);
    // Asked again from inside its own completion: still pending then, so ignored.
    Received::s_askAgain = url;
    Answer(200, std::string("news\0bytes", 10));
    ASSERT_EQ(Received::s_files, std::vector<std::string>{"corvixnet_ota_1789815902"});
    EXPECT_EQ(m_files.Raw("corvixnet_ota_1789815902"), std::string("news\0bytes", 10));
    EXPECT_EQ(Current(), "");
    EXPECT_TRUE(Manager()->GetCurrentRequests().empty());

    Received::s_askAgain.clear();
    Ombrel::DownloadManager::Destroy();
    Manager()->LoadStateFile();
    Ask(url);
    EXPECT_EQ(Received::s_files.size(), 2u);
    EXPECT_EQ(Received::s_files.back(), "corvixnet_ota_1789815902");
    EXPECT_TRUE(Manager()->GetCurrentRequests().empty());
    EXPECT_NE(m_files.Plain(CorvixNetTest::GlobalDocument("downloadmanager.json"))
                  .find("\"http://127.0.0.1:8000/news1.txt\":\"corvixnet_ota_1789815902\""),
              std::string::npos);
}

TEST_F(CorvixNetDownloads, AddressesGoOneAtATimeInByteOrder)
{
    for (const char* url : {"http://b/2", "http://a/1", "http://B/3"})
        Ask(url);
    std::vector<std::string> started;
    for (int i = 0; i < 3; ++i)
    {
        Manager()->Update();
        started.push_back(Current());
        // Nothing else starts while one is in flight.
        Manager()->Update();
        EXPECT_EQ(Current(), started.back());
        Answer(200, "x");
    }
    EXPECT_EQ(started, (std::vector<std::string>{"http://B/3", "http://a/1", "http://b/2"}));
    EXPECT_EQ(Received::s_files.size(), 3u);
}

TEST_F(CorvixNetDownloads, AFailureIsRetriedOnceAfterTwoMinutes)
{
    Ask("http://a/1");
    Manager()->Update();
    Answer(404, "");
    EXPECT_EQ(Current(), "");
    s_now = 1119;
    Manager()->Update();
    EXPECT_EQ(Current(), "");
    s_now = 1120;
    Manager()->Update();
    ASSERT_EQ(Current(), "http://a/1");
    Answer(500, "");
    // Stranded for the rest of the run: never started again, and it blocks new requests.
    s_now = 100000;
    Manager()->Update();
    Ask("http://a/1");
    Manager()->Update();
    EXPECT_EQ(Current(), "");
    EXPECT_TRUE(Received::s_files.empty());
    // A clock set back before the failure counts as time gone by for a first failure.
    Ask("http://b/2");
    Manager()->Update();
    Answer(404, "");
    s_now = 5;
    Manager()->Update();
    EXPECT_EQ(Current(), "http://b/2");
}

TEST_F(CorvixNetDownloads, AFileThatCannotBeWrittenDropsTheRequestWithoutACallback)
{
    const std::string name = Ombrel::DownloadManager::FileNameFor("http://a/1");
    std::filesystem::create_directories(m_files.m_dir + "/" + name + "/blocked");
    Ask("http://a/1");
    Manager()->Update();
    Answer(200, "payload");
    EXPECT_TRUE(Received::s_files.empty());
    EXPECT_TRUE(Manager()->GetCurrentRequests().empty());
    EXPECT_TRUE(Manager()->GetReadyFiles().empty());
    // Asked again later, it is a new request.
    Ask("http://a/1");
    EXPECT_EQ(Manager()->GetCurrentRequests().size(), 1u);
}

TEST_F(CorvixNetDownloads, TheStateFileNamesOnlyDownloadedFiles)
{
    std::filesystem::create_directories(m_files.m_dir + "/" + CorvixNetTest::GlobalDocument(""));
    m_files.WriteDocument(CorvixNetTest::GlobalDocument("downloadmanager.json"),
                          R"({"lastSyncedServerTime":0,"items":{"http://a/1":"corvixnet_ota_17",
                              "http://b/2":"../../save/progress.dat","http://c/3":"corvixnet_ota_",
                              "http://d/4":"corvixnet_ota_12x","http://e/5":7}})");
    testing::internal::CaptureStderr();
    Manager()->LoadStateFile();
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(Manager()->GetReadyFiles().size(), 1u);
    EXPECT_EQ(Manager()->GetReadyFiles().at("http://a/1"), "corvixnet_ota_17");
    EXPECT_NE(log.find("the download record of http://b/2 names no download file; ignored"), std::string::npos) << log;
    Ask("http://b/2");
    EXPECT_TRUE(Received::s_files.empty());
    EXPECT_EQ(Manager()->GetCurrentRequests().size(), 1u);
}
