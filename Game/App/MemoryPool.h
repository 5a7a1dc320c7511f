#pragma once
// A fixed number of objects made once and handed out through a stack of free pointers.
// Objects are neither constructed on Pop nor destroyed on Push: users reinitialise what
// they need. An empty pool answers null; a pool never grows. Main thread only.

template <class T> class MemoryPool
{
public:
    MemoryPool(int count, const char* poolName) : name(poolName), objects(nullptr), stack(nullptr), top(0), size(0)
    {
        Create(count);
    }
    ~MemoryPool() { Destroy(); }

    void Create(int count)
    {
        Destroy();
        if (count <= 0)
            return;
        objects = new T[count];
        stack = new T*[count];
        for (int i = 0; i < count; ++i)
            stack[i] = &objects[i];
        top = count;
        size = count;
    }

    void Destroy()
    {
        if (objects)
        {
            delete[] objects;
            objects = nullptr;
        }
        if (stack)
        {
            delete[] stack;
            stack = nullptr;
        }
        top = 0;
        size = 0;
    }

    // A fresh pool hands out its last object first and object 0 last.
    T* Pop()
    {
        if (top <= 0)
            return nullptr;
        --top;
        return stack[top];
    }

    // Ignored on a full pool; the object is not checked to be one of the pool's.
    void Push(T* object)
    {
        if (top < size)
        {
            stack[top] = object;
            ++top;
        }
    }

    void Reset()
    {
        for (int i = 0; i < size; ++i)
            stack[i] = &objects[i];
        top = size;
    }

    // Exact only when nothing was pushed since the last reset: the stack then still holds
    // every object in creation order.
    void ResetFast() { top = size; }

    int GetUsed() const { return size - top; }
    int GetSize() const { return size; }
    const char* GetName() const { return name; }

private:
    MemoryPool(const MemoryPool&);
    MemoryPool& operator=(const MemoryPool&);

    const char* name;
    T* objects;
    T** stack;
    int top;
    int size;
};
