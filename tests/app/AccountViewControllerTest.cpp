#include "MainWindowFixture.h"
#include "app/AccountMenuController.h"
#include "app/AccountMenuWindowController.h"
#include "app/AccountThumbnailButton.h"
#include "app/AccountViewController.h"
#include "model/StoredImage.h"
#include "support/TestEnvironment.h"
#include <QPainter>
#include <QPdfWriter>
#include <QThreadPool>

namespace tessary::test {
namespace {

class AccountViewControllerTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        m_window = std::make_unique<QWidget>();
        m_window->setGeometry(0, 50, 700, 500);
        m_account = new AccountViewController(m_window.get());
        m_account->move(300, 40);
        m_window->show();
    }
    void TearDown() override
    {
        m_window.reset();
        MainWindowFixture::TearDown();
    }

    // The deferred observation, the picture read off the main thread and its hand-back.
    static void settle()
    {
        MainQueue::drain();
        QThreadPool::globalInstance()->waitForDone();
        MainQueue::drain();
    }
    void setPicture(const std::shared_ptr<Profile>& profile, QColor colour)
    {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(colour);
        database().write([&] { profile->profileImage()->setImage(image, false); });
    }
    QColor shownColour() const
    {
        const QImage picture = m_account->thumbnailButton()->picture();
        return picture.isNull() ? QColor() : picture.pixelColor(0, 0);
    }

    std::unique_ptr<QWidget> m_window;
    AccountViewController* m_account = nullptr;
};

TEST_F(AccountViewControllerTest, ThePictureFollowsTheProfileAndItsFile)
{
    setPicture(m_profile, Qt::red);
    m_delegate->setProfile(m_profile);
    settle();
    EXPECT_EQ(shownColour(), QColor(Qt::red));

    // A new file reloads the picture; other changes of the profile do not.
    setPicture(m_profile, Qt::blue);
    settle();
    EXPECT_EQ(shownColour(), QColor(Qt::blue));
    m_account->thumbnailButton()->setPicture(QImage());
    database().write([&] { m_profile->setName(QStringLiteral("Renamed")); });
    settle();
    EXPECT_EQ(shownColour(), QColor());
}

// A one-page PDF of 40 × 40 points filled with the colour.
QString pdfFile(const QString& path, QColor colour)
{
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(40, 40), QPageSize::Point, QString(), QPageSize::ExactMatch));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, 40, 40), colour);
    return path;
}

TEST_F(AccountViewControllerTest, PicturesAreReadAsEveryStoredPictureIs)
{
    const QString folder = freshFolder();
    const struct {
        const char* name;
        std::function<void(StoredImage&)> store;
    } cases[] = {
        {"raster",
         [](StoredImage& record) {
             QImage image(8, 8, QImage::Format_ARGB32);
             image.fill(Qt::blue);
             record.setImage(image, false);
         }},
        {"PDF", [&](StoredImage& record) { record.setVectorImage(pdfFile(folder + QStringLiteral("/p.pdf"), Qt::blue)); }},
    };
    m_delegate->setProfile(m_profile);
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        m_account->thumbnailButton()->setPicture(QImage());
        database().write([&] { entry.store(*m_profile->profileImage()); });
        settle();
        EXPECT_EQ(shownColour(), QColor(Qt::blue));
    }
}

TEST_F(AccountViewControllerTest, APictureReadForAnEarlierProfileIsDropped)
{
    std::shared_ptr<Profile> other;
    database().write([&] { other = Profile::createDefault(*m_delegate->account(), false, database()); });
    setPicture(m_profile, Qt::red);
    setPicture(other, Qt::green);
    m_delegate->setProfile(m_profile);
    MainQueue::drain();
    // The read of the first profile's picture is under way when the profile changes.
    m_delegate->setProfile(other);
    settle();
    EXPECT_EQ(shownColour(), QColor(Qt::green));
    EXPECT_EQ(m_account->profile(), other);
}

TEST_F(AccountViewControllerTest, TheMenuOpensCentredOverTheButtonOnce)
{
    m_account->showAccountMenu(nullptr);
    auto* panel = m_account->accountMenuWindowController()->window();
    ASSERT_TRUE(panel->isVisible());
    const QRect button(m_account->thumbnailButton()->mapToGlobal(QPoint(0, 0)), m_account->thumbnailButton()->size());
    EXPECT_EQ(panel->geometry().center().x(), button.center().x());
    EXPECT_EQ(panel->y(), button.top() - 20);
    EXPECT_EQ(m_account->accountMenuWindowController()->contentViewController()->model().rowCount(), 6);

    // Opening again while it shows changes nothing.
    panel->move(10, 10);
    m_account->showAccountMenu(nullptr);
    EXPECT_EQ(panel->pos(), QPoint(10, 10));
}

} // namespace
} // namespace tessary::test
