#pragma once
// The single instance of a class built from the current GL context: made on first use,
// made again on Rebuild (a new context answers differently), destroyed at exit. The class
// befriends this template when its constructor is private.

namespace Ombrel
{
namespace OpenGL
{

template <class T>
class RebuildableSingleton
{
public:
    static T& Get()
    {
        T*& instance = Slot();
        if (instance == nullptr)
        {
            instance = new T();
            // Lives until exit, like a function-local static.
            static Owner s_owner;
        }
        return *instance;
    }

    static void Rebuild()
    {
        T*& instance = Slot();
        delete instance;
        instance = nullptr;
        Get();
    }

private:
    struct Owner
    {
        ~Owner()
        {
            delete Slot();
            Slot() = nullptr;
        }
    };

    static T*& Slot()
    {
        static T* s_instance = nullptr;
        return s_instance;
    }
};

}  // namespace OpenGL
}  // namespace Ombrel
