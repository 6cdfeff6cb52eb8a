#include "ShellTest.h"
#include "app/ProfileNameOrder.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "platform/UndoManager.h"

using namespace tessary;
using namespace tessary::test;

namespace {

class ProfileCommands : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        launch().setUndoManagerForTesting(&m_undo);
        m_first = m_delegate->profile();
    }

    std::shared_ptr<Profile> addProfile(const QString& name)
    {
        std::shared_ptr<Profile> profile;
        database().write([&] {
            profile = m_delegate->newProfile(database());
            profile->setName(name);
        });
        return profile;
    }

    // A timing item in the profile's first job, recorded as running.
    void runTimerIn(const std::shared_ptr<Profile>& profile)
    {
        database().write([&] {
            auto job = profile->clients().first()->jobs().first();
            auto item = JobItem::create(*JobItemSection::create(*job, database(), 0), database(), 0);
            TimerInfo::shared().setCurrentTimingItemID(JobTimingItem::create(*item, 0, database())->id());
        });
    }

    UndoManager m_undo;
    std::shared_ptr<Profile> m_first;
};

TEST_F(ProfileCommands, NewProfileIsNamedWithAFirstClientAndJob)
{
    auto profile = addProfile(QStringLiteral("New Profile"));
    EXPECT_EQ(profile->name(), QStringLiteral("New Profile"));
    EXPECT_EQ(profile->lowercaseName(), QStringLiteral("new profile"));
    EXPECT_EQ(m_delegate->account()->profiles().last(), profile);
    ASSERT_EQ(profile->clients().count(), 1);
    EXPECT_EQ(profile->clients().first()->jobs().count(), 1);
}

TEST_F(ProfileCommands, DeletingTheCurrentProfileFallsBackToTheFirstNameWhateverTheListOrder)
{
    addProfile(QStringLiteral("zeta"));
    auto alpha = addProfile(QStringLiteral("Alpha"));
    addProfile(QStringLiteral("beta"));
    m_delegate->deleteProfile(m_first);
    EXPECT_EQ(m_delegate->profile(), alpha);
    EXPECT_TRUE(m_first->isTrashed());
}

TEST_F(ProfileCommands, NameOrderFollowsTheLocaleNotCodePoints)
{
    for (const char* name : {"beta", "Alpha", "zeta", "alpha"})
        addProfile(QString::fromUtf8(name));
    database().write([&] { m_first->setName(QStringLiteral("Émile")); });
    QStringList names;
    for (const auto& profile : profilesSortedByName(m_delegate->account()->profiles()))
        names << profile->name();
    EXPECT_EQ(names, QStringList({"alpha", "Alpha", "beta", "Émile", "zeta"}));
}

TEST_F(ProfileCommands, DeletingAnotherProfileKeepsTheCurrentOneAndItsUndoShowsTheRestored)
{
    auto other = addProfile(QStringLiteral("Other"));
    m_delegate->deleteProfile(other);
    EXPECT_EQ(m_delegate->profile(), m_first);
    NotificationLog log;
    m_undo.undo();
    EXPECT_EQ(m_delegate->profile(), other);
    EXPECT_EQ(m_delegate->detailSwitchFilter(), AppDelegate::DetailViewType::profile);
    EXPECT_EQ(log.entries(), QStringList({QStringLiteral("profileChangedNotification:") + other->id(),
                                          QStringLiteral("selectedDetailObjectChangedNotification:") + other->id()}));
    EXPECT_EQ(m_delegate->account()->profiles().indexOf(other), 1);
}

TEST_F(ProfileCommands, UndoAndRedoAlternateWithTheirActionName)
{
    auto other = addProfile(QStringLiteral("Other"));
    m_delegate->deleteProfile(other);
    EXPECT_EQ(m_undo.undoMenuItemTitle(), QStringLiteral("Undo Delete Profile"));
    for (int round = 0; round < 2; ++round) {
        m_undo.undo();
        EXPECT_FALSE(other->isTrashed());
        EXPECT_FALSE(m_undo.canUndo());
        EXPECT_EQ(m_undo.redoMenuItemTitle(), QStringLiteral("Redo Delete Profile"));
        m_undo.redo();
        EXPECT_TRUE(other->isTrashed());
        EXPECT_FALSE(m_undo.canRedo());
        EXPECT_EQ(m_undo.undoMenuItemTitle(), QStringLiteral("Undo Delete Profile"));
    }
}

TEST_F(ProfileCommands, TheOnlyProfileIsReplacedAndAnImmediateUndoDeletesTheReplacement)
{
    runTimerIn(m_first);
    NotificationLog log;
    m_delegate->deleteProfile(m_first);
    auto replacement = m_delegate->profile();
    ASSERT_TRUE(replacement);
    EXPECT_NE(replacement, m_first);
    EXPECT_EQ(replacement->name(), QStringLiteral("New Profile"));
    EXPECT_EQ(m_delegate->unchangedReplacementProfile(), replacement);
    EXPECT_EQ(log.entries().first(), QStringLiteral("stopTimerNotification:-")) << "the timer stops before the trash move";

    // The commit that made the replacement is not a change after the deletion.
    MainQueue::drain();
    EXPECT_EQ(m_delegate->unchangedReplacementProfile(), replacement);
    auto replacementClient = replacement->clients().first();
    m_undo.undo();
    EXPECT_EQ(m_delegate->profile(), m_first);
    EXPECT_TRUE(replacement->isInvalidated());
    EXPECT_TRUE(replacementClient->isInvalidated());
    EXPECT_EQ(m_delegate->account()->profiles().count(), 1);
}

TEST_F(ProfileCommands, TheReplacementStaysOnceTheDatabaseChanged)
{
    m_delegate->deleteProfile(m_first);
    auto replacement = m_delegate->profile();
    database().write([&] { replacement->setName(QStringLiteral("Renamed")); });
    MainQueue::drain();
    EXPECT_FALSE(m_delegate->unchangedReplacementProfile());
    m_undo.undo();
    EXPECT_EQ(m_delegate->profile(), m_first);
    EXPECT_FALSE(replacement->isInvalidated());
    EXPECT_EQ(m_delegate->account()->profiles().count(), 2);
}

TEST_F(ProfileCommands, OnlyATimerInsideTheProfileIsStopped)
{
    auto other = addProfile(QStringLiteral("Other"));
    runTimerIn(m_first);
    NotificationLog log;
    m_delegate->deleteProfile(other);
    EXPECT_FALSE(log.entries().contains(QStringLiteral("stopTimerNotification:-")));
}

TEST_F(ProfileCommands, AnUndoOfAProfileDeletedForGoodIsSilent)
{
    auto other = addProfile(QStringLiteral("Other"));
    m_delegate->deleteProfile(other);
    database().write([&] { other->deleteFromDatabase(database()); });
    NotificationLog log;
    m_undo.undo();
    EXPECT_TRUE(log.entries().isEmpty());
    EXPECT_EQ(m_delegate->profile(), m_first);
    EXPECT_FALSE(m_undo.canRedo());
}

TEST_F(ProfileCommands, AnUndoThatRestoresNothingRegistersNoRedo)
{
    auto other = addProfile(QStringLiteral("Other"));
    m_delegate->deleteProfile(other);
    // Restoring needs the account.
    database().write([&] { other->setAccount(nullptr); });
    m_undo.undo();
    EXPECT_EQ(m_delegate->profile(), m_first);
    EXPECT_FALSE(m_undo.canRedo());
}

} // namespace
