#pragma once
// The local peer of the online service (corvixnet_peer.py beside this file), one per
// object: started in a scratch folder under a network key pair, stopped and removed with
// the object. The test steers it through its switches and reads the requests it logged.

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Support/PythonHelper.h"

class CorvixNetPeer
{
public:
    CorvixNetPeer(const std::string& key, const std::string& iv)
    {
        for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
            unsetenv(name);
        char pattern[] = "/tmp/skarvel_peer_XXXXXX";
        if (!mkdtemp(pattern))
            return;
        m_dir = pattern;
        FILE* out = m_helper.Start("corvixnet_peer.py", {m_dir, key, iv});
        if (out)
        {
            if (std::fscanf(out, "PORTS %d %d", &m_httpsPort, &m_httpPort) != 2)
                m_httpsPort = m_httpPort = 0;
            std::fclose(out);
        }
    }
    ~CorvixNetPeer()
    {
        m_helper.Stop();
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir);
    }
    CorvixNetPeer(const CorvixNetPeer&) = delete;
    CorvixNetPeer& operator=(const CorvixNetPeer&) = delete;

    bool Running() const { return m_httpsPort != 0; }
    // host:port of the HTTPS and of the plain listener.
    std::string HttpsHost() const { return "127.0.0.1:" + std::to_string(m_httpsPort); }
    std::string HttpHost() const { return "127.0.0.1:" + std::to_string(m_httpPort); }
    std::string CaFile() const { return m_dir + "/ca.pem"; }
    // The switches for the following requests, as JSON text ("{}" for plain answers).
    void Switches(const std::string& json) const { Write("switches.json", json); }
    void Caches(const std::string& json) const { Write("caches.json", json); }
    // A file the peer serves by GET at "/" + name from its plain listener.
    void ServeFile(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories(m_dir + "/files");
        std::ofstream(m_dir + "/files/" + name, std::ios::binary) << bytes;
    }
    // The decrypted requests so far: "path\tcontent type\ttext" per request.
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> lines;
        std::ifstream in(m_dir + "/requests.log");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // The request text of a logged line.
    static std::string Path(const std::string& line) { return line.substr(0, line.find('\t')); }
    static std::string ContentType(const std::string& line)
    {
        const size_t start = line.find('\t') + 1;
        return line.substr(start, line.find('\t', start) - start);
    }
    static std::string Body(const std::string& line) { return line.substr(line.find('\t', line.find('\t') + 1) + 1); }
    std::string Players() const
    {
        std::ifstream in(m_dir + "/players.json");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    void Write(const char* name, const std::string& json) const
    {
        const std::string temporary = m_dir + "/" + name + ".new";
        std::ofstream(temporary) << json;
        std::filesystem::rename(temporary, m_dir + "/" + name);
    }

    PythonHelper m_helper;
    int m_httpsPort = 0, m_httpPort = 0;
    std::string m_dir;
};
