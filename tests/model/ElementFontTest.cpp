#include "model/ElementFont.h"
#include "platform/FontManager.h"
#include <QFontInfo>
#include <QFontDatabase>
#include <QStringList>
#include <gtest/gtest.h>

namespace tessary {
namespace {

TEST(ElementFontTest, ALightWeightWithNoFaceNearItTakesTheRegularFace)
{
    if (!QFontDatabase::families().contains(QStringLiteral("Nimbus Sans [urw]")))
        GTEST_SKIP() << "Nimbus Sans is not installed";
    // Nimbus Sans has regular and bold faces only: a light weight would make fontconfig pick a
    // lighter family member elsewhere.
    for (int64_t weight : {0, 1, 2, 5})
        EXPECT_EQ(ElementFont::font(QStringLiteral("Nimbus Sans"), 0, weight, 12).weight(), QFont::Normal) << weight;
    EXPECT_EQ(ElementFont::font(QStringLiteral("Nimbus Sans"), 0, 9, 12).weight(), QFont::Bold);
    // DejaVu Sans has an extra-light face, near enough to be kept.
    if (QFontDatabase::families().contains(QStringLiteral("DejaVu Sans"))) {
        EXPECT_EQ(ElementFont::font(QStringLiteral("DejaVu Sans"), 0, 0, 12).weight(), QFont::Thin);
    }
}

} // namespace
} // namespace tessary

namespace tessary {
namespace {

// A face chosen in the inspector is stored as its weight and traits; drawn back it must be that face.
TEST(ElementFontTest, EveryListedFaceDrawsAsItself)
{
    for (const QString& family : {QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans"), QStringLiteral("Nimbus Mono PS")}) {
        for (const FontMember& member : FontManager::shared().availableMembers(family)) {
            const QFont font = ElementFont::font(family, member.traits, member.weight, 12);
            EXPECT_EQ(QFontInfo(font).styleName(), member.styleName) << family.toStdString();
        }
    }
}

} // namespace
} // namespace tessary
