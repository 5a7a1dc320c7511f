#pragma once
// The tasks' singleton: one pointer per instantiation, a function-local static of
// Instance(), so it is usable from any static initialiser whatever the order of files.

template <class T> class Singleton
{
public:
    Singleton() {}

    static T*& Instance()
    {
        static T* s_instance = nullptr;
        return s_instance;
    }

    static bool Exists() { return Instance() != nullptr; }

    static T* Create()
    {
        T*& p = Instance();
        if (p == nullptr)
            p = new T();
        return p;
    }

    static void Destroy()
    {
        T*& p = Instance();
        if (p != nullptr)
        {
            delete p;
            p = nullptr;
        }
    }

    static T* GetInstance()
    {
        if (Instance() == nullptr)
            Create();
        return Instance();
    }
};
