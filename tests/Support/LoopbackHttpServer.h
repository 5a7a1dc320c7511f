#pragma once
// The loopback test server (loopback_http_server.py beside this file), started once per test
// process and stopped at its exit, and a pump that runs a client's Update until a
// condition holds. No proxy is used and no name is resolved.

#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "Source/Network/HttpClient/HttpClient.h"
#include "tests/Support/PythonHelper.h"

class LoopbackServer
{
public:
    static LoopbackServer& Get()
    {
        static LoopbackServer s_server;
        return s_server;
    }

    bool Running() const { return m_httpPort != 0; }
    std::string Http(const std::string& path) const { return Url("http", m_httpPort, path); }
    std::string Https(const std::string& path) const { return Url("https", m_httpsPort, path); }
    std::string WrongNameHttps(const std::string& path) const { return Url("https", m_wrongPort, path); }
    std::string ClosedPort(const std::string& path) const { return Url("http", m_closedPort, path); }
    // The same server's plain HTTP under another address, 127.0.0.2.
    std::string OtherHost(const std::string& path) const
    {
        return "http://127.0.0.2:" + std::to_string(m_otherHostPort) + path;
    }
    // Trusts both of the run's certificates.
    const std::string& CaFile() const { return m_caFile; }

private:
    static std::string Url(const char* scheme, int port, const std::string& path)
    {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + path;
    }

    LoopbackServer()
    {
        for (const char* name : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy",
                                 "ALL_PROXY", "no_proxy", "NO_PROXY"})
            unsetenv(name);
        char pattern[] = "/tmp/skarvel_http_XXXXXX";
        if (!mkdtemp(pattern))
            return;
        m_dir = pattern;
        m_caFile = m_dir + "/ca.pem";
        FILE* out = m_helper.Start("loopback_http_server.py", {m_dir});
        if (out)
        {
            if (std::fscanf(out, "PORTS %d %d %d %d %d", &m_httpPort, &m_httpsPort, &m_wrongPort, &m_closedPort,
                            &m_otherHostPort) != 5)
                m_httpPort = 0;
            std::fclose(out);
        }
    }

    ~LoopbackServer()
    {
        m_helper.Stop();
        if (!m_dir.empty())
        {
            for (const char* file : {"ca.pem", "good.pem", "good.key", "wrong.pem", "wrong.key"})
                unlink((m_dir + "/" + file).c_str());
            rmdir(m_dir.c_str());
        }
    }

    PythonHelper m_helper;
    int m_httpPort = 0, m_httpsPort = 0, m_wrongPort = 0, m_closedPort = 0, m_otherHostPort = 0;
    std::string m_dir, m_caFile;
};

// Runs Update until done() holds. No wall-clock guard: every transfer ends by the client's
// own limits (its connect and low-speed limits, or the request's time limit), however busy
// the machine, and ctest's timeout stops a client that never answers.
inline bool PumpHttpUntil(Ombrel::HttpClient& client, const std::function<bool()>& done)
{
    while (!done())
    {
        client.Update();
        sched_yield();
    }
    return true;
}

// The "key: value" lines of the server's echo.
inline std::map<std::string, std::string> ParseEcho(const std::string& text)
{
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t colon = line.find(": ");
        if (colon != std::string::npos)
            fields[line.substr(0, colon)] = line.substr(colon + 2);
        else if (!line.empty() && line.back() == ':')
            fields[line.substr(0, line.size() - 1)] = "";
        start = end + 1;
    }
    return fields;
}
