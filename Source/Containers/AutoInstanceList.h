#pragma once
// A list of every live instance of T, which derives from AutoInstanceList<T>.
// Newest first; one list per T.

#include <cstddef>

namespace Ombrel
{

template <class T>
class AutoInstanceList
{
public:
    virtual ~AutoInstanceList()
    {
        AutoInstanceList** link = __AutoInstanceList_GetListPtrTo(this);
        if (link)
            *link = __AutoInstanceList_nextInstance;
        __AutoInstanceList_nextInstance = nullptr;
    }

    // The most recently constructed live instance, or null.
    static T* HeadInstance() { return static_cast<T*>(*__AutoInstanceList_GetHead()); }
    // The next older live instance, or null.
    T* NextInstance() const { return static_cast<T*>(__AutoInstanceList_nextInstance); }

protected:
    AutoInstanceList() { Link(); }
    // A copy is a new instance with a place of its own in the list.
    AutoInstanceList(const AutoInstanceList&) { Link(); }
    AutoInstanceList& operator=(const AutoInstanceList&) { return *this; }

private:
    void Link()
    {
        AutoInstanceList** head = __AutoInstanceList_GetHead();
        __AutoInstanceList_nextInstance = *head;
        *head = this;
    }

    static AutoInstanceList** __AutoInstanceList_GetHead()
    {
        static AutoInstanceList* head = nullptr;
        return &head;
    }

    // The link that points to instance: the head or the previous instance's next.
    // Taken as the base class: the derived part is already gone when it is used.
    static AutoInstanceList** __AutoInstanceList_GetListPtrTo(AutoInstanceList* instance)
    {
        AutoInstanceList** link = __AutoInstanceList_GetHead();
        while (*link)
        {
            if (*link == instance)
                return link;
            link = &(*link)->__AutoInstanceList_nextInstance;
        }
        return nullptr;
    }

    AutoInstanceList* __AutoInstanceList_nextInstance;
};

} // namespace Ombrel
