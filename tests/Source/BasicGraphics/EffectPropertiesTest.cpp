/*
 * Tests how effect property values are laid out and reached. EffectPropertyValues keeps one buffer
 * with a typed array per data type. EffectPropertyList maps definitions to slots in those arrays
 * and falls back to a shared parent list for names it does not own. The tests check alignment and
 * offsets, zero defaults, out-of-range and wrong-type access, parent fallback, rejected
 * definitions, and texture reference counts held by copied values.
 */
#include <gtest/gtest.h>

#include "Source/BasicGraphics/EffectPropertyList.h"

using namespace Ombrel;

namespace
{
    EffectPropertyDefinition Def(const char* name, EffectDataTypes::Type type, u32 size)
    {
        return EffectPropertyDefinition(ImmutableString(std::string(name)), type, size);
    }

    size_t StartOf(const EffectPropertyValues& values, u32 type)
    {
        // Byte distance from the start of the shared buffer to one type's array. It relies on
        // every array living inside m_buffer.
        return static_cast<const u8*>(values.Buffer().m_arrays[type].Ptr) - values.Buffer().m_buffer;
    }

    // A texture that only counts its references.
    class FakeTexture : public Texture2D
    {
    public:
        // The overrides do nothing. Reference counting comes from the Texture2D base, which
        // GetApproxCount reads.
        void Set() override {}
        void UnSet(bool) override {}
        u32 GetHash() override { return 1; }
        void DeviceLost(DisplayManager*) override {}
        void DeviceReset(DisplayManager*) override {}
    };

    Matrix44f Diagonal(float v)
    {
        return Matrix44f(v, 0, 0, 0, 0, v, 0, 0, 0, 0, v, 0, 0, 0, 0, v);
    }
}

TEST(EffectPropertyValues, ArraysStartOnFourByteBoundariesInTypeOrder)
{
    u32 counts[EffectDataTypes::NUM_TYPES] = {1, 2, 3, 1, 1, 1, 1, 0, 0, 0};
    EffectPropertyValues values(counts);
    // Counts are listed by type index. Integers take 4 bytes (ending at 4), two floats end at 12,
    // and three booleans end at 15. The 64-byte matrix is then aligned to 16 and ends at 80. After
    // that, Vector2 takes 8 (to 88), Vector3 takes 12 (to 100), and Vector4 takes 16 (to 116).
    EXPECT_EQ(StartOf(values, EffectDataTypes::Integer), 0u);
    EXPECT_EQ(StartOf(values, EffectDataTypes::Float), 4u);
    EXPECT_EQ(StartOf(values, EffectDataTypes::Boolean), 12u);
    // Three one-byte booleans end at 15; the matrix starts at 16.
    EXPECT_EQ(StartOf(values, EffectDataTypes::Matrix4x4), 16u);
    EXPECT_EQ(StartOf(values, EffectDataTypes::Vector2), 80u);
    EXPECT_EQ(StartOf(values, EffectDataTypes::Vector3), 88u);
    EXPECT_EQ(StartOf(values, EffectDataTypes::Vector4), 100u);
    EXPECT_EQ(values.Buffer().TotalSize(), 116u);
    // A type with a zero count gets a null array pointer instead of a position in the buffer.
    EXPECT_EQ(values.Buffer().m_arrays[EffectDataTypes::Texture2D].Ptr, nullptr);

    u32 none[EffectDataTypes::NUM_TYPES] = {};
    EffectPropertyValues empty(none);
    // With every count at zero, nothing is allocated.
    EXPECT_EQ(empty.Buffer().TotalSize(), 0u);
}

TEST(EffectPropertyList, ValuesLiveInPerTypeSlotsAndReadZero)
{
    const EffectPropertyDefinition defs[] = {Def("World", EffectDataTypes::Matrix4x4, 1),
                                             Def("Weights", EffectDataTypes::Float, 3),
                                             Def("Fade", EffectDataTypes::Float, 2),
                                             Def("Single", EffectDataTypes::Float, 0),
                                             Def("Last", EffectDataTypes::Float, 1)};
    EffectPropertyList list(defs, SharedEffectPropertiesPtr());
    // The seven floats are Weights 3 + Fade 2 + Single 1 (size 0 still takes one slot) + Last 1.
    EXPECT_EQ(list.Values().Buffer().m_arrays[EffectDataTypes::Float].Size, 7u);
    EXPECT_EQ(list.Values().Buffer().m_arrays[EffectDataTypes::Matrix4x4].Size, 1u);
    EXPECT_EQ(list.GetProperty("Weights")->Offset(), 0u);
    // Offsets follow the order of the definitions, not the name order used by OwnProperties. Fade
    // comes after Weights' three slots.
    EXPECT_EQ(list.GetProperty("Fade")->Offset(), 3u);
    // ArraySize 0 takes one slot.
    EXPECT_EQ(list.GetProperty("Single")->Offset(), 5u);
    EXPECT_EQ(list.GetProperty("Last")->Offset(), 6u);
    // Values that were never set read as zero.
    EXPECT_EQ(list.GetValue<float>("Fade", 1), 0.0f);
    const Matrix44f world = list.GetValue<Matrix44f>("World");
    for (float v : world.a)
        EXPECT_EQ(v, 0.0f);
    // Sorted by name.
    ASSERT_EQ(list.OwnProperties().size(), 5u);
    EXPECT_EQ(ImmutableText(list.OwnProperties()[0].Definition().Name), "Fade");
    EXPECT_EQ(ImmutableText(list.OwnProperties()[4].Definition().Name), "World");
}

TEST(EffectPropertyList, SlotsBeyondAPropertyReachTheNextOrTheDefault)
{
    const EffectPropertyDefinition defs[] = {Def("A", EffectDataTypes::Float, 1), Def("B", EffectDataTypes::Float, 1)};
    EffectPropertyList list(defs, SharedEffectPropertiesPtr());
    list.SetValue("B", 2.5f);
    // A has one slot at offset 0, so index 1 reads B's slot at offset 1, which holds 2.5.
    EXPECT_EQ(list.GetValue<float>("A", 1), 2.5f);
    // B's index 1 is float slot 2, past the two-slot array, so the default 0 is returned.
    EXPECT_EQ(list.GetValue<float>("B", 1), 0.0f);
    // A write past the array is discarded.
    list.SetValue("B", 9.0f, 5);
    EXPECT_EQ(list.GetValue<float>("B", 5), 0.0f);
    // An index of 0xFFFFFFFF must not wrap around to a valid slot.
    EXPECT_EQ(list.GetValue<float>("B", 0xFFFFFFFF), 0.0f);
    // With no index, the pointer is the property's first slot.
    EXPECT_EQ(list.GetProperty("A")->TryGetValuePtr<float>(), &list.GetProperty("A")->TryGetValuePtr<float>()[0]);
}

TEST(EffectPropertyList, ParentsHoldWhatTheyProvideAndLookupsFallThrough)
{
    const EffectPropertyDefinition shared[] = {Def("SceneCamera.View", EffectDataTypes::Matrix4x4, 1),
                                               Def("Tint", EffectDataTypes::Vector4, 1)};
    SharedEffectPropertiesPtr parent(new SharedEffectProperties(shared, SharedEffectPropertiesPtr()));
    parent->SetValue("SceneCamera.View", Diagonal(2.0f));

    // The child declares "Tint" as a float; the parent's vector is the one it gets.
    const EffectPropertyDefinition own[] = {Def("Tint", EffectDataTypes::Float, 1), Def("Alpha", EffectDataTypes::Float, 1)};
    EffectPropertyList child(own, parent);
    // Tint is already provided by the parent, so the child keeps only Alpha as its own.
    EXPECT_EQ(child.OwnProperties().size(), 1u);
    EXPECT_EQ(child.GetValue<Matrix44f>("SceneCamera.View")._11, 2.0f);
    float f = 7.0f;
    // Reading Tint as a float fails because the parent's Tint is a Vector4, and f keeps its 7.0.
    EXPECT_FALSE(child.TryGetValue("Tint", f));
    EXPECT_EQ(f, 7.0f);
    _Vector4<float> tint(0, 0, 0, 0);
    EXPECT_TRUE(child.TryGetValue("Tint", tint));
    EXPECT_TRUE(child.Contains(shared));
    EXPECT_FALSE(child.Contains(Def("Missing", EffectDataTypes::Float, 1)));
    EXPECT_EQ(child.GetProperty("Missing"), nullptr);
    EXPECT_EQ(child.SharedProperties(), parent);

    // Built with the same definitions given twice plus the parent. The expectations below show it
    // owns nothing, allocates no bytes, and returns the parent's property objects themselves.
    EffectPropertyList empty(own, own, parent);
    EXPECT_TRUE(empty.OwnProperties().empty());
    EXPECT_EQ(empty.Values().Buffer().TotalSize(), 0u);
    EXPECT_EQ(empty.GetProperty("SceneCamera.View"), parent->GetProperty("SceneCamera.View"));
}

TEST(EffectPropertyList, ReadsAndWritesOfAnotherTypeDoNothing)
{
    const EffectPropertyDefinition defs[] = {Def("DiffuseMap", EffectDataTypes::Texture2D, 1),
                                             Def("Count", EffectDataTypes::Integer, 1)};
    EffectPropertyList list(defs, SharedEffectPropertiesPtr());
    Matrix44f m = Diagonal(3.0f);
    // A type mismatch leaves the output untouched, so m still holds 3 on its diagonal.
    EXPECT_FALSE(list.TryGetValue("DiffuseMap", m));
    EXPECT_EQ(m._00, 3.0f);
    // A float written to an integer property is ignored, and the value stays 0.
    list.SetValue("Count", 1.5f);
    EXPECT_EQ(list.GetValue<s32>("Count"), 0);
    list.SetValue("Count", (s32)4);
    EXPECT_EQ(list.GetValue<s32>("Count"), 4);
    // Asking for a float pointer on an integer property gives null, not a reinterpreted pointer.
    EXPECT_EQ(list.GetProperty("Count")->TryGetValuePtr<float>(), nullptr);
    EXPECT_EQ(list.GetValue<float>("Count"), 0.0f);
}

TEST(EffectPropertyList, UnknownTypesAndOversizedArraysAreNotStored)
{
    // Type value 12 is not a type this list stores, and an array of 0xFFFFFFFF matrices is
    // refused. Only Fine is kept.
    const EffectPropertyDefinition defs[] = {Def("Bad", (EffectDataTypes::Type)12, 1),
                                             Def("Huge", EffectDataTypes::Matrix4x4, 0xFFFFFFFF),
                                             Def("Fine", EffectDataTypes::Matrix4x4, 2)};
    EffectPropertyList list(defs, SharedEffectPropertiesPtr());
    EXPECT_EQ(list.GetProperty("Bad"), nullptr);
    EXPECT_EQ(list.GetProperty("Huge"), nullptr);
    ASSERT_NE(list.GetProperty("Fine"), nullptr);
    // Two 64-byte matrices give 128 bytes.
    EXPECT_EQ(list.Values().Buffer().TotalSize(), 128u);
}

TEST(EffectPropertyList, DuplicateNamesGiveTwoPropertiesAndOneIsFound)
{
    const EffectPropertyDefinition defs[] = {Def("X", EffectDataTypes::Float, 1), Def("X", EffectDataTypes::Float, 1)};
    EffectPropertyList list(defs, SharedEffectPropertiesPtr());
    // Duplicate names are not merged. Both properties are kept and a lookup finds one of them.
    EXPECT_EQ(list.OwnProperties().size(), 2u);
    EXPECT_NE(list.GetProperty("X"), nullptr);
}

TEST(EffectPropertyValues, CopiesHoldTheirOwnTextureReferences)
{
    SmartPtr<Texture2D> texture(new FakeTexture());
    // The SmartPtr holds the only reference.
    ASSERT_EQ(texture->GetApproxCount(), 1u);
    {
        u32 counts[EffectDataTypes::NUM_TYPES] = {0, 0, 0, 0, 0, 0, 0, 2, 0, 0};
        EffectPropertyValues values(counts);
        // The texture goes into slot 1 of the two Texture2D slots, and the values take their own
        // reference.
        EXPECT_TRUE(values.TrySetValue(EffectDataTypes::Texture2D, 1, texture));
        EXPECT_EQ(texture->GetApproxCount(), 2u);
        {
            EffectPropertyValues copy(values);
            // The copy takes a further reference rather than sharing the original's slots.
            EXPECT_EQ(texture->GetApproxCount(), 3u);
            EXPECT_EQ(copy.GetValue<SmartPtr<Texture2D> >(1), texture);
            // Slot 0 was never set, so it reads as an empty pointer in the copy as well.
            EXPECT_FALSE(copy.GetValue<SmartPtr<Texture2D> >(0));
        }
        // Destroying the copy releases its reference.
        EXPECT_EQ(texture->GetApproxCount(), 2u);
        SmartPtr<Texture2D> out;
        // Reading the slot as Texture3D fails because the stored type is Texture2D.
        EXPECT_FALSE(values.TryGetValue(EffectDataTypes::Texture3D, 1, out));
        EXPECT_TRUE(values.TryGetValue(EffectDataTypes::Texture2D, 1, out));
        EXPECT_EQ(out, texture);
    }
    // When the values are destroyed, the last extra reference goes and the count returns to 1.
    EXPECT_EQ(texture->GetApproxCount(), 1u);
}
