/*
 * Checks how jobs and folders are created, copied, moved, trashed, restored and deleted, together
 * with the sections, items, timing and invoices that hang below them. The tests build small trees
 * under a client inside write blocks and then read back list positions, parent links, settings and
 * object counts. Copying or moving to another client also compares a job's settings with those of
 * the old client, to decide which ones follow the new client. The object counts show whether
 * replaced or deleted objects were left in the database.
 */
#include <QFile>
#include "JobTreeTest.h"
#include "model/InterfaceState.h"
#include "model/InvoiceTemplate.h"
#include "model/StoredPDF.h"

namespace tessary::test {
namespace {

class JobCopyingTest : public JobTreeTest {
protected:
    void SetUp() override
    {
        JobTreeTest::SetUp();
        write([&] {
            // These values differ from a fresh client's, so a test can tell settings taken from
            // the client from plain defaults. The custom flags for hourly rate and mileage are
            // switched on to show that new jobs do not take them over.
            m_client->setHourlyRate(dec("50"));
            m_client->setUsesCustomHourlyRate(true);
            m_client->setUsesCustomMileageRate(true);
            m_client->setUsesCustomRounding(true);
            m_client->setShouldRoundHours(true);
            m_client->setRoundMinutes(6);
            m_client->setTax1Used(true);
        });
    }

    // Tells how often an id is recorded as expanded in one job group of a client; the tests expect
    // 1 in the folder's own group and 0 in the other.
    static int expandedCount(const Client& client, const QString& id, kSelectedJobGroup group)
    {
        return static_cast<int>(InterfaceState::expandedIDs(client, group).count(id));
    }
};

TEST_F(JobCopyingTest, NewJobsGetASectionAnItemAnInvoiceAndTheClientsSettings)
{
    std::shared_ptr<Job> inList, folder, inFolder;
    write([&] {
        // This job goes in first, so that the next one, created at index 0, has something to be
        // placed in front of.
        newJob(*m_client);
        inList = Job::create(*m_client, false, *m_db, 0);
        folder = newFolder(*m_client);
        inFolder = newJob(*folder);
    });
    EXPECT_EQ(m_client->jobs().at(0), inList);
    EXPECT_EQ(inFolder->parentJobFolder(), folder);
    EXPECT_EQ(folder->subJobs().at(0), inFolder);
    // The title of the first section depends on where the job is made: in a client's list it is
    // New Section, inside a folder it is Job Items.
    const struct {
        std::shared_ptr<Job> job;
        QString sectionTitle;
    } cases[] = {{inList, QStringLiteral("New Section")}, {inFolder, QStringLiteral("Job Items")}};
    for (const auto& c : cases) {
        const Job& job = *c.job;
        EXPECT_EQ(job.title(), QStringLiteral("New Job"));
        EXPECT_EQ(job.client(), m_client);
        ASSERT_EQ(job.sections().count(), 1);
        auto section = job.sections().at(0);
        EXPECT_EQ(section->title(), c.sectionTitle);
        EXPECT_EQ(section->lowercaseTitle(), c.sectionTitle.toLower());
        ASSERT_EQ(section->jobItems().count(), 1);
        EXPECT_EQ(section->jobItems().at(0)->title(), QStringLiteral("New Job Item"));
        ASSERT_TRUE(job.invoice());
        EXPECT_EQ(job.invoice()->name(), QStringLiteral("New Job"));
        EXPECT_EQ(job.invoice()->job().get(), &job);
        EXPECT_EQ(job.hourlyRate(), dec("50"));
        EXPECT_EQ(job.roundMinutes(), 6);
        EXPECT_TRUE(job.tax1Used());
        // The rounding flag is inherited from the client, but the hourly and mileage flags are
        // not, although all three are on in SetUp.
        EXPECT_TRUE(job.usesCustomRounding());
        EXPECT_FALSE(job.usesCustomHourlyRate());
        EXPECT_FALSE(job.usesCustomMileageRate());
        EXPECT_FALSE(job.isJobFolder());
    }
}

TEST_F(JobCopyingTest, NewFoldersAreBareAndRecordedExpandedInTheirGroup)
{
    std::shared_ptr<Job> active, archived, inArchived;
    write([&] {
        active = newFolder(*m_client);
        archived = newFolder(*m_client, true);
        // This folder is not in the archived list itself. It counts as archived through its
        // parent, which decides the group it is recorded in.
        inArchived = newFolder(*archived);
    });
    for (const auto& folder : {active, archived, inArchived}) {
        EXPECT_TRUE(folder->isJobFolder());
        EXPECT_EQ(folder->title(), QStringLiteral("New Folder"));
        EXPECT_FALSE(folder->invoice());
        EXPECT_TRUE(folder->sections().isEmpty());
        // The client's rate is 50 and its rounding is on, so zero and off show that a folder takes
        // no settings from it.
        EXPECT_TRUE(folder->hourlyRate().isZero());
        EXPECT_FALSE(folder->shouldRoundHours());
        EXPECT_EQ(folder->client(), m_client);
    }
    EXPECT_EQ(expandedCount(*m_client, active->id(), kSelectedJobGroup::active), 1);
    EXPECT_EQ(expandedCount(*m_client, active->id(), kSelectedJobGroup::archived), 0);
    EXPECT_EQ(expandedCount(*m_client, archived->id(), kSelectedJobGroup::archived), 1);
    EXPECT_EQ(expandedCount(*m_client, inArchived->id(), kSelectedJobGroup::archived), 1);
    EXPECT_EQ(expandedCount(*m_client, inArchived->id(), kSelectedJobGroup::active), 0);
    EXPECT_EQ(inArchived->parentJobFolder(), archived);
}

TEST_F(JobCopyingTest, FolderPathCreatesOnlyWhatIsMissingAtTheTop)
{
    std::shared_ptr<Job> root, first, existingSibling, made, again;
    write([&] {
        root = newFolder(*m_client);
        existingSibling = newJob(*root);
        first = newFolder(*root);
        first->setTitle(QStringLiteral("A"));
        // With a job already in A, the check that B sits at index 0 proves that a missing folder
        // is inserted at the top, not appended.
        newJob(*first);
        // A is found by its title and reused, so B is the one folder that has to be made.
        made = root->folder({QStringLiteral("A"), QStringLiteral("B")}, *m_db);
    });
    // Folders are Job objects too, so an unchanged count after the second call means that nothing
    // was created for the same path.
    const int folders = countOf<Job>();
    write([&] { again = root->folder({QStringLiteral("A"), QStringLiteral("B")}, *m_db); });
    EXPECT_EQ(again, made);
    EXPECT_EQ(countOf<Job>(), folders);
    EXPECT_EQ(first->subJobs().at(0), made);
    EXPECT_EQ(made->title(), QStringLiteral("B"));
    EXPECT_EQ(made->lowercaseTitle(), QStringLiteral("new folder")); // only the title is written
    EXPECT_EQ(made->parentJobFolder(), first);
    // An empty path has no step to take and gives back the folder it was called on.
    EXPECT_EQ(root->folder({}, *m_db), root);
}

TEST_F(JobCopyingTest, CopyingAFolderCopiesTheWholeTreeWithNewInvoices)
{
    std::shared_ptr<Job> source, job, sub, subJob, copy;
    write([&] {
        source = newFolder(*m_client);
        source->setTitle(QStringLiteral("Source"));
        source->setColorLabel(QStringLiteral("red"));
        source->setStatus(3);
        job = newJob(*source);
        job->setTitle(QStringLiteral("Design"));
        job->setHasEstimate(true);
        job->invoice()->setPoNumber(QStringLiteral("PO-7"));
        // Timing is added to both jobs so that its absence in the copies means something; with
        // empty items that check would pass by itself.
        addStretch(*firstItem(*job), 600);
        sub = newFolder(*source);
        sub->setTitle(QStringLiteral("Sub"));
        subJob = newJob(*sub);
        subJob->setTitle(QStringLiteral("Build"));
        addStretch(*firstItem(*subJob), 300);
        copy = newFolder(*m_client);
        // The target folder has to exist beforehand; copyContents fills it and overwrites its
        // title, color and status. With both flags false the items are copied without their
        // timing.
        source->copyContents(*copy, *m_db, false, false);
    });
    EXPECT_TRUE(copy->isJobFolder());
    EXPECT_EQ(copy->title(), QStringLiteral("Source"));
    EXPECT_EQ(copy->colorLabel(), QStringLiteral("red"));
    EXPECT_EQ(copy->status(), 3);
    EXPECT_FALSE(copy->invoice());
    ASSERT_EQ(copy->subJobs().count(), 2);
    auto copiedJob = copy->subJobs().at(0);
    auto copiedSub = copy->subJobs().at(1);
    EXPECT_NE(copiedJob, job);
    EXPECT_EQ(copiedJob->title(), QStringLiteral("Design"));
    EXPECT_TRUE(copiedJob->hasEstimate());
    EXPECT_EQ(copiedJob->parentJobFolder(), copy);
    EXPECT_EQ(copiedSub->title(), QStringLiteral("Sub"));
    EXPECT_TRUE(copiedSub->isJobFolder());
    ASSERT_EQ(copiedSub->subJobs().count(), 1);
    EXPECT_EQ(copiedSub->subJobs().at(0)->title(), QStringLiteral("Build"));
    // Both depths of the tree get the same checks, so a copy that stopped at the first level or
    // shared an invoice between jobs would fail here.
    for (const auto& copied : {copiedJob, copiedSub->subJobs().at(0)}) {
        ASSERT_EQ(copied->sections().count(), 1);
        EXPECT_EQ(copied->sections().at(0)->title(), QStringLiteral("Job Items"));
        ASSERT_EQ(copied->sections().at(0)->jobItems().count(), 1);
        EXPECT_TRUE(firstItem(*copied)->timingItems().isEmpty());
        ASSERT_TRUE(copied->invoice());
        EXPECT_EQ(copied->invoice()->job(), copied);
    }
    // The copy has an invoice of its own that takes values such as the PO number from the source's
    // invoice.
    EXPECT_NE(copiedJob->invoice(), job->invoice());
    EXPECT_EQ(copiedJob->invoice()->poNumber(), QStringLiteral("PO-7"));
    EXPECT_EQ(copiedJob->invoice()->name(), QStringLiteral("Design"));
    // the invoice each copy was created with is replaced, not left behind
    EXPECT_EQ(countOf<Invoice>(), 4);
    // The two source jobs and their two copies have one record each; folders add none. A higher
    // number would mean that replaced invoices left their PDF records behind.
    EXPECT_EQ(countOf<StoredPDF>(), 4);
}

TEST_F(JobCopyingTest, CopiesCarryTimingDataAndLeaveNoInvoiceBehind)
{
    std::shared_ptr<Job> source, folder, toClient, appended, intoFolder;
    write([&] {
        source = newJob(*m_client);
        addStretch(*firstItem(*source), 600);
        folder = newFolder(*m_client);
        // Three forms of copy are used here. This one takes a client, an optional folder and an
        // index, and puts the copy at index 0 of the active list.
        toClient = source->copy(*m_client, nullptr, *m_db, 0);
        // Here the flag picks the archived list, and the copy goes to its end.
        appended = source->copy(*m_client, true, *m_db);
        // In the folder form the flag decides about timing; false leaves the copied item without
        // any.
        intoFolder = source->copy(*folder, *m_db, false);
    });
    EXPECT_EQ(m_client->jobs().at(0), toClient);
    EXPECT_EQ(m_client->archivedJobs().last(), appended);
    EXPECT_EQ(folder->subJobs().last(), intoFolder);
    EXPECT_EQ(intoFolder->parentJobFolder(), folder);
    EXPECT_EQ(firstItem(*toClient)->timingItems().count(), 1);
    EXPECT_EQ(firstItem(*toClient)->duration(), 600);
    EXPECT_EQ(firstItem(*appended)->timingItems().count(), 1);
    EXPECT_TRUE(firstItem(*intoFolder)->timingItems().isEmpty());
    // One invoice for the source and one for each of the three copies.
    EXPECT_EQ(countOf<Invoice>(), 4);
}

TEST_F(JobCopyingTest, CopyToAnotherClientAdoptsWhatFollowedTheOldClient)
{
    std::shared_ptr<Client> other;
    std::shared_ptr<InvoiceTemplate> oldDefault, newDefault, own;
    std::shared_ptr<Job> following, custom, folder, copied, copiedCustom, copiedFolder;
    write([&] {
        oldDefault = std::make_shared<InvoiceTemplate>();
        newDefault = std::make_shared<InvoiceTemplate>();
        own = std::make_shared<InvoiceTemplate>();
        for (const auto& t : {oldDefault, newDefault, own})
            m_db->add(t);
        // The default is set before the jobs are made, so their invoices start with oldDefault and
        // can later be recognized as following the client.
        m_client->setDefaultInvoiceTemplate(oldDefault);
        other = addClient();
        other->setHourlyRate(dec("70"));
        other->setMileageRate(dec("0.4"));
        other->setMileageUnit(true);
        other->setShouldRoundHours(true);
        other->setRoundMinutes(15);
        other->setRoundMethod(RoundMethod::nearest);
        other->setDefaultInvoiceTemplate(newDefault);

        following = newJob(*m_client);
        // Rates are compared by value, not by their text: 50.00 equals the client's 50, so this
        // job still counts as following it.
        following->setHourlyRate(dec("50.00"));
        custom = newJob(*m_client);
        // This job departs from the old client in rate, rounding minutes and template, but not in
        // mileage. Each group of settings is judged separately, so its copy keeps 65, 30 minutes
        // and its own template, yet takes the mileage rate of 0.4.
        custom->setHourlyRate(dec("65"));
        custom->setRoundMinutes(30);
        custom->invoice()->setInvoiceTemplate(own);
        folder = newFolder(*m_client);
        newJob(*folder);

        // The other client must be fully set up by now, because the copies take over its settings
        // as they are at this moment.
        copied = following->copy(*other, nullptr, *m_db, 0);
        copiedCustom = custom->copy(*other, nullptr, *m_db, 1);
        copiedFolder = folder->copy(*other, nullptr, *m_db, 2);
    });
    EXPECT_EQ(copied->client(), other);
    EXPECT_EQ(copied->hourlyRate(), dec("70"));
    EXPECT_EQ(copied->mileageRate(), dec("0.4"));
    EXPECT_TRUE(copied->mileageUnit());
    EXPECT_EQ(copied->roundMinutes(), 15);
    EXPECT_EQ(copied->roundMethod(), RoundMethod::nearest);
    EXPECT_EQ(copied->invoice()->invoiceTemplate(), newDefault);

    EXPECT_EQ(copiedCustom->hourlyRate(), dec("65"));
    EXPECT_EQ(copiedCustom->roundMinutes(), 30);
    EXPECT_EQ(copiedCustom->mileageRate(), dec("0.4"));
    EXPECT_EQ(copiedCustom->invoice()->invoiceTemplate(), own);

    // everything inside a copied folder moves to the new client too
    auto inside = copiedFolder->subJobs().at(0);
    EXPECT_EQ(inside->client(), other);
    EXPECT_EQ(inside->hourlyRate(), dec("70"));
    EXPECT_EQ(inside->invoice()->invoiceTemplate(), newDefault);
    // the sources stay as they were
    EXPECT_EQ(following->client(), m_client);
    // The new client's template went to the copy's invoice, not to the one it was copied from.
    EXPECT_EQ(following->invoice()->invoiceTemplate(), oldDefault);
}

TEST_F(JobCopyingTest, AdoptingTakesMileageOnlyWithItsUnitAndTemplatesOnlyFromTheOldDefault)
{
    std::shared_ptr<Client> other;
    std::shared_ptr<InvoiceTemplate> newDefault, own;
    std::shared_ptr<Job> sameUnit, otherUnit;
    write([&] {
        newDefault = std::make_shared<InvoiceTemplate>();
        own = std::make_shared<InvoiceTemplate>();
        m_db->add(newDefault);
        m_db->add(own);
        m_client->setMileageRate(dec("0.3"));
        other = addClient();
        other->setMileageRate(dec("0.5"));
        other->setMileageUnit(true);
        other->setDefaultInvoiceTemplate(newDefault);
        // both without a template: none and none count as the same
        sameUnit = newJob(*m_client);
        // Rate and unit both match the old client, since 0.30 equals 0.3, so the job takes the new
        // client's pair: 0.5 with the unit switched on.
        sameUnit->setMileageRate(dec("0.30"));
        otherUnit = newJob(*m_client);
        // The rate still matches the old client but the unit does not, so the pair counts as the
        // job's own. Its rate stays 0.3; the unit alone would prove nothing, because the new
        // client's unit is on as well.
        otherUnit->setMileageUnit(true);
        otherUnit->invoice()->setInvoiceTemplate(own);
        // The first argument is the client to compare with and the second the one to take from.
        // Swapping them would compare the jobs with the wrong settings.
        sameUnit->adoptSettings(*m_client, *other);
        otherUnit->adoptSettings(*m_client, *other);
    });
    EXPECT_EQ(sameUnit->mileageRate(), dec("0.5"));
    EXPECT_TRUE(sameUnit->mileageUnit());
    EXPECT_EQ(sameUnit->invoice()->invoiceTemplate(), newDefault);
    EXPECT_EQ(otherUnit->mileageRate(), dec("0.3"));
    EXPECT_TRUE(otherUnit->mileageUnit());
    // The old client had no default template, so an invoice with a template of its own does not
    // count as following it.
    EXPECT_EQ(otherUnit->invoice()->invoiceTemplate(), own);
    EXPECT_EQ(otherUnit->client(), other);
}

TEST_F(JobCopyingTest, ALostFolderOrAFolderWithoutClientFallsBackQuietly)
{
    std::shared_ptr<Job> source, lost, copy, loose, inLoose;
    write([&] {
        source = newJob(*m_client);
        source->setTitle(QStringLiteral("Design"));
        newJob(*m_client);
        lost = newFolder(*m_client);
        // The pointer is kept after the deletion, so the copy below is handed a folder that is no
        // longer valid instead of a null one.
        lost->deleteFromDatabase(*m_db);
        copy = source->copy(*m_client, lost, *m_db, 1);
        // A bare job flagged as a folder has no client, which leaves jobs created inside it
        // nothing to take settings from.
        loose = std::make_shared<Job>();
        m_db->add(loose);
        loose->setIsJobFolder(true);
        inLoose = newJob(*loose);
    });
    // an invalidated folder: the copy goes into the client's active list at the index
    EXPECT_EQ(m_client->jobs().indexOf(copy), 1);
    EXPECT_FALSE(copy->parentJobFolder());
    EXPECT_EQ(copy->client(), m_client);
    EXPECT_EQ(copy->title(), QStringLiteral("Design"));

    // The missing client does not stop the job from being placed in the folder; it costs only the
    // settings, so rates are zero and rounding and tax are off.
    EXPECT_EQ(inLoose->parentJobFolder(), loose);
    EXPECT_FALSE(inLoose->client());
    EXPECT_TRUE(inLoose->hourlyRate().isZero());
    EXPECT_FALSE(inLoose->shouldRoundHours());
    EXPECT_FALSE(inLoose->tax1Used());
    // The invoice, section and item are made even without a client.
    ASSERT_TRUE(inLoose->invoice());
    EXPECT_EQ(inLoose->invoice()->name(), QStringLiteral("New Job"));
    EXPECT_EQ(inLoose->sections().at(0)->title(), QStringLiteral("Job Items"));
    EXPECT_EQ(firstItem(*inLoose)->title(), QStringLiteral("New Job Item"));
    EXPECT_TRUE(firstItem(*inLoose)->hourlyRate().isZero());
}

TEST_F(JobCopyingTest, MovingToAnotherClientInTheSidebarsOrder)
{
    std::shared_ptr<Client> other;
    std::shared_ptr<Job> folder, inside;
    write([&] {
        other = addClient();
        other->setHourlyRate(dec("90"));
        folder = newFolder(*m_client);
        inside = newJob(*folder);
        // The old client is held before the move, so adoptSettings can still compare with it,
        // whatever the move does to the folder's own link.
        auto oldClient = folder->client();
        // Moving comes first and adopting second. The move changes the lists, while the job inside
        // stays in its folder and is reached by adoptSettings through it.
        moveInto(*folder, other->jobs(), nullptr);
        folder->adoptSettings(*oldClient, *other);
    });
    EXPECT_TRUE(m_client->jobs().isEmpty());
    EXPECT_EQ(other->jobs().at(0), folder);
    EXPECT_EQ(folder->client(), other);
    EXPECT_EQ(inside->client(), other);
    // The inner job was made with the old client's rate of 50 and never changed, so it follows the
    // new client to 90.
    EXPECT_EQ(inside->hourlyRate(), dec("90"));
    EXPECT_EQ(folder->subJobs().at(0), inside);

    // Moving a job from a folder into a client's list must take it out of the folder and clear its
    // parent link. Otherwise it would seem to be in two places.
    write([&] { moveInto(*inside, other->archivedJobs(), nullptr); });
    EXPECT_TRUE(folder->subJobs().isEmpty());
    EXPECT_FALSE(inside->parentJobFolder());
    EXPECT_EQ(other->archivedJobs().at(0), inside);
}

TEST_F(JobCopyingTest, CopyingTheInvoiceFolderMakesTheCopyTheInvoiceFolder)
{
    std::shared_ptr<Client> other;
    std::shared_ptr<Job> invoices, copy, plainCopy;
    write([&] {
        other = addClient();
        invoices = newFolder(*m_client);
        // This mark on the source client is what makes the copy of this folder special.
        m_client->setDefaultInvoiceFolder(invoices);
        // An ordinary job is copied first, to show that a copy does not become the invoice folder
        // just by arriving at the client.
        plainCopy = newJob(*m_client)->copy(*other, false, *m_db);
        copy = invoices->copy(*other, false, *m_db);
    });
    EXPECT_EQ(other->defaultInvoiceFolder(), copy);
    // The old client keeps its own invoice folder; the role is given to the copy as well, not
    // moved.
    EXPECT_EQ(m_client->defaultInvoiceFolder(), invoices);
    EXPECT_NE(other->defaultInvoiceFolder(), plainCopy);
}

TEST_F(JobCopyingTest, SameRoundingIgnoresMethodAndMinutesWhenBothAreOff)
{
    // Each row sets rounding on a job and on a client. With both off, method and minutes do not
    // matter, as in the first row with 15 and 6. With both on, either difference is enough to make
    // them unequal, and one on against one off is never the same.
    const struct {
        bool onA;
        RoundMethod methodA;
        int64_t minutesA;
        bool onB;
        RoundMethod methodB;
        int64_t minutesB;
        bool same;
    } cases[] = {
        {false, RoundMethod::up, 15, false, RoundMethod::nearest, 6, true},
        {true, RoundMethod::up, 15, true, RoundMethod::up, 6, false},
        {true, RoundMethod::up, 15, true, RoundMethod::down, 15, false},
        {true, RoundMethod::down, 15, true, RoundMethod::down, 15, true},
        {true, RoundMethod::up, 15, false, RoundMethod::up, 15, false},
    };
    for (const auto& c : cases) {
        // A job and a client can be compared because both carry the same rounding settings.
        // Neither is added to the database, so no write block is needed.
        Job a;
        Client b;
        a.setShouldRoundHours(c.onA);
        a.setRoundMethod(c.methodA);
        a.setRoundMinutes(c.minutesA);
        b.setShouldRoundHours(c.onB);
        b.setRoundMethod(c.methodB);
        b.setRoundMinutes(c.minutesB);
        EXPECT_EQ(a.hasSameRounding(b), c.same) << c.onA << c.minutesA << c.onB << c.minutesB;
    }
    Job unknownMethod, up;
    unknownMethod.setShouldRoundHours(true);
    // The raw field is set to 9, which is not a known method. It compares equal to a job whose
    // method was never set, so an unknown value is read as the default.
    unknownMethod.setInt(SettingsObject::F::roundMethod_data, 9);
    up.setShouldRoundHours(true);
    EXPECT_TRUE(unknownMethod.hasSameRounding(up));
}

TEST_F(JobCopyingTest, TrashRemembersTheArchivedIndexAndClampsOnRestore)
{
    // Trashing the middle one of five archived jobs leaves four. Removing 1, 3 or 4 of them before
    // the restore leaves 3, 1 or 0, which covers an index that still fits, one that is too high
    // and an empty list.
    for (const int removedMeanwhile : {1, 3, 4}) {
        std::vector<std::shared_ptr<Job>> jobs;
        std::shared_ptr<Client> client;
        write([&] {
            // A new client for each round keeps the list at exactly five jobs, whatever the round
            // before left behind.
            client = addClient();
            for (int i = 0; i < 5; ++i)
                jobs.push_back(newJob(*client, true));
        });
        // The clock is set so that the trash date can be compared exactly.
        Clock::setNow(Date(1'760'000'000));
        write([&] { jobs[2]->moveToTrash(); });
        EXPECT_EQ(jobs[2]->trashedIndex(), 2);
        EXPECT_TRUE(jobs[2]->trashedFromArchive());
        EXPECT_EQ(jobs[2]->trashedDate(), OptionalDate(Date(1'760'000'000)));
        // The job has left the client's list but still knows its client, which is how restoring
        // finds the way back.
        EXPECT_EQ(jobs[2]->client(), client);
        EXPECT_EQ(client->archivedJobs().count(), 4);

        bool restored = false;
        write([&] {
            for (int i = 0; i < removedMeanwhile; ++i)
                client->archivedJobs().removeAt(0);
            restored = jobs[2]->restoreFromTrash();
        });
        EXPECT_TRUE(restored);
        // The remembered index 2 is limited to the length of the list, so the three rounds expect
        // 2, 1 and 0.
        const int expected = std::min(2, 4 - removedMeanwhile);
        EXPECT_EQ(client->archivedJobs().indexOf(jobs[2]), expected) << removedMeanwhile;
        // Restoring also writes back the index actually used, so the stored value is no longer the
        // original 2 after it was limited.
        EXPECT_EQ(jobs[2]->trashedIndex(), expected);
        EXPECT_FALSE(jobs[2]->isTrashed());
        EXPECT_TRUE(client->jobs().isEmpty());
    }
}

TEST_F(JobCopyingTest, TrashInsideAFolderReturnsToTheFolder)
{
    std::shared_ptr<Job> folder, first, second;
    write([&] {
        // The folder is archived, but the job inside is listed in the folder and not in the
        // archive itself. That is why trashedFromArchive stays false below.
        folder = newFolder(*m_client, true);
        first = newJob(*folder);
        second = newJob(*folder);
        second->moveToTrash();
    });
    EXPECT_FALSE(second->trashedFromArchive());
    EXPECT_EQ(second->trashedIndex(), 1);
    // The job keeps its parent link in the trash although the folder no longer lists it. Restoring
    // needs that link to return it to index 1.
    EXPECT_EQ(second->parentJobFolder(), folder);
    EXPECT_EQ(folder->subJobs().count(), 1);
    bool restored = false;
    write([&] { restored = second->restoreFromTrash(); });
    EXPECT_TRUE(restored);
    EXPECT_EQ(folder->subJobs().at(1), second);
    EXPECT_TRUE(m_client->archivedJobs().indexOf(second) < 0);
}

TEST_F(JobCopyingTest, RestoringWithoutAPlaceToGoChangesNothing)
{
    std::shared_ptr<Job> job;
    // Starting at true makes sure that the false expected below comes from restoreFromTrash.
    bool restored = true;
    write([&] {
        auto client = addClient();
        job = newJob(*client);
        // The job is trashed before the client goes, so it is out of the client's lists and
        // survives the deletion.
        job->moveToTrash();
        client->deleteFromDatabase(*m_db);
    });
    // If the job had been deleted along with its client, the rest of the test would work on an
    // invalid object, so it stops here.
    ASSERT_FALSE(job->isInvalidated());
    write([&] { restored = job->restoreFromTrash(); });
    EXPECT_FALSE(restored);
    EXPECT_TRUE(job->isTrashed());
}

TEST_F(JobCopyingTest, DeletingAFolderDeletesEverythingInside)
{
    std::shared_ptr<Job> folder, keep;
    write([&] {
        keep = newJob(*m_client);
        folder = newFolder(*m_client);
        addStretch(*firstItem(*newJob(*folder)), 60);
        // A job two levels down shows that the deletion goes through nested folders and not just
        // the direct children.
        addStretch(*firstItem(*newJob(*newFolder(*folder))), 60);
    });
    // One invoice each for the job that is kept, the one in the folder and the one in the
    // subfolder.
    EXPECT_EQ(countOf<Invoice>(), 3);
    write([&] { folder->deleteFromDatabase(*m_db); });
    EXPECT_TRUE(folder->isInvalidated());
    // Before the deletion there were five Job objects, three jobs and two folders. The one left
    // must be the job outside the folder, with its section, item, invoice and PDF record.
    EXPECT_EQ(countOf<Job>(), 1);
    EXPECT_EQ(countOf<JobItemSection>(), 1);
    EXPECT_EQ(countOf<JobItem>(), 1);
    EXPECT_EQ(countOf<JobTimingItem>(), 0);
    EXPECT_EQ(countOf<Invoice>(), 1);
    EXPECT_EQ(countOf<StoredPDF>(), 1);
    EXPECT_EQ(m_client->jobs().count(), 1);
    EXPECT_EQ(m_client->jobs().at(0), keep);
}

TEST_F(JobCopyingTest, DeletingAJobRemovesItsInvoiceDocument)
{
    std::shared_ptr<Job> job;
    QString path;
    write([&] {
        job = newJob(*m_client);
        auto pdf = job->invoice()->storedInvoicePDF();
        // A failed assertion leaves just this lambda, not the test. The path then stays empty, and
        // the file check after the block stops the test.
        ASSERT_TRUE(pdf);
        ASSERT_TRUE(pdf->replaceDocument(QByteArrayLiteral("%PDF-1.4 issued")));
        path = pdf->fileURL().value_or(QString());
    });
    ASSERT_TRUE(QFile::exists(path));
    // A cancelled deletion brings the job back with its document.
    m_db->beginWrite();
    // The write is opened by hand because it has to be cancelled. The file must still exist while
    // the write is open, since a deleted file could not be brought back by cancelling.
    job->deleteFromDatabase(*m_db);
    EXPECT_TRUE(QFile::exists(path));
    m_db->cancelWrite();
    EXPECT_FALSE(job->isInvalidated());
    EXPECT_TRUE(QFile::exists(path));
    // The same deletion is now committed, and only then may the document disappear from disk.
    write([&] { job->deleteFromDatabase(*m_db); });
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(JobCopyingTest, ACancelledWriteFreesTheObjectsItMade)
{
    // Weak pointers watch the objects without keeping them alive; shared ones would make the check
    // at the end fail by themselves.
    std::vector<std::weak_ptr<db::Object>> made;
    m_db->beginWrite();
    {
        // The inner block ends the life of the local pointer before the write is cancelled, so
        // that whatever still holds the objects afterwards is not this test.
        auto job = newJob(*m_client);
        // The job, invoice, PDF record and section are linked to one another. If cancelling left
        // those links in place as a cycle, the objects would never be freed.
        made = {job, job->invoice(), job->invoice()->storedInvoicePDF(), job->sections().at(0)};
    }
    m_db->cancelWrite();
    for (const auto& object : made)
        EXPECT_TRUE(object.expired());
}

} // namespace
} // namespace tessary::test
