#include "platform/FontManager.h"
#include <QFile>
#include <QFontDatabase>
#include <gtest/gtest.h>

using namespace tessary;

TEST(FontManager, WeightsComeBackOnTheElementScale)
{
    const std::pair<int, int64_t> table[] = {{100, 2}, {200, 3}, {300, 4}, {400, 5}, {500, 6}, {600, 8},
                                             {700, 9}, {800, 10}, {900, 11}, {0, 2}, {1000, 11}, {380, 5}};
    for (auto [qt, element] : table)
        EXPECT_EQ(FontManager::elementWeight(qt), element) << qt;
}

TEST(FontManager, FamiliesAreNamedOnceWithoutTheirFoundry)
{
    const QStringList families = FontManager::shared().availableFontFamilies();
    EXPECT_TRUE(families.contains(QStringLiteral("Nimbus Sans")));
    EXPECT_TRUE(families.contains(QStringLiteral("DejaVu Sans")));
    // The templates' default names no installed family.
    EXPECT_FALSE(families.contains(QStringLiteral("Helvetica")));
    EXPECT_EQ(QSet<QString>(families.begin(), families.end()).size(), families.size());
    for (const QString& family : families)
        EXPECT_FALSE(family.contains(QLatin1Char('['))) << family.toStdString();
}

TEST(FontManager, MembersCarryPostScriptNameStyleWeightAndTraits)
{
    FontManager& manager = FontManager::shared();
    const QList<FontMember> nimbus = manager.availableMembers(QStringLiteral("Nimbus Sans"));
    const QList<FontMember> expected = {
        {QStringLiteral("NimbusSans-Regular"), QStringLiteral("Regular"), 5, 0},
        {QStringLiteral("NimbusSans-Italic"), QStringLiteral("Italic"), 5, FontManager::italicTrait},
        {QStringLiteral("NimbusSans-Bold"), QStringLiteral("Bold"), 9, FontManager::boldTrait},
        {QStringLiteral("NimbusSans-BoldItalic"), QStringLiteral("Bold Italic"), 9,
         FontManager::boldTrait | FontManager::italicTrait},
    };
    EXPECT_EQ(nimbus, expected);
    EXPECT_EQ(nimbus.first().toVariantList(),
              (QVariantList{QStringLiteral("NimbusSans-Regular"), QStringLiteral("Regular"), qlonglong(5), qlonglong(0)}));

    auto find = [](const QList<FontMember>& members, const QString& style) {
        for (const FontMember& member : members)
            if (member.styleName == style)
                return member;
        ADD_FAILURE() << "no style " << style.toStdString();
        return FontMember{};
    };
    const QList<FontMember> dejaVu = manager.availableMembers(QStringLiteral("DejaVu Sans"));
    // An oblique face counts as italic; narrow faces as condensed; light faces keep their weight.
    EXPECT_EQ(find(dejaVu, QStringLiteral("Oblique")).traits, FontManager::italicTrait);
    EXPECT_EQ(find(dejaVu, QStringLiteral("Condensed Bold")).traits, FontManager::condensedTrait | FontManager::boldTrait);
    EXPECT_EQ(find(dejaVu, QStringLiteral("ExtraLight")).weight, 3);
    EXPECT_EQ(find(dejaVu, QStringLiteral("ExtraLight")).traits, 0);
    const QList<FontMember> mono = manager.availableMembers(QStringLiteral("Nimbus Mono PS"));
    EXPECT_EQ(find(mono, QStringLiteral("Regular")).traits, FontManager::fixedPitchTrait);
    EXPECT_EQ(find(mono, QStringLiteral("Regular")).name, QStringLiteral("NimbusMonoPS-Regular"));
}

TEST(FontManager, AnUnknownOrEmptyFamilyHasNoMembers)
{
    FontManager& manager = FontManager::shared();
    EXPECT_TRUE(manager.availableMembers(QStringLiteral("Helvetica")).isEmpty());
    EXPECT_TRUE(manager.availableMembers(QString()).isEmpty());
    EXPECT_TRUE(manager.availableMembers(QStringLiteral("No Such Family 12")).isEmpty());
}

namespace {
// DejaVu Sans under a family name of the same length that nothing installed has.
QByteArray renamedFont()
{
    QFile file(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray data = file.readAll();
    const auto utf16 = [](const char* text) {
        QByteArray bytes;
        for (const char* c = text; *c; ++c)
            bytes.append('\0').append(*c);
        return bytes;
    };
    data.replace(utf16("DejaVu Sans"), utf16("Tessary Tst"));
    data.replace("DejaVu Sans", "Tessary Tst");
    return data;
}
} // namespace

TEST(FontManager, FontsAddedOrRemovedWhileRunningAreListedAndForgotten)
{
    const QByteArray font = renamedFont();
    if (font.isEmpty())
        GTEST_SKIP() << "DejaVu Sans is not installed";
    FontManager& manager = FontManager::shared();
    const QString family = QStringLiteral("Tessary Tst");
    ASSERT_FALSE(manager.availableFontFamilies().contains(family));
    ASSERT_TRUE(manager.availableMembers(family).isEmpty());

    const int id = QFontDatabase::addApplicationFontFromData(font);
    ASSERT_GE(id, 0);
    EXPECT_TRUE(FontManager::shared().availableFontFamilies().contains(family));
    const QList<FontMember> members = FontManager::shared().availableMembers(family);
    ASSERT_EQ(members.size(), 1);
    EXPECT_EQ(members.first().weight, 5);

    QFontDatabase::removeApplicationFont(id);
    EXPECT_FALSE(FontManager::shared().availableFontFamilies().contains(family));
    EXPECT_TRUE(FontManager::shared().availableMembers(family).isEmpty());
}
