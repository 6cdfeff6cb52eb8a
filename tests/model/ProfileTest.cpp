/*
 * Follows profiles from creation through the trash and back to final deletion, and checks which
 * client list a profile shows. The fixture creates an account, which already comes with one
 * profile, and addProfile appends more. Changes to the model run inside write, with the checks
 * after it.
 */
#include "model/Account.h"
#include "model/Client.h"
#include "platform/FullUserName.h"
#include "model/InterfaceState.h"
#include "model/InvoiceNumberFormatter.h"
#include "model/Job.h"
#include "model/Profile.h"
#include "model/StoredImage.h"
#include "support/ModelTest.h"
#include <QFile>
#include <QImage>

namespace tessary {
namespace {

class ProfileTest : public test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Account::create makes a first profile as well, so counts and indexes in the tests start
        // from one existing entry.
        write([&] { m_account = Account::create(*m_db); });
    }

    std::shared_ptr<Profile> addProfile()
    {
        std::shared_ptr<Profile> profile;
        write([&] { profile = Profile::createDefault(*m_account, true, *m_db); });
        return profile;
    }

    // A picture file in the record, so that deletion can be seen to remove it.
    QString fillImage(const std::shared_ptr<StoredImage>& image)
    {
        // The content does not matter; any picture makes the record write a file.
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        write([&] { image->setImage(picture, false); });
        return image->fileURL();
    }

    std::shared_ptr<Account> m_account;
};

// Covers the whole object graph that createDefault builds, including the links back from the
// number format and the client to the profile.
TEST_F(ProfileTest, ANewProfileHasItsDefaultsAFormatTwoEmptyImagesAndAClientWithAJob)
{
    auto profile = addProfile();
    EXPECT_TRUE(profile->isManaged());
    EXPECT_EQ(profile->name(), fullUserName());
    EXPECT_EQ(profile->lowercaseName(), fullUserName().toLower());
    EXPECT_EQ(profile->account(), m_account);
    EXPECT_EQ(profile->nextInvoiceNumber(), "0001");
    EXPECT_EQ(profile->invoiceDueDateValue(), 1);
    // The raw field is read as well, to fix the stored code 2 for months.
    EXPECT_EQ(profile->getInt(Profile::F::invoiceDueDateUnit_data), 2);
    EXPECT_EQ(profile->invoiceDueDateUnit(), InvoiceDueDateUnit::months);
    EXPECT_FALSE(profile->isTrashed());
    EXPECT_EQ(profile->trashedIndex(), 0);

    auto format = profile->invoiceNumberFormat();
    ASSERT_TRUE(format);
    EXPECT_EQ(format->profile(), profile);

    auto picture = profile->profileImage();
    auto logo = profile->logoImage();
    ASSERT_TRUE(picture && logo);
    EXPECT_NE(picture, logo);
    EXPECT_TRUE(picture->isManaged() && logo->isManaged());
    // The image record already has a path, but no file exists there until a picture is set.
    EXPECT_FALSE(QFile::exists(picture->fileURL()));

    ASSERT_EQ(profile->clients().count(), 1);
    EXPECT_EQ(profile->clients().at(0)->profile(), profile);
    EXPECT_EQ(profile->clients().at(0)->jobs().count(), 1);
    EXPECT_TRUE(profile->archivedClients().isEmpty());
}

TEST_F(ProfileTest, ANewProfileGoesToTheEndOfTheAccountsProfiles)
{
    addProfile();
    addProfile();
    // One profile from the account and two added make three, so the next one gets index 3.
    ASSERT_EQ(m_account->profiles().count(), 3);
    auto fourth = addProfile();
    EXPECT_EQ(m_account->profiles().indexOf(fourth), 3);
}

TEST_F(ProfileTest, TrashingAndRestoringKeepsTheIndexWithinTheShorterList)
{
    auto second = addProfile();
    addProfile();
    auto first = m_account->profiles().at(0);
    // A fixed time lets the trashed date be compared exactly.
    Clock::setNow(Date(1'760'000'000));
    // Trashing takes the profile off the account's list and remembers its position, 1 of 0 to 2,
    // but keeps its link to the account, which restoring needs.
    write([&] { second->moveToTrash(); });
    EXPECT_EQ(second->trashedIndex(), 1);
    EXPECT_EQ(second->trashedDate(), OptionalDate(Date(1'760'000'000)));
    EXPECT_EQ(m_account->profiles().count(), 2);
    EXPECT_EQ(second->account(), m_account);

    EXPECT_FALSE(Profile::objectWithID(second->id()));
    EXPECT_EQ(m_db->object<Profile>(second->id()), second); // still in the database

    bool restored = false;
    write([&] {
        // With the first profile gone too, only the third is left. The remembered index 1 is then
        // the end of the list, so the second profile goes back in after it.
        first->moveToTrash();
        restored = second->restoreFromTrash();
    });
    EXPECT_TRUE(restored);
    ASSERT_EQ(m_account->profiles().count(), 2);
    EXPECT_EQ(m_account->profiles().indexOf(second), 1);
    EXPECT_EQ(second->trashedIndex(), 1);
    EXPECT_FALSE(second->isTrashed());
    EXPECT_EQ(Profile::objectWithID(second->id()), second);
}

TEST_F(ProfileTest, RestoringWithoutAnAccountChangesNothing)
{
    auto profile = addProfile();
    write([&] {
        // Trashed while the account still exists; removing the account then leaves the profile
        // nowhere to return to.
        profile->moveToTrash();
        m_db->remove(m_account);
    });
    const OptionalDate trashed = profile->trashedDate();
    // Starts as true, so the false checked below must come from the call.
    bool restored = true;
    write([&] { restored = profile->restoreFromTrash(); });
    EXPECT_FALSE(restored);
    EXPECT_EQ(profile->trashedDate(), trashed);
}

TEST_F(ProfileTest, LookupsGiveNoneForEmptyUnknownAndDeletedIds)
{
    auto profile = addProfile();
    EXPECT_EQ(Profile::objectWithID(profile->id()), profile);
    EXPECT_FALSE(Profile::objectWithID(QString()));
    EXPECT_FALSE(Profile::objectWithID(QStringLiteral("unknown")));
    const QString id = profile->id();
    write([&] { profile->deleteFromDatabase(*m_db); });
    EXPECT_FALSE(Profile::objectWithID(id));
}

TEST_F(ProfileTest, DeletingForGoodTakesBothClientListsTheFormatAndTheImageFiles)
{
    auto other = m_account->profiles().at(0);
    auto profile = addProfile();
    std::shared_ptr<Client> archived;
    write([&] {
        // The new client lands at index 1 of the active list, behind the default one, and is then
        // moved by hand to the archived list.
        archived = Client::create(profile, *m_db, 1, true);
        profile->clients().removeAt(1);
        profile->archivedClients().append(archived);
    });
    // Everything is fetched before the deletion, because the profile's links cannot be followed
    // afterwards.
    auto active = profile->clients().at(0);
    auto activeJob = active->jobs().at(0);
    auto format = profile->invoiceNumberFormat();
    auto picture = profile->profileImage();
    auto logo = profile->logoImage();
    const QString pictureFile = fillImage(picture);
    const QString logoFile = fillImage(logo);
    // Without this the later checks for missing files would pass even if none had been written.
    ASSERT_TRUE(QFile::exists(pictureFile) && QFile::exists(logoFile));

    write([&] { profile->deleteFromDatabase(*m_db); });

    // The shared pointers above keep these objects in memory, so they can still be asked whether
    // their records are gone.
    for (const db::Object* gone : std::initializer_list<const db::Object*>{
             profile.get(), active.get(), archived.get(), activeJob.get(), format.get(), picture.get(), logo.get()})
        EXPECT_TRUE(gone->isInvalidated()) << gone->objectSchema().name().toStdString();
    EXPECT_FALSE(QFile::exists(pictureFile));
    EXPECT_FALSE(QFile::exists(logoFile));
    // The deletion must stop at the profile: the account, its other profile and that one's client
    // remain.
    EXPECT_TRUE(BaseObject::isAlive(m_account));
    ASSERT_EQ(m_account->profiles().count(), 1);
    EXPECT_EQ(m_account->profiles().at(0), other);
    EXPECT_EQ(other->clients().count(), 1);
}

// The group is interface state stored for the profile, and both isShowingArchive and
// currentClients follow it. The default client is active, so the archived list is empty.
TEST_F(ProfileTest, TheSidebarGroupChoosesTheCurrentClients)
{
    auto profile = m_account->profiles().at(0);
    EXPECT_FALSE(profile->isShowingArchive());
    EXPECT_EQ(profile->currentClients().count(), 1);
    InterfaceState::setClientListGroup(*profile, kSelectedJobGroup::archived);
    EXPECT_TRUE(profile->isShowingArchive());
    EXPECT_TRUE(profile->currentClients().isEmpty());
    InterfaceState::setClientListGroup(*profile, kSelectedJobGroup::active);
    EXPECT_FALSE(profile->isShowingArchive());
}

} // namespace
} // namespace tessary
