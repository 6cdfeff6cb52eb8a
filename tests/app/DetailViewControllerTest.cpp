#include "MainWindowFixture.h"
#include "app/DetailViewController.h"
#include "app/JobSplitViewController.h"
#include "model/Client.h"
#include "model/Profile.h"
#include <QLayout>
#include <QLineEdit>
#include <QTest>

namespace tessary::test {
namespace {

using Type = AppDelegate::DetailViewType;

class DetailViewControllerTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        m_detail = std::make_unique<DetailViewController>();
        m_detail->resize(600, 400);
        m_detail->show();
    }
    void TearDown() override
    {
        m_detail.reset();
        MainWindowFixture::TearDown();
    }

    std::shared_ptr<BaseObject> objectOf(Type kind)
    {
        switch (kind) {
        case Type::job: return m_job;
        case Type::client: return m_client;
        case Type::invoice: return m_invoice;
        case Type::profile: return m_profile;
        }
        return nullptr;
    }
    QWidget* paneOf(Type kind)
    {
        switch (kind) {
        case Type::job: return m_detail->jobSplitViewController();
        case Type::client: return m_detail->clientDetailViewController();
        case Type::invoice: return m_detail->invoiceDetailViewController();
        case Type::profile: return m_detail->profileDetailViewController();
        }
        return nullptr;
    }
    template <class T> std::shared_ptr<T> objectIn(QWidget* pane)
    {
        return dynamic_cast<DetailPane<T>*>(pane)->detailObject();
    }

    std::unique_ptr<DetailViewController> m_detail;
};

TEST_F(DetailViewControllerTest, EachFilterAgainstEachKind)
{
    const std::vector<std::optional<Type>> filters{std::nullopt, Type::profile, Type::client, Type::job, Type::invoice};
    for (const auto& filter : filters) {
        for (Type kind : {Type::job, Type::client, Type::invoice, Type::profile}) {
            SCOPED_TRACE(testing::Message() << "filter " << (filter ? int(*filter) : -1) << ", kind " << int(kind));
            m_delegate->setDetailSwitchFilter(std::nullopt);
            select(nullptr);
            ASSERT_EQ(m_detail->currentViewController(), m_detail->blankDetailViewController());
            m_delegate->setDetailSwitchFilter(filter);
            select(objectOf(kind));
            // Allowed kinds get their pane; a job otherwise empties the area, the others leave it.
            const bool allowed = !filter || *filter == kind;
            EXPECT_EQ(m_detail->currentViewController(),
                      allowed ? paneOf(kind) : m_detail->blankDetailViewController());
            EXPECT_EQ(m_detail->detailObject(), objectOf(kind));
        }
    }
}

TEST_F(DetailViewControllerTest, UnderTheProfileFilterOtherKindsLeaveTheProfilePaneInPlace)
{
    select(m_profile);
    m_delegate->setDetailSwitchFilter(Type::profile);
    for (auto object : std::vector<std::shared_ptr<BaseObject>>{m_client, m_invoice}) {
        select(object);
        EXPECT_EQ(m_detail->currentViewController(), m_detail->profileDetailViewController());
    }
    EXPECT_EQ(objectIn<Profile>(m_detail->profileDetailViewController()), m_profile);
    select(m_job);
    EXPECT_EQ(m_detail->currentViewController(), m_detail->blankDetailViewController());
}

TEST_F(DetailViewControllerTest, EachPaneGetsItsObjectBeforeItShows)
{
    select(m_client);
    EXPECT_EQ(objectIn<Client>(m_detail->currentViewController()), m_client);
    select(m_invoice);
    EXPECT_EQ(objectIn<Invoice>(m_detail->currentViewController()), m_invoice);
    select(m_job);
    EXPECT_EQ(m_jobItems->job(), m_job);
    EXPECT_EQ(m_detail->jobSplitViewController()->job(), m_job);
}

TEST_F(DetailViewControllerTest, TheSameJobTwiceNeitherReloadsNorReembeds)
{
    select(m_job);
    ShowCounter shown(m_detail->jobSplitViewController());
    select(m_job);
    EXPECT_EQ(m_jobItems->loads, 1);
    EXPECT_EQ(shown.shows, 0);
    // Another job keeps the split view in place and reloads its outline.
    select(m_otherJob);
    EXPECT_EQ(m_jobItems->loads, 2);
    EXPECT_EQ(shown.shows, 0);
}

TEST_F(DetailViewControllerTest, JobClientSameJobReembedsWithoutReloading)
{
    select(m_job);
    ShowCounter shown(m_detail->jobSplitViewController());
    select(m_client);
    select(m_job);
    EXPECT_EQ(m_detail->currentViewController(), m_detail->jobSplitViewController());
    EXPECT_EQ(shown.shows, 1);
    EXPECT_EQ(m_jobItems->loads, 1);
}

// A field typed in and not yet left ends its edit while its pane still shows the object the edit
// was begun on; the same object again leaves the edit open.
TEST_F(DetailViewControllerTest, AnOpenEditEndsOnItsOwnObjectBeforeAnotherIsShown)
{
    select(m_client);
    QWidget* pane = m_detail->currentViewController();
    auto* field = new QLineEdit(pane);
    field->show();
    std::vector<std::shared_ptr<Client>> endedOn;
    QObject::connect(field, &QLineEdit::editingFinished, [&] { endedOn.push_back(objectIn<Client>(pane)); });
    m_detail->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_detail.get()));
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("typed"));

    select(m_client);
    EXPECT_TRUE(endedOn.empty());
    EXPECT_TRUE(field->hasFocus());
    select(m_job);
    ASSERT_EQ(endedOn.size(), 1u);
    EXPECT_EQ(endedOn.front(), m_client);
    EXPECT_FALSE(field->hasFocus());
}

TEST_F(DetailViewControllerTest, DeletingTheShownObjectClearsTheSelectionForEverybody)
{
    select(m_client);
    NotificationLog log;
    database().write([&] { m_client->deleteFromDatabase(database()); });
    MainQueue::drain();
    EXPECT_EQ(log.entries(), QStringList{QString(AppKeys::selectedDetailObjectChangedNotification) + ":-"});
    EXPECT_EQ(m_detail->currentViewController(), m_detail->blankDetailViewController());
    EXPECT_EQ(m_detail->detailObject(), nullptr);
}

TEST_F(DetailViewControllerTest, ANonObjectOrADeletedObjectShowsTheEmptyPane)
{
    select(m_client);
    NotificationCenter::defaultCenter().post(QString(AppKeys::selectedDetailObjectChangedNotification),
                                             QStringLiteral("not an object"));
    EXPECT_EQ(m_detail->currentViewController(), m_detail->blankDetailViewController());
    database().write([&] { m_otherJob->deleteFromDatabase(database()); });
    select(m_otherJob);
    EXPECT_EQ(m_detail->currentViewController(), m_detail->blankDetailViewController());
}

TEST_F(DetailViewControllerTest, EachSwitchOfPanesHasTheMenuCheckedAgain)
{
    int checks = 0;
    QObject::connect(m_delegate.get(), &AppDelegate::menuItemsNeedValidation, m_detail.get(), [&] { ++checks; });
    for (Type kind : {Type::job, Type::client, Type::job}) {
        SCOPED_TRACE(int(kind));
        const int before = checks;
        select(objectOf(kind));
        EXPECT_GT(checks, before);
    }
}

TEST_F(DetailViewControllerTest, ThePaneFillsTheContainerAfterAnySwitches)
{
    for (auto object : std::vector<std::shared_ptr<BaseObject>>{m_job, m_client, nullptr, m_profile, m_job, m_invoice}) {
        select(object);
        m_detail->layout()->activate();
        EXPECT_EQ(m_detail->currentViewController()->geometry(), m_detail->rect());
    }
}

} // namespace
} // namespace tessary::test
