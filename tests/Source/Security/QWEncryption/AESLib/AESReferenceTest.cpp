// The modes against independent references over random keys, vectors and sizes, in
// place and between separate buffers, in one call and in two: the standard modes against
// the openssl command, the library's own forms (PCBC, CFB with 2- to 15-byte segments,
// OFB below 16) against a small reference written here on top of single ECB blocks.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Source/Security/QWEncryption/AESLib/AESLib.h"
#include "tests/Source/Security/QWEncryption/AESLib/AESTestUtil.h"
#include "tests/Support/ReferenceTools.h"

using namespace AESLib;
using namespace AESTestUtil;

namespace
{

struct ReferenceTrial
{
    Bytes key;
    Bytes vector;
    Bytes data;
    int first; // the size of the first of two calls, on a segment boundary
};

Bytes ReferenceRandomBytes(std::mt19937& rng, size_t size)
{
    Bytes bytes(size);
    for (unsigned char& b : bytes)
        b = (unsigned char)rng();
    return bytes;
}

ReferenceTrial MakeReferenceTrial(std::mt19937& rng, int size, int segment)
{
    ReferenceTrial t;
    t.key = ReferenceRandomBytes(rng, 16);
    t.vector = ReferenceRandomBytes(rng, 16);
    t.data = ReferenceRandomBytes(rng, (size_t)size);
    t.first = segment * (int)(rng() % (size / segment + 1));
    return t;
}

// Our mode over the trial's data; `room` spare bytes follow the data in both buffers.
Bytes RunReferenceTrial(AesModeFunction function, int blockMode, int segment, const ReferenceTrial& t, bool inPlace,
                        bool split, Bytes* finalVector)
{
    AesCtx context = MakeContext(blockMode, t.key, t.vector);
    if (segment != 16)
        AesSetFeedbackSize(&context, segment);
    const int size = (int)t.data.size();
    Bytes in = t.data;
    in.resize(t.data.size() + 32, 0);
    Bytes out(in.size(), 0xEE);
    unsigned char* o = inPlace ? in.data() : out.data();
    if (split)
    {
        function(&context, o, in.data(), t.first);
        function(&context, o + t.first, in.data() + t.first, size - t.first);
    }
    else
        function(&context, o, in.data(), size);
    if (finalVector)
        *finalVector = Vector(context);
    return Bytes(o, o + AesRoundSize(size, segment));
}

struct OpenSslCase
{
    const char* cipher;
    int blockMode;
    AesModeFunction encrypt;
    AesModeFunction decrypt;
    int segment;
    // ECB and CBC are compared on whole blocks only (no padding scheme in common).
    bool wholeBlocks;
};

const OpenSslCase kOpenSslCases[] = {
    {"aes-128-ecb", BLOCKMODE_ECB, AesEncryptECB, AesDecryptECB, 16, true},
    {"aes-128-cbc", BLOCKMODE_CBC, AesEncryptCBC, AesDecryptCBC, 16, true},
    {"aes-128-ctr", BLOCKMODE_CRT, AesEncryptCRT, AesDecryptCRT, 16, false},
    {"aes-128-cfb", BLOCKMODE_CFB, AesEncryptCFB, AesDecryptCFB, 16, false},
    {"aes-128-cfb8", BLOCKMODE_CFB, AesEncryptCFB, AesDecryptCFB, 1, false},
    {"aes-128-ofb", BLOCKMODE_OFB, AesEncryptOFB, AesDecryptOFB, 16, false},
};

std::string OpenSslCommand(const OpenSslCase& c, const ReferenceTrial& t)
{
    std::string command = std::string("openssl enc -") + c.cipher + " -nopad -K " + Hex(t.key);
    if (c.blockMode != BLOCKMODE_ECB)
        command += " -iv " + Hex(t.vector);
    return command;
}

TEST(AESReferenceTest, StandardModesMatchOpenSsl)
{
    // Starting openssl costs far more than its work: a few random trials per mode, and
    // decryption checked on openssl's ciphertext.
    const int kTrials = 10;
    std::mt19937 rng(48);
    ReferenceTools::Batch batch;
    struct Queued
    {
        const OpenSslCase* mode;
        ReferenceTrial trial;
        size_t job;
    };
    std::vector<Queued> queued;
    for (const OpenSslCase& c : kOpenSslCases)
    {
        for (int i = 0; i < kTrials; ++i)
        {
            // The first trials cover the empty message and a single byte or block.
            int size = i == 0 ? 0 : i == 1 ? 1 : (int)(rng() % 400);
            if (c.wholeBlocks)
                size = (size + 15) / 16 * 16;
            Queued q{&c, MakeReferenceTrial(rng, size, c.segment), 0};
            q.job = batch.Add(OpenSslCommand(c, q.trial), q.trial.data);
            queued.push_back(q);
        }
    }
    std::string error;
    ASSERT_TRUE(batch.Run(&error)) << error;

    for (const Queued& q : queued)
    {
        const OpenSslCase& c = *q.mode;
        const size_t size = q.trial.data.size();
        const Bytes encrypted = batch.Output(q.job);
        ASSERT_EQ(encrypted.size(), size) << c.cipher;
        ReferenceTrial cipherTrial = q.trial;
        cipherTrial.data = encrypted;
        for (bool inPlace : {false, true})
        {
            for (bool split : {false, true})
            {
                SCOPED_TRACE(std::string(c.cipher) + " size " + std::to_string(size) + " first " +
                             std::to_string(q.trial.first) + (inPlace ? " in place" : " separate") +
                             (split ? " two calls" : " one call"));
                Bytes ours = RunReferenceTrial(c.encrypt, c.blockMode, c.segment, q.trial, inPlace, split, nullptr);
                EXPECT_EQ(Hex(ours.data(), size), Hex(encrypted));
                ours = RunReferenceTrial(c.decrypt, c.blockMode, c.segment, cipherTrial, inPlace, split, nullptr);
                EXPECT_EQ(Hex(ours.data(), size), Hex(q.trial.data));
            }
        }
    }
}

// The library's own forms, one block or segment at a time over a single-block ECB context.
class EcbBuiltReference
{
public:
    explicit EcbBuiltReference(const Bytes& key) : m_context(MakeContext(BLOCKMODE_ECB, key, Bytes())) {}

    Bytes Forward(const Bytes& block) { return RunMode(AesEncryptECB, m_context, block, 16, false, 16); }
    Bytes Inverse(const Bytes& block) { return RunMode(AesDecryptECB, m_context, block, 16, false, 16); }

    // PCBC: C = E(P ^ X), P = D(C) ^ X, then X = P ^ C.
    Bytes Pcbc(bool decrypt, const Bytes& vector, const Bytes& data, Bytes* finalVector)
    {
        Bytes chain = vector;
        Bytes out;
        for (size_t at = 0; at < data.size(); at += 16)
        {
            const Bytes in(data.begin() + at, data.begin() + at + 16);
            Bytes plain, cipher;
            if (decrypt)
            {
                cipher = in;
                plain = Xor(Inverse(cipher), chain);
            }
            else
            {
                plain = in;
                cipher = Forward(Xor(plain, chain));
            }
            out.insert(out.end(), (decrypt ? plain : cipher).begin(), (decrypt ? plain : cipher).end());
            chain = Xor(plain, cipher);
        }
        *finalVector = chain;
        return out;
    }

    // CFB or OFB with b-byte segments: the register takes the ciphertext (CFB) or the
    // keystream used (OFB).
    Bytes Feedback(bool ofb, bool decrypt, int b, const Bytes& vector, const Bytes& data, Bytes* finalVector)
    {
        Bytes reg = vector;
        Bytes out;
        for (size_t at = 0; at < data.size(); at += (size_t)b)
        {
            const Bytes stream = Forward(reg);
            Bytes result(b), shifted;
            for (int i = 0; i < b; ++i)
                result[i] = data[at + i] ^ stream[i];
            if (ofb)
                shifted.assign(stream.begin(), stream.begin() + b);
            else
                shifted = decrypt ? Bytes(data.begin() + at, data.begin() + at + b) : result;
            out.insert(out.end(), result.begin(), result.end());
            reg.erase(reg.begin(), reg.begin() + b);
            reg.insert(reg.end(), shifted.begin(), shifted.end());
        }
        *finalVector = reg;
        return out;
    }

private:
    static Bytes Xor(const Bytes& a, const Bytes& b)
    {
        Bytes r(16);
        for (int i = 0; i < 16; ++i)
            r[i] = a[i] ^ b[i];
        return r;
    }

    AesCtx m_context;
};

struct OwnFormCase
{
    const char* name;
    int blockMode;
    AesModeFunction function;
    bool decrypt;
};

TEST(AESReferenceTest, OwnFormsMatchAReferenceBuiltOnEcb)
{
    const OwnFormCase cases[] = {
        {"PCBC encrypt", BLOCKMODE_PCBC, AesEncryptPCBC, false}, {"PCBC decrypt", BLOCKMODE_PCBC, AesDecryptPCBC, true},
        {"CFB encrypt", BLOCKMODE_CFB, AesEncryptCFB, false},    {"CFB decrypt", BLOCKMODE_CFB, AesDecryptCFB, true},
        {"OFB encrypt", BLOCKMODE_OFB, AesEncryptOFB, false},    {"OFB decrypt", BLOCKMODE_OFB, AesDecryptOFB, true},
    };
    std::mt19937 rng(4848);
    for (const OwnFormCase& c : cases)
    {
        const bool pcbc = c.blockMode == BLOCKMODE_PCBC;
        // Segments openssl has no form for: CFB 2 to 15, OFB 1 to 15; PCBC's blocks.
        const int firstSegment = pcbc ? 16 : c.blockMode == BLOCKMODE_CFB ? 2 : 1;
        const int lastSegment = pcbc ? 16 : 15;
        for (int segment = firstSegment; segment <= lastSegment; ++segment)
        {
            for (int trial = 0; trial < (pcbc ? 12 : 3); ++trial)
            {
                const ReferenceTrial t = MakeReferenceTrial(rng, (int)(rng() % 200), segment);
                // The reference sees the data zero-padded as the encryptors leave it (and as
                // the decryptors read it from the zero bytes that follow).
                Bytes padded = t.data;
                padded.resize((size_t)AesRoundSize((int)t.data.size(), segment), 0);
                EcbBuiltReference reference(t.key);
                Bytes expectedVector;
                const Bytes expected = pcbc ? reference.Pcbc(c.decrypt, t.vector, padded, &expectedVector)
                                            : reference.Feedback(c.blockMode == BLOCKMODE_OFB, c.decrypt, segment,
                                                                 t.vector, padded, &expectedVector);
                for (bool inPlace : {false, true})
                {
                    for (bool split : {false, true})
                    {
                        SCOPED_TRACE(std::string(c.name) + " segment " + std::to_string(segment) + " size " +
                                     std::to_string(t.data.size()) + " first " + std::to_string(t.first) +
                                     (inPlace ? " in place" : " separate") + (split ? " two calls" : " one call"));
                        Bytes finalVector;
                        const Bytes ours =
                            RunReferenceTrial(c.function, c.blockMode, segment, t, inPlace, split, &finalVector);
                        EXPECT_EQ(Hex(ours), Hex(expected));
                        EXPECT_EQ(Hex(finalVector), Hex(expectedVector));
                    }
                }
            }
        }
    }
}

} // namespace
