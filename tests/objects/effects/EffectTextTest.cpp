// The effect text on its transform: the cached outline, copies through the
// parameter record, hit test and bounds, and reading that prepares at once.
#include <gtest/gtest.h>

#include "EffectsTestUtil.h"
#include "objects/effects/transforms/TextTransRotate.h"

namespace {

TEST(EffectText, OutlineFollowsTheText) {
    CObjTextTrf text;
    EXPECT_EQ(text.GetOutline(), nullptr); // empty text: none
    text.SetText("ラベル");
    CTextOutline* first = text.GetOutline();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetCharCount(), 3);
    EXPECT_EQ(first->m_height, 141); // size 400 as a cell height
    EXPECT_EQ(text.GetOutline(), first);
    text.SetText("ラベル印刷");
    CTextOutline* second = text.GetOutline();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetCharCount(), 5);
    EXPECT_NE(text.GetOutline(true), nullptr);
}

TEST(EffectText, CopiesTakeTheParametersThroughTheRecord) {
    CObjTextTrf text;
    text.SetText("AB");
    text.SetRect({100, 100, 1100, 400});
    text.SetEffectKindValue(3);
    text.SetTransform(CreateTextTrans(&text));
    auto& rot = dynamic_cast<CTextTransRotate&>(*text.GetTransform());
    rot.SetAngle(55);
    ASSERT_TRUE(rot.Transform());
    CObjTextTrf copy(text);
    auto* copied = dynamic_cast<CTextTransRotate*>(copy.GetTransform());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetAngle(), 55);
    EXPECT_NE(copied, &rot);
    EXPECT_EQ(copied->GetObject(), &copy);
    EXPECT_TRUE(copied->IsValid()); // prepared at once
    CObjTextTrf assigned;
    assigned.Assign(text);
    EXPECT_EQ(dynamic_cast<CTextTransRotate&>(*assigned.GetTransform()).GetAngle(), 55);
}

TEST(EffectText, HitTestAndBoundsStandOnTheExtent) {
    auto text = MakeEffectText(0, 1000, 400, 400, BoxOutline(500, 141, 2));
    text->SetRect({1000, 2000, 2000, 2400});
    // The letters fill the width and 141 of the 400 of height, centred.
    EXPECT_TRUE(text->HitTest(nullptr, {1500, 2200}));
    EXPECT_FALSE(text->HitTest(nullptr, {1500, 2010}));
    RECT b;
    text->GetBounds(&b);
    EXPECT_EQ(b.left, 1000 - 4 - text->TrfData().outlineWidth);
    EXPECT_EQ(b.top, 2000 - 4);
    EXPECT_EQ(b.bottom, 2400 + 4);
    // Turned by 90 degrees the bounds turn with the frame.
    text->SetAngle(90);
    text->GetBounds(&b);
    EXPECT_LT(b.top, 2000 - 200);
    EXPECT_TRUE(text->HitTest(nullptr, {1500, 2500}));
}

TEST(EffectText, ReadingPreparesTheTransform) {
    CObjTextTrf text;
    text.SetText("変形");
    text.SetRect({0, 0, 1000, 300});
    text.SetEffectKindValue(1);
    text.SetTransform(CreateTextTrans(&text));
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        text.SerializeRecord(ar, FALSE);
        ar.Close();
    }
    file.SeekToBegin();
    CArchive in(&file, CArchive::load);
    in.SetObjectSchema(144);
    WORD type;
    in >> type;
    CObjTextTrf read;
    read.SerializeRecord(in, FALSE);
    ASSERT_NE(read.GetTransform(), nullptr);
    EXPECT_EQ(read.GetTransform()->GetEffectKind(), 1u);
    EXPECT_TRUE(read.GetTransform()->IsValid());
}

} // namespace
