// Inline definitions of the counter data; included by ReferenceCounter.h only.

namespace Ombrel
{

inline __ReferenceCounterData::__ReferenceCounterData()
{
    __ReferenceCounter_refCount = 0;
    __ReferenceCounter_weakRef = nullptr;
}

inline __ReferenceCounterData::__ReferenceCounterData(const __ReferenceCounterData&)
{
    __ReferenceCounter_refCount = 0;
    __ReferenceCounter_weakRef = nullptr;
}

inline void __ReferenceCounterData::AddRef() const
{
    __ReferenceCounter_refCount.Increment();
}

inline u32 __ReferenceCounterData::Release() const
{
    u32 value = __ReferenceCounter_refCount.Decrement();
    if (value != 0)
        return value;

    __WeakReferenceData* weak = __ReferenceCounter_weakRef;
    if (weak)
    {
        // The last release claims the object by taking the modifier count from
        // exactly 1 to 0. Above 1, a weak pointer is promoting it right now: the
        // promoted handle's release destroys it later.
        if (!weak->m_modifierCount.SwapIfB(0, 1))
        {
            u32 count = __ReferenceCounter_refCount;
            return count != 0 ? count : 1;
        }
        weak->Release();
    }
    delete this;
    return 0;
}

inline __WeakReferenceData* __ReferenceCounterData::__GetWeakRefData() const
{
    if (!__ReferenceCounter_weakRef)
    {
        __WeakReferenceData* data = new __WeakReferenceData;
        data->AddRef();
        data->m_modifierCount.Increment();
        if (!__ReferenceCounter_weakRef.SwapIfB(data, nullptr))
            data->Release();
    }
    return __ReferenceCounter_weakRef;
}

inline u32 __ReferenceCounterData::GetApproxCount() const
{
    return __ReferenceCounter_refCount;
}

} // namespace Ombrel
