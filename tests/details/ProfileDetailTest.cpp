#include "DetailsTest.h"
#include "controls/CurrencyTextField.h"
#include "controls/ThumbnailButton.h"
#include "controls/ThumbnailTile.h"
#include "details/FormatRegionSection.h"
#include "details/ProfileDetailViewController.h"
#include "model/Preferences.h"
#include "platform/UndoManager.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>

namespace tessary::test {

class ProfileDetailTest : public DetailsTest {
protected:
    void SetUp() override
    {
        DetailsTest::SetUp();
        m_delegate->setUndoManagerForTesting(&m_undo);
    }
    std::unique_ptr<ProfileDetailViewController> pane(const std::shared_ptr<Profile>& profile)
    {
        auto pane = std::make_unique<ProfileDetailViewController>();
        pane->resize(600, 800);
        pane->setDetailObject(profile);
        settle();
        m_commits = 0;
        return pane;
    }
    UndoManager m_undo;
};

TEST_F(ProfileDetailTest, TheRatesFollowTheChosenRegionAndStyleAndReadAsThatRegionWrites)
{
    write([&] {
        m_profile->setFormatRegionIdentifier(QStringLiteral("fr_FR"));
        m_profile->setHourlyRate(*Decimal::parse(std::string_view("12.5")));
    });
    auto shown = pane(m_profile);
    EXPECT_TRUE(shown->hourlyRateTextField()->text().contains(u'€')) << shown->hourlyRateTextField()->text().toStdString();
    type(shown->hourlyRateTextField(), QStringLiteral("87,125"));
    MainQueue::drain();
    EXPECT_EQ(m_profile->hourlyRate().toString(), "87.125");

    FormatRegionSection& format = shown->formatRegionSection();
    choose(format.currencyFormatOptionPopupButton(), 3);
    EXPECT_TRUE(shown->hourlyRateTextField()->text().contains(QStringLiteral("EUR")));
    EXPECT_EQ(shown->hourlyRateTextField()->formatter().style(), NumberFormatter::Style::CurrencyISOCode);
    EXPECT_FALSE(shown->hourlyRateTextField()->client());
}

TEST_F(ProfileDetailTest, NameAndAddressChangesApplyDirectlyARenameStoresTheLowerCaseName)
{
    auto shown = pane(m_profile);
    type(shown->nameTextField(), QStringLiteral("Studio Nord"));
    MainQueue::drain();
    EXPECT_EQ(m_profile->name(), QStringLiteral("Studio Nord"));
    EXPECT_EQ(m_profile->lowercaseName(), QStringLiteral("studio nord"));

    shown->taxNameTextField(1)->setText(QStringLiteral("sentinel"));
    write([&] { m_profile->setAddress(QStringLiteral("Hafen 1")); });
    MainQueue::drain();
    EXPECT_EQ(shown->addressTextView()->toPlainText(), QStringLiteral("Hafen 1"));
    EXPECT_EQ(shown->taxNameTextField(1)->text(), QStringLiteral("sentinel"));
    write([&] { m_profile->setHourlyRate(Decimal(99)); });
    MainQueue::drain();
    EXPECT_EQ(shown->taxNameTextField(1)->text(), QString());

    // The address is written when its editing ends.
    shown->show();
    QApplication::setActiveWindow(shown.get());
    shown->addressTextView()->setFocus();
    shown->addressTextView()->moveCursor(QTextCursor::End);
    QTest::keyClicks(shown->addressTextView(), QStringLiteral(", Kiel"));
    shown->nameTextField()->setFocus();
    MainQueue::drain();
    EXPECT_EQ(m_profile->address(), QStringLiteral("Hafen 1, Kiel"));
}

TEST_F(ProfileDetailTest, TheLogoIsChosenIntoItsRecordAndRemovedAgain)
{
    std::shared_ptr<StoredImage> logo = m_profile->logoImage();
    ASSERT_TRUE(logo);
    auto shown = pane(m_profile);
    shown->show();
    m_openPanel.answer = pictureFile(QStringLiteral("logo.png"), Qt::blue, {300, 100});
    shown->chooseLogoButton()->click();
    settle();
    EXPECT_EQ(shown->logoImage().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_FALSE(shown->logoImageWell()->pixmap().isNull());
    EXPECT_TRUE(shown->thumbnailButton()->tile().picture().isNull()) << "the picture record is another one";
    shown->removeLogoButton()->click();
    settle();
    EXPECT_TRUE(shown->logoImage().isNull());
    EXPECT_TRUE(shown->logoImageWell()->pixmap().isNull());
    EXPECT_EQ(m_profile->logoImage(), logo);
}

// Scaled as it was read, a one-bit logo came out in black and white dots instead of its colour.
TEST_F(ProfileDetailTest, ALogoOfFewColoursShowsInItsColours)
{
    QImage mono(40, 300, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 128, 0), qRgb(0, 128, 0)});
    mono.fill(0);
    const QString file = m_folder + QStringLiteral("/mono.png");
    ASSERT_TRUE(mono.save(file));
    auto shown = pane(m_profile);
    shown->show();
    m_openPanel.answer = file;
    shown->chooseLogoButton()->click();
    settle();
    const QImage well = shown->logoImageWell()->pixmap().toImage();
    ASSERT_FALSE(well.isNull());
    EXPECT_EQ(well.pixelColor(well.width() / 2, well.height() / 2), QColor(0, 128, 0));
    EXPECT_EQ(well.pixelColor(well.width() / 2 + 1, well.height() / 2 + 1), QColor(0, 128, 0));
}

TEST_F(ProfileDetailTest, DeleteAsksOnlyWithTheWarningAndATrashedProfileIsNotDeletedAgain)
{
    struct Case {
        bool warn;
        const char* answer;
        bool deleted;
    };
    for (const Case& c : {Case{true, "Cancel", false}, Case{true, "Delete", true}, Case{false, "", true}}) {
        std::shared_ptr<Profile> profile;
        write([&] {
            profile = Profile::createDefault(*m_delegate->account(), false, *m_db);
            profile->setName(QStringLiteral("Side <b>Line</b>"));
        });
        Preferences::setDeleteProfileWarning(c.warn);
        m_alerts.clear();
        m_alertAnswer = QString::fromLatin1(c.answer);
        auto shown = pane(profile);
        shown->deleteProfileButton()->click();
        EXPECT_EQ(m_alerts, c.warn ? QStringList{QStringLiteral("Delete \"Side <b>Line</b>\"?")} : QStringList{});
        EXPECT_EQ(profile->isTrashed(), c.deleted) << c.answer;
        EXPECT_EQ(m_undo.canUndo(), c.deleted);
        if (!c.deleted)
            continue;
        // Once in the trash, neither the pane nor the shell deletes it again.
        m_undo.undo();
        m_undo.removeAllActions();
        write([&] { profile->moveToTrash(); });
        shown->deleteProfileButton()->click();
        m_delegate->deleteProfile(profile);
        EXPECT_FALSE(m_undo.canUndo());
        write([&] { profile->restoreFromTrash(); });
        settle();
    }
}

TEST_F(ProfileDetailTest, NoProfileEmptiesTheSettingsButKeepsPicturesDueDateAndPreview)
{
    write([&] {
        m_profile->setInvoiceDueDateValue(1);
        m_profile->setShouldRoundHours(true);
    });
    auto shown = pane(m_profile);
    const QString preview = shown->invoiceSchemePreviewTextField()->text();
    EXPECT_FALSE(preview.isEmpty());
    EXPECT_EQ(shown->invoiceDueDateUnitsPopup()->itemText(1), QStringLiteral("Week"));
    shown->setDetailObject(nullptr);
    settle();
    EXPECT_EQ(shown->nameTextField()->text(), QString());
    EXPECT_FALSE(shown->timeRoundCheckbox()->isChecked());
    EXPECT_EQ(shown->invoiceSchemePreviewTextField()->text(), preview);
    EXPECT_EQ(shown->invoiceDueDateValueTextField()->text(), QStringLiteral("1"));
    EXPECT_EQ(m_commits, 0);
}

} // namespace tessary::test
