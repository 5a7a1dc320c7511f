#pragma once
// An intrusive tree: T derives from its TreeNode, so a node and its element are one
// object and linking allocates nothing. Links point at the containing T. An owning tree
// (OwnsChildren) deletes a node's children with it; a non-owning one deletes nothing and
// leaves that to the element. No attach operation detaches the node first: the caller
// detaches a node that is linked elsewhere.

#include <cstdint>

namespace Ombrel
{

template <class T, bool OwnsChildren>
class TreeNode
{
public:
    TreeNode() : tnParent(nullptr), tnPrev(nullptr), tnNext(nullptr), tnFchild(nullptr), tnLchild(nullptr) {}

    // The children are deleted without being unlinked one by one, and the node does not
    // unlink itself: an owning tree is deleted from its root or as a whole.
    ~TreeNode()
    {
        if (OwnsChildren)
            DeleteList(tnFchild);
    }

    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    static T* CastToContainingClass(TreeNode* node) { return static_cast<T*>(node); }
    static const T* CastToContainingClass(const TreeNode* node) { return static_cast<const T*>(node); }

    T* TNParent() const { return tnParent; }
    T* TNPrevious() const { return tnPrev; }
    T* TNNext() const { return tnNext; }
    T* TNFirstChild() const { return tnFchild; }
    T* TNLastChild() const { return tnLchild; }

    void TNAttachToEnd(T* newParent)
    {
        _AutoDetachBeforeAttach();
        TreeNode* parent = newParent;
        tnParent = newParent;
        tnPrev = parent->tnLchild;
        if (parent->tnLchild)
            Node(parent->tnLchild)->tnNext = Self();
        else
            parent->tnFchild = Self();
        parent->tnLchild = Self();
        tnNext = nullptr;
    }

    void TNAttachToBeginning(T* newParent)
    {
        _AutoDetachBeforeAttach();
        TreeNode* parent = newParent;
        tnParent = newParent;
        tnNext = parent->tnFchild;
        if (parent->tnFchild)
            Node(parent->tnFchild)->tnPrev = Self();
        else
            parent->tnLchild = Self();
        parent->tnFchild = Self();
        tnPrev = nullptr;
    }

    void TNAttachBefore(T* newSuccessor)
    {
        _AutoDetachBeforeAttach();
        TreeNode* successor = newSuccessor;
        if (successor->tnPrev)
        {
            tnParent = successor->tnParent;
            tnNext = newSuccessor;
            tnPrev = successor->tnPrev;
            Node(successor->tnPrev)->tnNext = Self();
            successor->tnPrev = Self();
        }
        else
        {
            TNAttachToBeginning(successor->tnParent);
        }
    }

    // desiredIdx when that index exists, else appended; returns the index taken.
    int TNAttachAtIdx(T* newParent, int desiredIdx)
    {
        int i = 0;
        for (T* child = Node(newParent)->tnFchild; child; child = Node(child)->tnNext, ++i)
        {
            if (i == desiredIdx)
            {
                TNAttachBefore(child);
                return i;
            }
        }
        TNAttachToEnd(newParent);
        return i;
    }

    // Only for a node with a parent node; the node keeps its children.
    void TNDetach()
    {
        if (tnPrev)
            Node(tnPrev)->tnNext = tnNext;
        else
            Node(tnParent)->tnFchild = tnNext;
        if (tnNext)
            Node(tnNext)->tnPrev = tnPrev;
        else
            Node(tnParent)->tnLchild = tnPrev;
        tnPrev = nullptr;
        tnNext = nullptr;
        tnParent = nullptr;
    }

    // Only for a node with a parent node.
    int TNGetIdx() const
    {
        int i = 0;
        for (const T* child = Node(tnParent)->tnFchild; child != Self(); child = Node(child)->tnNext)
            ++i;
        return i;
    }

    // Top-level nodes without a parent node. Their parent link holds the marker 1.
    class TNContainer
    {
    public:
        TNContainer() : tnFchild(nullptr), tnLchild(nullptr) {}
        ~TNContainer()
        {
            if (OwnsChildren)
                DeleteList(tnFchild);
        }
        TNContainer(const TNContainer&) = delete;
        TNContainer& operator=(const TNContainer&) = delete;

        T* TNFirstChild() const { return tnFchild; }
        T* TNLastChild() const { return tnLchild; }

        void TNAttachChildToEnd(T* child)
        {
            TreeNode* node = child;
            node->_AutoDetachBeforeAttach();
            node->tnParent = reinterpret_cast<T*>(static_cast<uintptr_t>(1));
            node->tnPrev = tnLchild;
            if (tnLchild)
                Node(tnLchild)->tnNext = child;
            else
                tnFchild = child;
            tnLchild = child;
            node->tnNext = nullptr;
        }

    private:
        T* tnFchild;
        T* tnLchild;
    };

    class TNEnumerator
    {
    public:
        explicit operator bool() const { return current != nullptr; }
        T* operator*() const { return current; }
        void operator++() { Iterate(); }
        void operator++(int) { Iterate(); }
        virtual void Iterate() = 0;

    protected:
        explicit TNEnumerator(T* first) : current(first) {}
        TNEnumerator(const TNEnumerator&) = default;
        TNEnumerator& operator=(const TNEnumerator&) = default;
        ~TNEnumerator() = default;

        T* current;
    };

    class TNLocalChildrenEnumerator : public TNEnumerator
    {
    public:
        explicit TNLocalChildrenEnumerator(T* origin) : TNEnumerator(Node(origin)->tnFchild) {}
        explicit TNLocalChildrenEnumerator(const TNContainer& container) : TNEnumerator(container.TNFirstChild()) {}
        void Iterate() override { this->current = Node(this->current)->tnNext; }
    };

    class TNLocalChildrenReverseEnumerator : public TNEnumerator
    {
    public:
        explicit TNLocalChildrenReverseEnumerator(T* origin) : TNEnumerator(Node(origin)->tnLchild) {}
        void Iterate() override { this->current = Node(this->current)->tnPrev; }
    };

    class TNAncestorEnumerator : public TNEnumerator
    {
    public:
        explicit TNAncestorEnumerator(T* origin) : TNEnumerator(Node(origin)->tnParent) {}
        void Iterate() override { this->current = Node(this->current)->tnParent; }
    };

    // Every descendant in pre-order; the depth below the origin stops the walk there.
    class TNAllChildrenEnumerator : public TNEnumerator
    {
    public:
        explicit TNAllChildrenEnumerator(T* origin) : TNEnumerator(Node(origin)->tnFchild), stack(1) {}

        void Iterate() override
        {
            if (Node(this->current)->tnFchild)
            {
                this->current = Node(this->current)->tnFchild;
                ++stack;
                return;
            }
            IterateSkipChildren();
        }

        // The next node that is not a descendant of the current one.
        void IterateSkipChildren()
        {
            while (!Node(this->current)->tnNext)
            {
                this->current = Node(this->current)->tnParent;
                if (--stack == 0)
                {
                    this->current = nullptr;
                    return;
                }
            }
            this->current = Node(this->current)->tnNext;
        }

        int stack;
    };

    class TNThisAndAllChildrenEnumerator : public TNEnumerator
    {
    public:
        explicit TNThisAndAllChildrenEnumerator(T* origin) : TNEnumerator(origin), start(origin) {}

        void Iterate() override
        {
            if (Node(this->current)->tnFchild)
            {
                this->current = Node(this->current)->tnFchild;
                return;
            }
            for (;;)
            {
                if (this->current == start)
                {
                    this->current = nullptr;
                    return;
                }
                if (Node(this->current)->tnNext)
                {
                    this->current = Node(this->current)->tnNext;
                    return;
                }
                this->current = Node(this->current)->tnParent;
            }
        }

        T* start;
    };

private:
    // Does nothing: the callers detach.
    void _AutoDetachBeforeAttach() {}

    static TreeNode* Node(T* element) { return element; }
    static const TreeNode* Node(const T* element) { return element; }
    T* Self() { return CastToContainingClass(this); }
    const T* Self() const { return CastToContainingClass(this); }

    static void DeleteList(T* first)
    {
        while (first)
        {
            T* next = Node(first)->tnNext;
            delete first;
            first = next;
        }
    }

    T* tnParent;
    T* tnPrev;
    T* tnNext;
    T* tnFchild;
    T* tnLchild;
};

} // namespace Ombrel
