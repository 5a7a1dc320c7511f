#pragma once
// The least of the right-to-left reordering that the string tables need until the fonts
// land: the text is left in logical order, and the count returned is that of the
// characters before the first paragraph separator.

inline int BIDI_Process(wchar_t* pszInput, int cch)
{
    for (int i = 0; i < cch; ++i)
    {
        switch ((unsigned long)pszInput[i])
        {
        case 0x000A:
        case 0x000D:
        case 0x001C:
        case 0x001D:
        case 0x001E:
        case 0x0085:
        case 0x2029:
            return i;
        default:
            break;
        }
    }
    return cch;
}
