#pragma once
// Shared by the cipher-core tests: the published example key, vector and plaintext, the
// context's fields as the library lays them out, and byte helpers.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Source/Security/QWEncryption/AESLib/AESCore.h"
#include "Source/Security/QWEncryption/AESLib/AESLib.h"
#include "tests/Support/ReferenceTools.h"

namespace AESTestUtil
{
    typedef std::vector<unsigned char> Bytes;

    using ReferenceTools::FromHex;
    using ReferenceTools::Hex;

    // The key, vector and 64-byte plaintext of the published block-mode examples.
    inline Bytes ExampleKey() { return FromHex("2b7e151628aed2a6abf7158809cf4f3c"); }
    inline Bytes ExampleVector() { return FromHex("000102030405060708090a0b0c0d0e0f"); }
    inline Bytes ExamplePlaintext()
    {
        return FromHex("6bc1bee22e409f96e93d7e117393172a ae2d8a571e03ac9c9eb76fac45af8e51"
                       "30c81c46a35ce411e5fbc1191a0a52ef f69f2445df4f9b17ad2b417be66c3710");
    }

    inline AESLib::AESContext Fields(const AESLib::AesCtx& context)
    {
        AESLib::AESContext fields;
        std::memcpy(&fields, context.space, sizeof(fields));
        return fields;
    }

    inline Bytes Vector(const AESLib::AesCtx& context)
    {
        const unsigned char* p = context.space + offsetof(AESLib::AESContext, InitialVector);
        return Bytes(p, p + 16);
    }

    inline AESLib::AesCtx MakeContext(int blockMode, const Bytes& key, const Bytes& vector)
    {
        AESLib::AesCtx context;
        AESLib::AesSetKey(&context, blockMode, key.data(), vector.empty() ? nullptr : vector.data());
        return context;
    }

    // Runs a mode function on a copy of the input, in place or between separate buffers;
    // both buffers hold `room` bytes. Returns the output buffer; *input gets the input
    // buffer as the call left it.
    inline Bytes RunMode(AESLib::AesModeFunction function, AESLib::AesCtx& context, const Bytes& data, int size,
                         bool inPlace, size_t room, Bytes* input = nullptr)
    {
        Bytes in(data);
        in.resize(room, 0);
        Bytes out(room, 0xEE);
        if (inPlace)
        {
            function(&context, in.data(), in.data(), size);
            out = in;
        }
        else
            function(&context, out.data(), in.data(), size);
        if (input)
            *input = in;
        return out;
    }
    // A call that must write nothing: not before or into the input, not into the output,
    // not into the context's vector.
    inline void ExpectNothingWritten(AESLib::AesModeFunction function, AESLib::AesCtx& context, int size)
    {
        const Bytes vector = Vector(context);
        const int guard = 32;
        Bytes in(guard + 32, 0x5A);
        Bytes out(32, 0xEE);
        function(&context, out.data(), in.data() + guard, size);
        EXPECT_EQ(Hex(in), Hex(Bytes(guard + 32, 0x5A)));
        EXPECT_EQ(Hex(out), Hex(Bytes(32, 0xEE)));
        EXPECT_EQ(Hex(Vector(context)), Hex(vector));
    }
} // namespace AESTestUtil
