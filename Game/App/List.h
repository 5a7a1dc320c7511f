/*
 * Keeps an intrusive doubly linked list of caller-owned nodes through head, tail and a count, and
 * hands out iterators that walk forward along each node's next link until it reaches null.
 * AddTail, AddHead and Insert mark the list as METHOD_ADD on first use and then call the AddNode
 * and InsertNode primitives, which relink the neighbours and raise the count. Remove, Erase and
 * Clear undo this, and the method mark falls back to METHOD_NONE once the list is empty.
 */
#pragma once
// A doubly linked list over nodes that the caller supplies (normally from a MemoryPool of
// nodes); the list only links and unlinks them and never frees one. Main thread only.

#include "Source/Memory/FreeList.h"

enum InsertPos
{
    BEFORE = 0,
    AFTER = 1
};

template <class T> class List
{
public:
    enum ListMethod
    {
        METHOD_NONE = 0,
        METHOD_CREATE = 1,
        METHOD_ADD = 2
    };

    struct Node
    {
        Node() : item(), prev(nullptr), next(nullptr) {}
        ~Node() {}

        // First member: a node's address is also its element's, which operator* relies on.
        T item;
        Node* prev;
        Node* next;
    };

    class Iterator
    {
    public:
        Iterator() : head(nullptr), tail(nullptr), curr(nullptr) {}
        Iterator(Node* h, Node* t, Node* c) : head(h), tail(t), curr(c) {}
        Iterator(const Iterator& o) : head(o.head), tail(o.tail), curr(o.curr) {}
        Iterator& operator=(const Iterator& o)
        {
            head = o.head;
            tail = o.tail;
            curr = o.curr;
            return *this;
        }

        // False once curr has walked past the tail onto null, and for a default-constructed
        // iterator.
        bool Okay() const { return curr != nullptr; }
        Node* Curr() const { return curr; }
        T& operator*() const { return curr->item; }
        void Next()
        {
            // On a null curr the iterator stays where it is, so stepping an end iterator again
            // leaves it at the end.
            if (curr)
                curr = curr->next;
        }
        Iterator& operator++()
        {
            Next();
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before(*this);
            Next();
            return before;
        }
        // Only curr is compared and head and tail are ignored, so every iterator past the end
        // equals End() of any list.
        friend bool operator!=(const Iterator& a, const Iterator& b) { return a.curr != b.curr; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.curr == b.curr; }

        Node* head;
        Node* tail;
        Node* curr;
    };

    List()
        : memory_allocator(nullptr), head(nullptr), tail(nullptr), count(0), private_mem_alloc(0),
          method(METHOD_NONE)
    {
    }
    ~List() { Destroy(); }

    // Clear runs first, then memory_allocator is deleted only when private_mem_alloc is nonzero
    // and the pointer is set.
    void Destroy()
    {
        Clear();
        if (private_mem_alloc && memory_allocator)
        {
            delete memory_allocator;
            memory_allocator = nullptr;
        }
    }

    // The caller's nodes keep their old links and go back to their pool only through the caller.
    void Clear()
    {
        // Only the list's own fields are reset; no node is visited.
        count = 0;
        head = nullptr;
        tail = nullptr;
        method = METHOD_NONE;
    }
    void clear() { Clear(); }

    void AddTail(Node* node)
    {
        // The mark changes only from METHOD_NONE, so a list already marked METHOD_CREATE keeps
        // that mark.
        if (method == METHOD_NONE)
            method = METHOD_ADD;
        AddNodeToTail(node);
    }
    void AddHead(Node* node)
    {
        if (method == METHOD_NONE)
            method = METHOD_ADD;
        AddNodeToHead(node);
    }
    void Insert(Node* at, Node* node, InsertPos pos)
    {
        if (method == METHOD_NONE)
            method = METHOD_ADD;
        InsertNode(at, node, pos);
    }

    void AddNodeToTail(Node* node)
    {
        // An empty list is detected through tail. Both links of the incoming node are overwritten,
        // so a node taken from another list brings no old neighbours along.
        if (tail == nullptr)
        {
            node->prev = nullptr;
            node->next = nullptr;
            head = node;
            tail = node;
        }
        else
        {
            tail->next = node;
            node->prev = tail;
            node->next = nullptr;
            tail = node;
        }
        ++count;
    }

    void AddNodeToHead(Node* node)
    {
        if (head == nullptr)
        {
            node->prev = nullptr;
            node->next = nullptr;
            head = node;
            tail = node;
        }
        else
        {
            node->prev = nullptr;
            node->next = head;
            head->prev = node;
            head = node;
        }
        ++count;
    }

    // at must be linked in this list.
    void InsertNode(Node* at, Node* node, InsertPos pos)
    {
        // Example: for A<->B, inserting X AFTER A sets X.next=B, X.prev=A, B.prev=X and A.next=X,
        // and tail stays B. With at as the tail, X becomes the new tail.
        if (pos == AFTER)
        {
            node->next = at->next;
            node->prev = at;
            if (at->next)
                at->next->prev = node;
            at->next = node;
            if (tail == at)
                tail = node;
        }
        else
        {
            node->prev = at->prev;
            node->next = at;
            if (at->prev)
                at->prev->next = node;
            at->prev = node;
            if (head == at)
                head = node;
        }
        ++count;
    }

    // The removed node keeps its own links, so an iterator standing on it can still step on.
    void Remove(Node* node)
    {
        if (node == nullptr)
            return;
        // A lone node is both head and tail. This branch handles it: head becomes null, and so
        // does tail.
        if (node == head)
        {
            head = node->next;
            if (head)
                head->prev = nullptr;
            else
                tail = nullptr;
        }
        else if (node == tail)
        {
            tail = node->prev;
            if (tail)
                tail->next = nullptr;
            else
                head = nullptr;
        }
        else
        {
            if (node->prev)
                node->prev->next = node->next;
            if (node->next)
                node->next->prev = node->prev;
        }
        // Example: removing the only node takes count from 1 to 0, so before is 1 and the method
        // mark goes back to METHOD_NONE.
        const int before = count--;
        if (before == 1)
            method = METHOD_NONE;
    }

    void Remove(T item)
    {
        Node* node = Find(item);
        if (node)
            Remove(node);
    }

    // Searches linearly from head with T's operator== and returns the first match, or null when
    // nothing matches. Remove(T) therefore unlinks only the first equal item.
    Node* Find(T item) const
    {
        for (Node* n = head; n; n = n->next)
            if (n->item == item)
                return n;
        return nullptr;
    }

    int Size() const { return count; }
    int size() const { return count; }

    // On an empty list head is null, so Begin() already equals End().
    Iterator Begin() const { return Iterator(head, tail, head); }
    Iterator End() const { return Iterator(head, tail, nullptr); }
    Iterator end() const { return End(); }

    // Steps past the node before unlinking it; an iterator past the end comes back unchanged.
    Iterator Erase(Iterator it)
    {
        Node* node = it.Curr();
        if (node == nullptr)
            return it;
        it.Next();
        Remove(node);
        return it;
    }

    // Static, and it does not touch the list: it only hands the block back to the given FreeList.
    static void ReleaseMemory(FreeList* allocator, void* block) { allocator->Release(block); }

    Node* Head() const { return head; }
    Node* Tail() const { return tail; }
    ListMethod Method() const { return static_cast<ListMethod>(method); }

private:
    // Declared private and left undefined, so copying a list is rejected.
    List(const List&);
    List& operator=(const List&);

    FreeList* memory_allocator;
    Node* head;
    Node* tail;
    int count;
    unsigned short private_mem_alloc;
    unsigned short method;
};
