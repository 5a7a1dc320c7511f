#pragma once
// Run-time class identifiers and small general helpers.

#include "Source/Types/Types.h"

namespace Ombrel
{

// Identifies a class within one run only: never stored or sent.
typedef u32 TypeID;

// The counter is constant-initialised, so identifiers handed out by start-up
// initialisers begin at 0xF00D0001 whatever order those initialisers run in.
inline TypeID __INIT_TYPE_ID()
{
    static TypeID currID = 0xF00D0000u;
    return ++currID;
}

// ID is dynamically initialised before main in every file that uses it; the
// template's one-time guard makes the first of them take the identifier.
template <class T>
class TypeInfo
{
public:
    static const TypeID ID;
};

template <class T>
const TypeID TypeInfo<T>::ID = __INIT_TYPE_ID();

template <class T>
inline TypeID GenerateTypeID()
{
    return TypeInfo<T>::ID;
}

} // namespace Ombrel

// Exchanges the contents of its two arguments through a temporary.
template <class A, class B>
inline void SWAP(A& a, B& b)
{
    A temp = a;
    a = b;
    b = temp;
}
