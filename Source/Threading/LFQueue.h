#pragma once
// A first-in, first-out queue without locks for many producers. It always ends with
// one empty node (the dummy): a push links a new dummy behind the old one and then
// fills the old one; producers help each other move the tail on. A pop finds the
// queue empty while the oldest node is not yet filled, even if a later one is.

#include "Source/Threading/Android/ThreadSafety.h"

namespace Ombrel
{

template <class T>
class LFQueue
{
public:
    struct Node
    {
        Node() : done(false), next(nullptr), value() {}

        // True once the node holds a value.
        volatile bool done;
        Node* volatile next;
        T value;
    };

    LFQueue()
    {
        Node* dummy = new Node();
        m_head = dummy;
        m_pushTail = dummy;
    }

    ~LFQueue()
    {
        Clear();
        Node* dummy = m_head;
        if (SafeCompareAndSwapPointerB<Node>(m_pushTail, nullptr, dummy))
            SafeCompareAndSwapPointerB<Node>(m_head, nullptr, dummy);
        delete dummy;
    }

    void Push(const T& value)
    {
        Node* node = GetNewNode();
        node->value = value;
        __atomic_store_n(&node->done, true, __ATOMIC_SEQ_CST);
    }

    // False when the queue is empty.
    bool Pop(T& value)
    {
        Node* node = nullptr;
        for (;;)
        {
            node = m_head;
            if (!__atomic_load_n(&node->done, __ATOMIC_SEQ_CST))
                return false;
            if (SafeCompareAndSwapPointerB<Node>(m_head, node->next, node))
                break;
        }
        value = node->value;
        delete node;
        return true;
    }

    void Clear()
    {
        T value;
        while (Pop(value))
        {
        }
    }

private:
    LFQueue(const LFQueue&);
    LFQueue& operator=(const LFQueue&);

    // Appends a new dummy node and returns the node that was the dummy.
    Node* GetNewNode()
    {
        Node* fresh = new Node();
        for (;;)
        {
            Node* dummy = m_pushTail;
            const bool linked = SafeCompareAndSwapPointerB<Node>(dummy->next, fresh, nullptr);
            Node* tail = m_pushTail;
            if (Node* next = tail->next)
                SafeCompareAndSwapPointer<Node>(m_pushTail, next, tail);
            if (linked)
                return dummy;
        }
    }

    Node* volatile m_head;
    Node* volatile m_pushTail;
};

} // namespace Ombrel
