#pragma once
// The byte edits of the fuzz tests of text files: a seed text with 1 to maxEdits random
// edits, each replacing a byte by one of the alphabet, cutting up to 6 bytes, copying up
// to maxCopy bytes of the text elsewhere, or truncating it. The same generator state gives
// the same text.

#include <random>
#include <string>

namespace TextMutation
{
    inline std::string Mutate(const std::string& seed, std::mt19937& rng, const std::string& alphabet, int maxEdits,
                              int maxCopy)
    {
        std::string text = seed;
        const int edits = 1 + static_cast<int>(rng() % static_cast<unsigned>(maxEdits));
        for (int i = 0; i < edits && !text.empty(); ++i)
        {
            const size_t at = rng() % text.size();
            switch (rng() % 4)
            {
            case 0: text[at] = alphabet[rng() % alphabet.size()]; break;
            case 1: text.erase(at, 1 + rng() % 6); break;
            case 2: text.insert(at, text.substr(rng() % text.size(), 1 + rng() % static_cast<unsigned>(maxCopy))); break;
            default: text.resize(at); break;
            }
        }
        return text;
    }
}
