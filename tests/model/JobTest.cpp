/*
 * Exercises a job as a node in a tree of clients, folders and jobs: titles, parent links, list
 * positions, trash, editing rules and the first section. The tests build or change their tree
 * inside write and read the result afterwards. Two directions matter throughout: parent links lead
 * up from a job to its enclosing folders, while sub-job lists lead down from a folder to its
 * content. The last two tests bend these links into circles, so that each kind of walk has to end
 * by itself.
 */
#include "JobTreeTest.h"
#include "model/Payment.h"

namespace tessary::test {
namespace {

// Adds nothing to the fixture but a suite name of its own; the tests on circular links further
// down run directly under JobTreeTest.
class JobTest : public JobTreeTest {};

// The accented letters make sure that lowering goes beyond ASCII. A folder has no invoice, so
// setting its title must work without one to rename.
TEST_F(JobTest, SetTitleWritesTheLowerCaseAndTheInvoiceName)
{
    std::shared_ptr<Job> job, folder;
    write([&] {
        job = newJob(*m_client);
        folder = newFolder(*m_client);
        job->setTitle(QStringLiteral("Café Ünïon"));
        folder->setTitle(QStringLiteral("ÀB"));
    });
    EXPECT_EQ(job->title(), QStringLiteral("Café Ünïon"));
    EXPECT_EQ(job->lowercaseTitle(), QStringLiteral("café ünïon"));
    EXPECT_EQ(job->invoice()->name(), QStringLiteral("Café Ünïon"));
    EXPECT_EQ(job->invoice()->lowercaseName(), QStringLiteral("café ünïon"));
    EXPECT_EQ(folder->lowercaseTitle(), QStringLiteral("àb"));
    EXPECT_FALSE(folder->invoice());
}

// Enclosing folders come outermost first, here a and then b. Both isInside and containsJob are
// strict: a job is neither inside itself nor does it contain itself.
TEST_F(JobTest, FoldersEncloseTheirJobsAtAnyDepth)
{
    std::shared_ptr<Job> a, b, job, other;
    write([&] {
        a = newFolder(*m_client);
        b = newFolder(*a);
        job = newJob(*b);
        other = newJob(*m_client);
    });
    const auto folders = job->enclosingFolders();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0], a);
    EXPECT_EQ(folders[1], b);
    EXPECT_TRUE(a->enclosingFolders().empty());

    EXPECT_TRUE(job->isInside(*a));
    EXPECT_TRUE(job->isInside(*b));
    EXPECT_TRUE(b->isInside(*a));
    EXPECT_FALSE(a->isInside(*b));
    EXPECT_FALSE(job->isInside(*job));
    EXPECT_FALSE(other->isInside(*a));
    EXPECT_TRUE(a->containsJob(*job));
    EXPECT_TRUE(b->containsJob(*job));
    EXPECT_FALSE(job->containsJob(*job));
    EXPECT_FALSE(b->containsJob(*a));

    // ids decide, but only folders contain anything
    Job plainWithFoldersId;
    // This job is never added to the database and shares only its id with folder a, so an id match
    // without the folder flag has to answer false from both sides.
    plainWithFoldersId.setString(BaseObject::F::id, a->id());
    EXPECT_FALSE(job->isInside(plainWithFoldersId));
    EXPECT_FALSE(plainWithFoldersId.containsJob(*job));

    // The nearest owner wins: a job in a folder names that folder, and only a top-level one names
    // the client.
    EXPECT_EQ(job->parentObject(), b);
    EXPECT_EQ(a->parentObject(), m_client);
    EXPECT_EQ(b->subFolder(QString()), nullptr);
    // No title was set on b, so it is found under the one that newFolder gives.
    EXPECT_EQ(a->subFolder(QStringLiteral("New Folder")), b);
}

// The plain job has the same title and stands before the folder in the list, so a search by title
// alone would return the wrong object.
TEST_F(JobTest, SubFolderMatchesTitlesExactlyAndSkipsPlainJobs)
{
    std::shared_ptr<Job> parent, plain, folder;
    write([&] {
        parent = newFolder(*m_client);
        plain = newJob(*parent);
        plain->setTitle(QStringLiteral("Work"));
        folder = newFolder(*parent);
        folder->setTitle(QStringLiteral("Work"));
    });
    EXPECT_EQ(parent->subFolder(QStringLiteral("Work")), folder);
    EXPECT_EQ(parent->subFolder(QStringLiteral("work")), nullptr);
}

TEST_F(JobTest, IndexInParentFollowsTheListThatShowsTheJob)
{
    std::shared_ptr<Job> first, folder, inFolder, orphan;
    write([&] {
        first = newJob(*m_client);
        folder = newFolder(*m_client);
        // Takes index 0 in the folder, so that inFolder has to report 1 from the folder's own
        // list.
        newJob(*folder);
        inFolder = newJob(*folder);
        orphan = std::make_shared<Job>();
        m_db->add(orphan);
    });
    EXPECT_EQ(first->indexInParent(), 0);
    EXPECT_EQ(folder->indexInParent(), 1);
    EXPECT_EQ(inFolder->indexInParent(), 1);
    EXPECT_EQ(orphan->indexInParent(), std::nullopt);
    EXPECT_EQ(orphan->owningList(), std::nullopt);
    // Once out of its list the job has no index, just like the orphan that was never put in one.
    write([&] { first->removeFromParent(); });
    EXPECT_EQ(first->indexInParent(), std::nullopt);
}

// Being trashed is a mark on the job itself, while being in the trash also looks at the folders
// around it. Lookup by id goes by the job's own mark, so the job inside the trashed folder can
// still be found.
TEST_F(JobTest, LookupHidesTrashedAndDeletedJobsButNotJobsInATrashedFolder)
{
    std::shared_ptr<Job> folder, inside, plain;
    write([&] {
        folder = newFolder(*m_client);
        inside = newJob(*folder);
        plain = newJob(*m_client);
    });
    EXPECT_EQ(Job::objectWithID(plain->id()), plain);
    EXPECT_FALSE(Job::objectWithID(QString()));
    EXPECT_FALSE(Job::objectWithID(m_client->id())); // another class

    write([&] { folder->moveToTrash(); });
    EXPECT_FALSE(Job::objectWithID(folder->id()));
    EXPECT_EQ(Job::objectWithID(inside->id()), inside);
    EXPECT_TRUE(folder->isInTrash());
    EXPECT_TRUE(inside->isInTrash());
    EXPECT_FALSE(inside->isTrashed());
    EXPECT_FALSE(plain->isInTrash());

    // The id is kept in a local, so that the lookup after the deletion need not read it from the
    // deleted job.
    const QString id = plain->id();
    write([&] { plain->deleteFromDatabase(*m_db); });
    EXPECT_FALSE(Job::objectWithID(id));
}

// Archiving counts whether the job stands in the archived list itself or in a folder that does.
// Afterwards each obstacle is set and cleared in turn, to show that one alone blocks editing.
TEST_F(JobTest, EditabilityFollowsArchiveLockAndFinalizedInvoice)
{
    std::shared_ptr<Job> job, folder, inArchivedFolder;
    write([&] {
        job = newJob(*m_client, true);
        folder = newFolder(*m_client, true);
        inArchivedFolder = newJob(*folder);
    });
    EXPECT_FALSE(job->isEditable());
    EXPECT_FALSE(inArchivedFolder->isEditable());
    EXPECT_TRUE(job->isArchived());
    EXPECT_TRUE(inArchivedFolder->isArchived());

    write([&] { moveInto(*job, m_client->jobs(), nullptr); });
    EXPECT_TRUE(job->isEditable());
    EXPECT_FALSE(job->isArchived());

    write([&] { job->invoice()->setFinalized(true); });
    EXPECT_FALSE(job->isEditable());
    // The invoice is reopened in the same write that sets the lock, so only the lock can explain
    // the answer that follows.
    write([&] {
        job->invoice()->setFinalized(false);
        job->setLocked(true);
    });
    EXPECT_FALSE(job->isEditable());
    write([&] { job->setLocked(false); });
    EXPECT_TRUE(job->isEditable());
}

// Modifiable is stricter than editable: a payment, or the role of default invoice folder, leaves a
// job editable but no longer modifiable.
TEST_F(JobTest, ModifiabilityLooksAtPaymentsInvoiceFolderAndEverythingInside)
{
    std::shared_ptr<Job> paid, folder, locked, invoiceFolder;
    write([&] {
        paid = newJob(*m_client);
        auto payment = std::make_shared<Payment>();
        m_db->add(payment);
        paid->invoice()->payments().append(payment);
        folder = newFolder(*m_client);
        // An empty folder precedes the locked job, so the check has to go on past a harmless
        // child.
        newFolder(*folder);
        locked = newJob(*folder);
        locked->setLocked(true);
        invoiceFolder = newFolder(*m_client);
        m_client->setDefaultInvoiceFolder(invoiceFolder);
    });
    EXPECT_TRUE(paid->isEditable());
    EXPECT_FALSE(paid->isModifiable());
    EXPECT_FALSE(locked->isModifiable());
    EXPECT_FALSE(folder->isModifiable());
    EXPECT_FALSE(invoiceFolder->isModifiable());
    EXPECT_TRUE(invoiceFolder->isEditable());

    // The job stays locked; the folder becomes modifiable because it no longer holds it.
    write([&] { moveInto(*locked, m_client->jobs(), nullptr); });
    EXPECT_TRUE(folder->isModifiable());

    write([&] { paid->invoice()->setFinalized(true); });
    EXPECT_FALSE(paid->isModifiable());
}

// Both calls run in one write, so the second must already find the section that the first has just
// made.
TEST_F(JobTest, FirstSectionIsMadeOnceWhenMissing)
{
    std::shared_ptr<Job> folder;
    std::shared_ptr<JobItemSection> first, second;
    write([&] {
        folder = newFolder(*m_client);
        first = folder->firstSection(*m_db);
        second = folder->firstSection(*m_db);
    });
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(folder->sections().count(), 1);
    EXPECT_EQ(first->title(), QStringLiteral("New Section"));
    EXPECT_EQ(first->job(), folder);
}

} // namespace
} // namespace tessary::test

namespace tessary::test {

// From the job the walk meets inner, then outer, then inner again, where it has to stop: two
// folders, none listed twice. The trash check climbs the same links and must end too.
TEST_F(JobTreeTest, FoldersLinkedInACircleEndTheWalkUp)
{
    std::shared_ptr<Job> outer, inner, job;
    write([&] {
        outer = newFolder(*m_client);
        inner = newFolder(*outer);
        job = newJob(*inner);
        // damaged data: each folder names the other as its parent
        outer->setParentJobFolder(inner);
        inner->setParentJobFolder(outer);
        job->setParentJobFolder(inner);
    });
    EXPECT_EQ(job->enclosingFolders().size(), 2u);
    EXPECT_TRUE(job->isInside(*outer));
    EXPECT_FALSE(job->isInTrash());
}

// Outer is now listed both by the client and by its own sub-folder, so a plain descent would go
// outer, inner, outer without end. Checking, adopting settings, copying and deleting each have to
// get through this.
TEST_F(JobTreeTest, FoldersListedInsideThemselvesEndTheWalksDown)
{
    std::shared_ptr<Client> other;
    std::shared_ptr<Job> outer, inner, job, copy;
    write([&] {
        other = addClient();
        outer = newFolder(*m_client);
        inner = newFolder(*outer);
        job = newJob(*inner);
        job->setLocked(true);
        // damaged data: the inner folder lists the outer one too
        inner->subJobs().append(outer);
    });
    EXPECT_FALSE(outer->isModifiable());
    // With the lock gone the answer turns to true, so the circle does not itself count as an
    // obstacle.
    write([&] { job->setLocked(false); });
    EXPECT_TRUE(outer->isModifiable());

    write([&] { outer->adoptSettings(*m_client, *other); });
    for (const auto& each : {outer, inner, job})
        EXPECT_EQ(each->client(), other);

    write([&] { copy = outer->copy(*other, false, *m_db); });
    ASSERT_EQ(copy->subJobs().count(), 1);
    const auto copiedInner = copy->subJobs().at(0);
    // The source's inner folder lists two entries, the job and outer. The copy keeps just the job,
    // because outer is already being copied further up.
    ASSERT_EQ(copiedInner->subJobs().count(), 1);
    EXPECT_EQ(copiedInner->subJobs().at(0)->title(), QStringLiteral("New Job"));
    EXPECT_FALSE(copiedInner->subJobs().at(0)->isJobFolder());

    // Deletion reaches everything below outer, yet the copied tree consists of its own objects and
    // survives.
    write([&] { outer->deleteFromDatabase(*m_db); });
    EXPECT_TRUE(outer->isInvalidated());
    EXPECT_TRUE(inner->isInvalidated());
    EXPECT_TRUE(job->isInvalidated());
    EXPECT_FALSE(copiedInner->isInvalidated());
}

} // namespace tessary::test
