#pragma once
// The storage of one property list: a single zeroed block holding one typed array per
// effect data type, in type order, each array starting on a 4-byte boundary (or on the
// value type's own alignment where that is wider, as for texture handles on 64-bit hosts).

#include <cstddef>
#include <new>

#include "Source/BasicGraphics/EffectDataTypes.h"
#include "Source/BasicGraphics/NonCopyable.h"
#include "Source/Containers/Matrix.h"
#include "Source/Texture/Texture.h"
#include "Source/Texture/Texture3D.h"
#include "Source/Texture/TextureCube.h"
#include "Source/Types/Types.h"
#include "Source/Types/Vector2.h"
#include "Source/Types/Vector3.h"
#include "Source/Types/Vector4.h"

namespace Ombrel
{

// The stored value type of each data type, with its default value.
template <u32 TypeIndex>
struct EffectDataTypeInfo;

#define OMBREL_EFFECT_DATA_TYPE(INDEX, VALUE_TYPE, DEFAULT)                          \
    template <>                                                                      \
    struct EffectDataTypeInfo<INDEX>                                                 \
    {                                                                                \
        typedef VALUE_TYPE ValueType;                                                \
        static ValueType Default() { return DEFAULT; }                               \
    };

OMBREL_EFFECT_DATA_TYPE(EffectDataTypes::Integer, s32, 0)
OMBREL_EFFECT_DATA_TYPE(EffectDataTypes::Float, float, 0.0f)
OMBREL_EFFECT_DATA_TYPE(EffectDataTypes::Boolean, bool, false)
OMBREL_EFFECT_DATA_TYPE(EffectDataTypes::Matrix4x4, Matrix44f,
                        Matrix44f(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0))
OMBREL_EFFECT_DATA_TYPE(EffectDataTypes::Vector2, _Vector2<float>, _Vector2<float>(0.0f, 0.0f))
OMBREL_EFFECT_DATA_TYPE(EffectDataTypes::Vector3, _Vector3<float>, _Vector3<float>(0.0f, 0.0f, 0.0f))
OMBREL_EFFECT_DATA_TYPE(EffectDataTypes::Vector4, _Vector4<float>, _Vector4<float>(0.0f, 0.0f, 0.0f, 0.0f))
OMBREL_EFFECT_DATA_TYPE(EffectDataTypes::Texture2D, SmartPtr<Texture2D>, SmartPtr<Texture2D>())
OMBREL_EFFECT_DATA_TYPE(EffectDataTypes::Texture3D, SmartPtr<Texture3D>, SmartPtr<Texture3D>())
OMBREL_EFFECT_DATA_TYPE(EffectDataTypes::TextureCube, SmartPtr<TextureCube>, SmartPtr<TextureCube>())

#undef OMBREL_EFFECT_DATA_TYPE

// The data type of a stored value type.
template <class T>
struct EffectValueType;

#define OMBREL_EFFECT_VALUE_TYPE(VALUE_TYPE, INDEX)                                   \
    template <>                                                                      \
    struct EffectValueType<VALUE_TYPE>                                               \
    {                                                                                \
        static const u32 Index = INDEX;                                              \
    };

OMBREL_EFFECT_VALUE_TYPE(s32, EffectDataTypes::Integer)
OMBREL_EFFECT_VALUE_TYPE(float, EffectDataTypes::Float)
OMBREL_EFFECT_VALUE_TYPE(bool, EffectDataTypes::Boolean)
OMBREL_EFFECT_VALUE_TYPE(Matrix44f, EffectDataTypes::Matrix4x4)
OMBREL_EFFECT_VALUE_TYPE(_Vector2<float>, EffectDataTypes::Vector2)
OMBREL_EFFECT_VALUE_TYPE(_Vector3<float>, EffectDataTypes::Vector3)
OMBREL_EFFECT_VALUE_TYPE(_Vector4<float>, EffectDataTypes::Vector4)
OMBREL_EFFECT_VALUE_TYPE(SmartPtr<Texture2D>, EffectDataTypes::Texture2D)
OMBREL_EFFECT_VALUE_TYPE(SmartPtr<Texture3D>, EffectDataTypes::Texture3D)
OMBREL_EFFECT_VALUE_TYPE(SmartPtr<TextureCube>, EffectDataTypes::TextureCube)

#undef OMBREL_EFFECT_VALUE_TYPE

class EffectPropertyValues
{
public:
    class ValueBuffer : public NonAssignable
    {
    public:
        struct ArrayItem
        {
            void* Ptr;
            u32 Size;
        };

        explicit ValueBuffer(const u32 numPerType[EffectDataTypes::NUM_TYPES]);
        ValueBuffer(const ValueBuffer& other);
        ~ValueBuffer();

        // Bytes of the array of type I for count elements.
        template <u32 I>
        static size_t _BytesNeeded(u32 count)
        {
            return (size_t)count * sizeof(typename EffectDataTypeInfo<I>::ValueType);
        }
        // Where the array of type I starts, given the counts of the types before it.
        template <u32 I>
        static size_t _ArrayStart(const u32* counts);
        // The end of the array of type I: the block size when I is the last type.
        template <u32 I>
        static size_t _TotalBytesNeeded(const u32* counts)
        {
            return _ArrayStart<I>(counts) + _BytesNeeded<I>(counts[I]);
        }

        size_t TotalSize() const { return m_totalSize; }

        ArrayItem m_arrays[EffectDataTypes::NUM_TYPES];
        size_t m_totalSize;
        u8* m_buffer;

    private:
        template <u32 I>
        void InitAll(const u32* counts);
        template <u32 I>
        void InitAllCopy(const ValueBuffer& other);
        template <u32 I>
        void DestroyAll();
    };

    explicit EffectPropertyValues(const u32 numPerType[EffectDataTypes::NUM_TYPES]) : m_values(numPerType) {}
    EffectPropertyValues(const EffectPropertyValues& other) : m_values(other.m_values) {}
    EffectPropertyValues& operator=(const EffectPropertyValues&) = delete;

    template <class T>
    bool TryGetValue(EffectDataTypes::Type expectedType, u32 idx, T& value) const
    {
        if (expectedType != EffectValueType<T>::Index)
            return false;
        value = GetValue<T>(idx);
        return true;
    }

    // An index beyond the array reads as the default value.
    template <class T>
    T GetValue(u32 idx) const
    {
        const ValueBuffer::ArrayItem& item = m_values.m_arrays[EffectValueType<T>::Index];
        if (idx < item.Size)
            return static_cast<const T*>(item.Ptr)[idx];
        return EffectDataTypeInfo<EffectValueType<T>::Index>::Default();
    }

    // An index beyond the array gives a scratch value whose writes are discarded.
    template <class T>
    T& GetValueRef(u32 idx)
    {
        const ValueBuffer::ArrayItem& item = m_values.m_arrays[EffectValueType<T>::Index];
        if (idx < item.Size)
            return static_cast<T*>(item.Ptr)[idx];
        static T s_scratch;
        s_scratch = EffectDataTypeInfo<EffectValueType<T>::Index>::Default();
        return s_scratch;
    }

    template <class T>
    bool TrySetValue(EffectDataTypes::Type expectedType, u32 idx, const T& value)
    {
        if (expectedType != EffectValueType<T>::Index)
            return false;
        const ValueBuffer::ArrayItem& item = m_values.m_arrays[EffectValueType<T>::Index];
        if (idx < item.Size)
            static_cast<T*>(item.Ptr)[idx] = value;
        return true;
    }

    // Null for another type, or an index beyond the array.
    template <class T>
    T* TryGetValuePtr(EffectDataTypes::Type expectedType, u32 idx)
    {
        if (expectedType != EffectValueType<T>::Index)
            return nullptr;
        const ValueBuffer::ArrayItem& item = m_values.m_arrays[EffectValueType<T>::Index];
        if (idx >= item.Size)
            return nullptr;
        return static_cast<T*>(item.Ptr) + idx;
    }

    const ValueBuffer& Buffer() const { return m_values; }

private:
    ValueBuffer m_values;
};

} // namespace Ombrel
