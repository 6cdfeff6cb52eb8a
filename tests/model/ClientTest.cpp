/*
 * Checks a client against a stored profile: due dates, numbering, the job lists shown in the
 * sidebar, folders, trashing, duplication and final deletion. Tests create and change records
 * inside write blocks and mostly read them afterwards through the same shared pointers. The clock
 * decides what due and trash dates are based on, and the list group kept for the profile decides
 * which jobs an active client shows, so tests set these before reading such results. Folders are
 * jobs too, which is why one list can hold both and titles alone do not tell them apart.
 */
#include "ClientModelTest.h"
#include "model/InterfaceState.h"
#include "model/Invoice.h"
#include "model/InvoiceTemplate.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/Payment.h"
#include "model/StoredImage.h"
#include <QFile>
#include <limits>

namespace tessary {
namespace {

using Type = DateFormatObjectType;
using Option = DateFormatOptionType;
using Tokens = std::vector<InvoiceNumberToken>;

class ClientTest : public test::ClientModelTest {
protected:
    // Inside the caller's write.
    std::shared_ptr<Job> addJob(Client& client, bool archived, const QString& title)
    {
        // The index is the length of the list that archived selects, so the job goes to its end.
        auto job = Job::create(client, archived, *m_db, (archived ? client.archivedJobs() : client.jobs()).count());
        job->setTitle(title);
        return job;
    }
    std::shared_ptr<Job> addFolder(Client& client, bool archived, const QString& title)
    {
        auto folder = Job::createFolder(client, archived, *m_db, (archived ? client.archivedJobs() : client.jobs()).count());
        folder->setTitle(title);
        return folder;
    }
    void showArchive(bool archive)
    {
        InterfaceState::setClientListGroup(*m_profile, archive ? kSelectedJobGroup::archived : kSelectedJobGroup::active);
    }
    // Keeps the list's order, so comparing the result checks order as well as content.
    std::vector<QString> titles(const db::List<Job>& list)
    {
        std::vector<QString> result;
        for (const auto& job : list)
            result.push_back(job->title());
        return result;
    }
};

TEST_F(ClientTest, DueDatesCountInCalendarUnits)
{
    // Units are raw codes: 0 adds days, 1 weeks and 2 months. A month from 31 January is limited
    // to 28 February, a negative count goes back, and 0 gives the start itself.
    const struct {
        int64_t value;
        int64_t unit;
        Date start;
        Date expected;
    } cases[] = {
        {2, 1, berlin(2025, 3, 1, 9, 30), berlin(2025, 3, 15, 9, 30)},
        {3, 0, berlin(2025, 3, 1, 9, 30), berlin(2025, 3, 4, 9, 30)},
        {1, 7, berlin(2025, 3, 1), berlin(2025, 4, 1)}, // unknown units count in months
        {1, 1, berlin(2025, 3, 27), berlin(2025, 4, 3)}, // the same wall time across the clock change
        {1, 2, berlin(2025, 1, 31), berlin(2025, 2, 28)},
        {-1, 0, berlin(2025, 3, 1), berlin(2025, 2, 28)},
        {0, 2, berlin(2025, 3, 1), berlin(2025, 3, 1)},
    };
    std::shared_ptr<Client> client;
    write([&] { client = newClient(); });
    for (const auto& c : cases) {
        // Due dates count from the current clock, so it is moved to each start first.
        Clock::setNow(c.start);
        write([&] {
            client->setInvoiceDueDateValue(c.value);
            client->setInt(Client::F::invoiceDueDateUnit_data, c.unit);
        });
        EXPECT_EQ(client->dueDate(), c.expected) << c.value << " " << c.unit;
    }
}

TEST_F(ClientTest, HugeDueDateCountsSaturateInTheirDirection)
{
    // This value is a multiple of 7, so largest / 7 + 1 weeks come to largest + 7 days, just past
    // what fits in 64 bits.
    constexpr int64_t largest = std::numeric_limits<int64_t>::max();
    constexpr int64_t smallest = std::numeric_limits<int64_t>::min();
    // A million days are about 2700 years, so even the smallest unit has to pass this bound.
    constexpr double thousandYears = 1000 * 365.0 * 86400;
    const Date now = berlin(2025, 3, 1);
    Clock::setNow(now);
    std::shared_ptr<Client> client;
    write([&] { client = newClient(); });
    // Stores both values and returns the date at once; the next call overwrites them, so results
    // are kept in variables.
    const auto dueDate = [&](int64_t value, int64_t unit) {
        write([&] {
            client->setInvoiceDueDateValue(value);
            client->setInt(Client::F::invoiceDueDateUnit_data, unit);
        });
        return client->dueDate();
    };
    for (int64_t unit : {0, 1, 2}) {
        const Date far = dueDate(1'000'000, unit);
        const Date farthest = dueDate(largest, unit);
        EXPECT_GT(far.secondsSince(now), thousandYears) << unit;
        // Equal is allowed because both counts may end at the same limit.
        EXPECT_GE(farthest, far) << unit;
        EXPECT_LT(dueDate(smallest, unit).secondsSince(now), -thousandYears) << unit;
    }
    // seven times the count overflows 64 bits
    EXPECT_GE(dueDate(largest / 7 + 1, 1), dueDate(1'000'000, 1));
}

TEST_F(ClientTest, NoFormatIssuesZeroAndMovesNoCounter)
{
    QString number;
    write([&] {
        auto client = newClient();
        // New clients come with a format, so it is removed to reach the case without one.
        m_db->remove(client->invoiceNumberFormat());
        number = client->issueNextInvoiceNumber();
        EXPECT_EQ(client->nextInvoiceNumber(), "0001");
    });
    EXPECT_EQ(number, "0");
    EXPECT_EQ(m_profile->nextInvoiceNumber(), "0001");
    // SetUp removed this key, so a value here would mean that the test's own calls had written it.
    EXPECT_FALSE(globalCounter());
}

TEST_F(ClientTest, ArchivedClientShowsItsActiveThenArchivedJobs)
{
    std::shared_ptr<Client> client;
    write([&] {
        client = newClient();
        // Two active and three archived jobs: the sizes differ so that a list can be told by its
        // count below.
        for (const char* title : {"a1", "a2"})
            addJob(*client, false, QString::fromLatin1(title));
        for (const char* title : {"r1", "r2", "r3"})
            addJob(*client, true, QString::fromLatin1(title));
        // Creation puts the client among the active ones; moving it between the lists is what
        // archives it.
        m_profile->clients().removeAt(m_profile->clients().indexOf(client));
        m_profile->archivedClients().append(client);
    });
    showArchive(true);
    EXPECT_TRUE(client->isArchived());
    ASSERT_EQ(client->sidebarJobLists().size(), 2u);
    EXPECT_FALSE(client->sidebarJobLists()[0].second);
    EXPECT_TRUE(client->sidebarJobLists()[1].second);
    EXPECT_EQ(client->sidebarJobCount(), 5);
    // Rows run through both lists: 0 and 1 are active, so row 2 is the first archived job and row
    // 5 is past the end.
    EXPECT_EQ(client->sidebarJob(2)->title(), "r1");
    EXPECT_EQ(client->sidebarJob(4)->title(), "r3");
    EXPECT_FALSE(client->sidebarJob(5));
    EXPECT_EQ(client->sidebarIndex(*client->archivedJobs().at(1)), 3);

    const auto position = [&](int row) {
        const auto [list, index] = client->sidebarPosition(row);
        return std::pair<std::string, int>{list.count() == 3 ? "archived" : "active", index};
    };
    // Row 2 is both the end of the active list and the start of the archived one. As a position it
    // means the end of the active list, although sidebarJob(2) gives the first archived job.
    EXPECT_EQ(position(2), (std::pair<std::string, int>{"active", 2}));
    EXPECT_EQ(position(4), (std::pair<std::string, int>{"archived", 2}));
    // Rows past the end are limited to the place after the last archived job.
    EXPECT_EQ(position(9), (std::pair<std::string, int>{"archived", 3}));
    // For an archived client this stays the active list, although the archived group was chosen
    // above.
    EXPECT_EQ(client->currentJobList().count(), 2);
}

TEST_F(ClientTest, ActiveClientsShowOneListByGroup)
{
    std::shared_ptr<Client> client;
    write([&] {
        client = newClient();
        addJob(*client, false, QStringLiteral("active"));
        addJob(*client, true, QStringLiteral("archived"));
    });
    EXPECT_FALSE(client->isArchived());
    EXPECT_EQ(client->sidebarJobCount(), 1);
    EXPECT_EQ(client->sidebarJob(0)->title(), "active");
    showArchive(true);
    // An active client shows one list, chosen by the group, so the active job now has no sidebar
    // index.
    ASSERT_EQ(client->sidebarLists().size(), 1u);
    EXPECT_EQ(client->sidebarJob(0)->title(), "archived");
    EXPECT_EQ(client->currentJobList().at(0)->title(), "archived");
    EXPECT_FALSE(client->sidebarIndex(*client->jobs().at(0)));

    // without a live profile only the active list is shown
    write([&] { m_db->remove(m_profile); });
    // The archived group was chosen above, but it is kept for the profile, so it no longer counts
    // without one.
    EXPECT_FALSE(client->owningList());
    EXPECT_EQ(titles(client->sidebarLists().at(0)), std::vector<QString>{"active"});
    EXPECT_EQ(titles(client->currentJobList()), std::vector<QString>{"active"});
}

TEST_F(ClientTest, FindsJobsInFoldersAndFoldersAtTheTopByExactTitle)
{
    std::shared_ptr<Client> client;
    std::shared_ptr<Job> deep;
    write([&] {
        client = newClient();
        auto outer = addFolder(*client, false, QStringLiteral("Outer"));
        // Folders nest through the overload that takes a parent, so deep ends up with three
        // folders above it.
        auto middle = Job::createFolder(*outer, *m_db, 0);
        middle->setTitle(QStringLiteral("Inner"));
        auto inner = Job::createFolder(*middle, *m_db, 0);
        deep = Job::create(*inner, *m_db, 0);
        addJob(*client, false, QStringLiteral("Outer")); // a plain job with a folder's title
    });
    EXPECT_TRUE(client->containsJob(*deep, false));
    EXPECT_FALSE(client->containsJob(*deep, true));
    EXPECT_TRUE(client->containsJob(*client->jobs().at(1), false));
    // The plain job at index 1 has the same title and must not be taken.
    EXPECT_EQ(client->topLevelFolder(QStringLiteral("Outer"), false), client->jobs().at(0));
    EXPECT_FALSE(client->topLevelFolder(QStringLiteral("outer"), false));
    EXPECT_FALSE(client->topLevelFolder(QStringLiteral("Outer"), true));
    // Inner exists, but one level down, and the search does not descend.
    EXPECT_FALSE(client->topLevelFolder(QStringLiteral("Inner"), false));
}

TEST_F(ClientTest, CreationTakesTheProfilesSettingsAndFormatButNotItsDueDates)
{
    write([&] {
        m_profile->invoiceNumberFormat()->setFormatTokens(
            {InvoiceNumberFormatObject(Type::month, Option::short_, false), QStringLiteral("-"),
             InvoiceNumberFormatObject(Type::clientNumber, Option::short_, true)});
        m_profile->setHourlyRate(Decimal(85));
        m_profile->setShouldRoundHours(true);
        m_profile->setFormatRegionIdentifier(QStringLiteral("de_DE"));
        // Distinct from the defaults, so that the 1 month and 0001 expected below prove that these
        // three values are not taken over.
        m_profile->setInvoiceDueDateValue(14);
        m_profile->setInvoiceDueDateUnitCode(0);
        m_profile->setNextInvoiceNumber(QStringLiteral("0500"));
        // An earlier client gives the index 0 below something to be placed before.
        newClient();
    });
    std::shared_ptr<Client> client;
    write([&] { client = Client::create(m_profile, *m_db, 0, true); });

    EXPECT_EQ(m_profile->clients().at(0), client);
    EXPECT_EQ(client->profile(), m_profile);
    EXPECT_EQ(client->name(), "New Client");
    EXPECT_EQ(client->lowercaseName(), "new client");
    ASSERT_EQ(client->jobs().count(), 1);
    EXPECT_EQ(client->jobs().at(0)->title(), "New Job");
    EXPECT_TRUE(client->archivedJobs().isEmpty());
    // the first job is made after the client has the profile's settings, so it takes them too
    const auto firstJob = client->jobs().at(0);
    EXPECT_EQ(firstJob->hourlyRate(), Decimal(85));
    EXPECT_TRUE(firstJob->shouldRoundHours());
    // A new job already has a section with an item, and the rate reaches down to it.
    EXPECT_EQ(firstJob->sections().at(0)->jobItems().at(0)->hourlyRate(), Decimal(85));

    const auto format = client->invoiceNumberFormat();
    ASSERT_TRUE(format);
    // Equal tokens in a separate object, so the client's format can be changed without touching
    // the profile's.
    EXPECT_NE(format, m_profile->invoiceNumberFormat());
    EXPECT_EQ(format->client(), client);
    EXPECT_EQ(format->formatTokens(), m_profile->invoiceNumberFormat()->formatTokens());

    EXPECT_EQ(client->hourlyRate(), Decimal(85));
    EXPECT_EQ(client->formatRegionIdentifier(), "de_DE");
    EXPECT_EQ(client->nextInvoiceNumber(), "0001");
    EXPECT_EQ(client->invoiceDueDateValue(), 1);
    EXPECT_EQ(client->invoiceDueDateUnit(), InvoiceDueDateUnit::months);
    EXPECT_FALSE(client->defaultInvoiceTemplate());
    EXPECT_TRUE(client->address().isEmpty());
    ASSERT_TRUE(client->clientImage());
    EXPECT_TRUE(client->clientImage()->isManaged());
    EXPECT_EQ(InterfaceState::expandedIDs(*m_profile).count(client->id()), 1);
    EXPECT_EQ(Client::objectWithID(client->id()), client);
}

TEST_F(ClientTest, CreationInAProfileWithAnUnreadableListGivesAnEmptyList)
{
    std::shared_ptr<Client> client;
    write([&] {
        // Bytes that do not read as a token list, in place of the profile's format.
        m_profile->invoiceNumberFormat()->setFormatTokensData("\x01\x02");
        client = newClient();
    });
    EXPECT_TRUE(client->invoiceNumberFormat()->formatTokens().empty());
    // No tokens does not mean no bytes: the client's format still holds stored data.
    EXPECT_FALSE(client->invoiceNumberFormat()->formatTokensData().isEmpty());
}

TEST_F(ClientTest, FolderPathsAreMadeOnceAtTheTop)
{
    std::shared_ptr<Client> client;
    std::shared_ptr<Job> first;
    std::shared_ptr<Job> second;
    write([&] {
        client = newClient();
        // Already at index 0, so finding A there afterwards shows that a new top folder goes in
        // front.
        addJob(*client, true, QStringLiteral("existing"));
        first = client->folder({QStringLiteral("A"), QStringLiteral("B")}, true, *m_db);
    });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title(), "B");
    const auto a = client->archivedJobs().at(0);
    EXPECT_EQ(a->title(), "A");
    EXPECT_TRUE(a->isJobFolder());
    EXPECT_EQ(a->subJobs().at(0), first);
    EXPECT_TRUE(client->jobs().isEmpty());

    // Both parts exist now, so the same path only finds them and the counts stay as they were.
    write([&] { second = client->folder({QStringLiteral("A"), QStringLiteral("B")}, true, *m_db); });
    EXPECT_EQ(second, first);
    EXPECT_EQ(client->archivedJobs().count(), 2);
    EXPECT_EQ(a->subJobs().count(), 1);

    std::shared_ptr<Job> single;
    write([&] { single = client->folder({QStringLiteral("A")}, true, *m_db); });
    EXPECT_EQ(single, a);
}

TEST_F(ClientTest, TrashedClientsComeBackAtTheirIndexOrTheEnd)
{
    std::vector<std::shared_ptr<Client>> clients;
    write([&] {
        for (int i = 0; i < 5; ++i) {
            auto client = newClient();
            // The index under test belongs to the archived list, so the clients are moved there.
            m_profile->clients().removeAt(m_profile->clients().indexOf(client));
            m_profile->archivedClients().append(client);
            clients.push_back(client);
        }
    });
    const auto third = clients[2];
    Clock::setNow(Date(2'000'000'000));
    write([&] { third->moveToTrash(); });
    EXPECT_EQ(third->trashedIndex(), 2);
    EXPECT_TRUE(third->trashedFromArchive());
    EXPECT_EQ(third->trashedDate(), OptionalDate(Date(2'000'000'000)));
    EXPECT_FALSE(Client::objectWithID(third->id()));
    EXPECT_EQ(third->profile(), m_profile);
    EXPECT_EQ(m_profile->archivedClients().count(), 4);

    bool restored = false;
    // Trashed from index 2, the client left four behind. With the first and last removed two
    // remain, so 2 is exactly the end.
    write([&] {
        m_db->remove(clients[0]);
        m_db->remove(clients[4]);
        restored = third->restoreFromTrash();
    });
    EXPECT_TRUE(restored);
    EXPECT_EQ(m_profile->archivedClients().indexOf(third), 2);
    EXPECT_FALSE(third->isTrashed());
    EXPECT_EQ(Client::objectWithID(third->id()), third);

    // Again trashed from index 2, but now nothing else is left, so it returns at 0, and the stored
    // index is updated to the place used.
    write([&] {
        third->moveToTrash();
        m_db->remove(clients[1]);
        m_db->remove(clients[3]);
        restored = third->restoreFromTrash();
    });
    EXPECT_TRUE(restored);
    EXPECT_EQ(m_profile->archivedClients().indexOf(third), 0);
    EXPECT_EQ(third->trashedIndex(), 0);
}

TEST_F(ClientTest, WithoutAProfileTrashingOnlyDatesAndRestoringFails)
{
    std::shared_ptr<Client> client;
    write([&] {
        client = newClient();
        // Without the profile there is no list to leave, so no index is recorded.
        m_db->remove(m_profile);
        client->moveToTrash();
    });
    EXPECT_TRUE(client->isTrashed());
    EXPECT_EQ(client->trashedIndex(), 0);
    // Starts as true so that false can only come from the call.
    bool restored = true;
    write([&] { restored = client->restoreFromTrash(); });
    EXPECT_FALSE(restored);
    EXPECT_TRUE(client->isTrashed());
}

TEST_F(ClientTest, DuplicateCopiesJobsSettingsAndFormatButStartsTheCounterAgain)
{
    size_t formatsBefore = 0;
    size_t imagesBefore = 0;
    std::shared_ptr<Client> source;
    std::shared_ptr<Client> copy;
    write([&] {
        source = newClient();
        addJob(*source, false, QStringLiteral("first"));
        // Sits at index 1 of the active jobs; the copy has to point at its own folder in that
        // place, not at this one.
        source->setDefaultInvoiceFolder(addFolder(*source, false, QStringLiteral("Invoices")));
        addJob(*source, true, QStringLiteral("old"));
        source->setName(QStringLiteral("Acme"));
        source->setAddress(QStringLiteral("1 Road\nTown"));
        source->setHourlyRate(Decimal(120));
        source->setInvoiceDueDateValue(10);
        source->setInvoiceDueDateUnit(InvoiceDueDateUnit::days);
        source->setNextInvoiceNumber(QStringLiteral("0077"));
        source->invoiceNumberFormat()->setFormatTokens(
            {QStringLiteral("A-"), InvoiceNumberFormatObject(Type::clientNumber, Option::short_, true)});
        source->invoiceNumberFormat()->setAdditionalData("spare");
        auto chosen = std::make_shared<InvoiceTemplate>();
        m_db->add(chosen);
        source->setDefaultInvoiceTemplate(chosen);
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        source->clientImage()->setImage(picture, false);
        // Already has a format, an image and soon a job of its own, which duplicate has to
        // replace.
        copy = newClient();
        addJob(*copy, false, QStringLiteral("replaced"));
        // Counted after the copy exists: replacing one record by another leaves the totals equal,
        // while a forgotten old one would raise them.
        formatsBefore = m_db->allObjects(InvoiceNumberFormatter::schema()).size();
        imagesBefore = m_db->allObjects(StoredImage::schema()).size();
        source->duplicate(*copy, *m_db);
    });
    EXPECT_EQ(copy->name(), "Acme");
    EXPECT_EQ(copy->lowercaseName(), "acme");
    EXPECT_EQ(copy->address(), "1 Road\nTown");
    EXPECT_EQ(copy->hourlyRate(), Decimal(120));
    EXPECT_EQ(copy->invoiceDueDateValue(), 10);
    EXPECT_EQ(copy->invoiceDueDateUnit(), InvoiceDueDateUnit::days);
    EXPECT_EQ(copy->nextInvoiceNumber(), "0001");
    EXPECT_EQ(titles(copy->jobs()), (std::vector<QString>{"first", "Invoices"}));
    EXPECT_EQ(titles(copy->archivedJobs()), std::vector<QString>{"old"});
    EXPECT_EQ(copy->defaultInvoiceFolder(), copy->jobs().at(1));
    EXPECT_EQ(source->defaultInvoiceFolder(), source->jobs().at(1));
    EXPECT_NE(copy->invoiceNumberFormat(), source->invoiceNumberFormat());
    EXPECT_EQ(copy->invoiceNumberFormat()->client(), copy);
    EXPECT_EQ(copy->invoiceNumberFormat()->formatTokens(), source->invoiceNumberFormat()->formatTokens());
    EXPECT_EQ(copy->invoiceNumberFormat()->additionalData(), "spare");
    EXPECT_TRUE(source->defaultInvoiceTemplate());
    EXPECT_FALSE(copy->defaultInvoiceTemplate());
    ASSERT_TRUE(copy->clientImage());
    EXPECT_NE(copy->clientImage(), source->clientImage());
    // a picture of its own: the same pixels in a file of its own
    const QString sourceFile = source->clientImage()->fileURL();
    const QString copyFile = copy->clientImage()->fileURL();
    EXPECT_NE(copyFile, sourceFile);
    ASSERT_TRUE(QFile::exists(copyFile));
    // Reads the pixel back from the copied file, not from memory.
    EXPECT_EQ(QImage(copyFile).pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(copy->profile(), m_profile);
    // The jobs were copied, not moved.
    EXPECT_EQ(source->jobs().count(), 2);
    // the records made with the copy were replaced, not left behind unowned
    EXPECT_EQ(m_db->allObjects(InvoiceNumberFormatter::schema()).size(), formatsBefore);
    EXPECT_EQ(m_db->allObjects(StoredImage::schema()).size(), imagesBefore);
}

TEST_F(ClientTest, FinalDeletionTakesWhatTheClientOwnsAndLeavesPayments)
{
    std::shared_ptr<Client> client;
    std::shared_ptr<Client> other;
    std::shared_ptr<Payment> payment;
    std::shared_ptr<JobItem> preset;
    QString imageFile;
    write([&] {
        client = newClient(true);
        addFolder(*client, true, QStringLiteral("archived folder"));
        // The client now owns three jobs: its first job, the archived folder and the job inside
        // it.
        Job::create(*client->archivedJobs().at(0), *m_db, 0);
        other = newClient(true);
        payment = std::make_shared<Payment>();
        // The payment and the preset are linked from the client's lists but have to outlive it.
        client->payments().append(payment);
        preset = std::make_shared<JobItem>();
        client->jobItemPresets().append(preset);
    });
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    write([&] { client->clientImage()->setImage(picture, false); });
    imageFile = client->clientImage()->fileURL();
    ASSERT_TRUE(QFile::exists(imageFile));
    // Fetched before the deletion, so that their state can still be checked once the client is
    // gone.
    const auto format = client->invoiceNumberFormat();
    const auto image = client->clientImage();
    // Totals cover the other client too, so only the difference counts.
    const int jobsBefore = countOf<Job>();
    const int invoicesBefore = countOf<Invoice>();

    write([&] { client->deleteFromDatabase(*m_db); });
    EXPECT_TRUE(client->isInvalidated());
    EXPECT_TRUE(format->isInvalidated());
    EXPECT_TRUE(image->isInvalidated());
    EXPECT_FALSE(QFile::exists(imageFile));
    EXPECT_EQ(countOf<Job>(), jobsBefore - 3);
    // Two, not three: the folder has no invoice, while each of the two plain jobs came with one.
    EXPECT_EQ(countOf<Invoice>(), invoicesBefore - 2);
    EXPECT_FALSE(payment->isInvalidated());
    EXPECT_FALSE(preset->isInvalidated());
    EXPECT_EQ(m_profile->clients().count(), 1);
    EXPECT_EQ(other->jobs().count(), 1);
}

} // namespace
} // namespace tessary
