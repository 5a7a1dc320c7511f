#pragma once
// Runs independent reference programs (openssl, coreutils) from a test: each job feeds a
// byte string to one shell command's stdin and keeps its stdout. All jobs of a batch run
// from one shell script, several at once, in a scratch folder under /tmp (removed
// afterwards).

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ReferenceTools
{
    inline std::string Hex(const unsigned char* bytes, size_t size)
    {
        static const char digits[] = "0123456789abcdef";
        std::string text;
        for (size_t i = 0; i < size; ++i)
        {
            text += digits[bytes[i] >> 4];
            text += digits[bytes[i] & 15];
        }
        return text;
    }

    inline std::string Hex(const std::vector<unsigned char>& bytes) { return Hex(bytes.data(), bytes.size()); }

    // Bytes of a hexadecimal text; spaces are skipped.
    inline std::vector<unsigned char> FromHex(const std::string& text)
    {
        std::vector<unsigned char> bytes;
        int high = -1;
        for (char c : text)
        {
            int v;
            if (c >= '0' && c <= '9')
                v = c - '0';
            else if (c >= 'a' && c <= 'f')
                v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v = c - 'A' + 10;
            else
                continue;
            if (high < 0)
                high = v;
            else
            {
                bytes.push_back((unsigned char)(high * 16 + v));
                high = -1;
            }
        }
        return bytes;
    }

    class Batch
    {
    public:
        Batch()
        {
            char pattern[] = "/tmp/ombrel_reference_XXXXXX";
            if (mkdtemp(pattern))
                m_dir = pattern;
        }

        ~Batch()
        {
            if (!m_dir.empty())
                std::system(("rm -rf '" + m_dir + "'").c_str());
        }

        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

        // Queues `command < input > output`; returns the job's number.
        size_t Add(const std::string& command, const std::vector<unsigned char>& input)
        {
            const size_t job = m_commands.size();
            std::ofstream(Path("in", job), std::ios::binary)
                .write(reinterpret_cast<const char*>(input.data()), (std::streamsize)input.size());
            m_commands.push_back(command);
            return job;
        }

        // Runs every queued job; false (with the failing commands in *error) when a
        // command failed or the folder could not be made.
        bool Run(std::string* error)
        {
            if (m_dir.empty())
            {
                *error = "no scratch folder";
                return false;
            }
            const std::string script = m_dir + "/jobs.sh";
            {
                std::ofstream out(script);
                // Eight jobs at a time: the programs' start-up dominates.
                for (size_t job = 0; job < m_commands.size(); ++job)
                {
                    out << "(" << m_commands[job] << " < '" << Path("in", job) << "' > '" << Path("out", job)
                        << "' 2>> '" << m_dir << "/errors' || echo 'failed: " << m_commands[job] << "' >> '"
                        << m_dir << "/errors') &\n";
                    if (job % 8 == 7)
                        out << "wait\n";
                }
                out << "wait\n";
            }
            const int status = std::system(("sh '" + script + "'").c_str());
            std::ifstream errors(m_dir + "/errors");
            *error = std::string(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
            return status == 0 && error->find("failed: ") == std::string::npos;
        }

        std::vector<unsigned char> Output(size_t job) const
        {
            std::ifstream in(Path("out", job), std::ios::binary);
            return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }

    private:
        std::string Path(const char* kind, size_t job) const { return m_dir + "/" + kind + std::to_string(job); }

        std::string m_dir;
        std::vector<std::string> m_commands;
    };
} // namespace ReferenceTools
