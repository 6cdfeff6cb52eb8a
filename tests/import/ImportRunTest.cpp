/*
 * Imports stores made on the spot and checks what the account holds afterwards. The tests write
 * records with PreviousStoreBuilder, whose scope ends before the run, then call runImport() and
 * compare the alerts, profiles, clients, jobs and invoices with what the records should become.
 * Several records lack values or carry odd ones, to fix what the conversion falls back to.
 * Imported clients without a known owner go behind those the current profile already has, so such
 * tests note the count before the run and use it as the index of the first new client.
 */
#include "app/AppDelegate.h"
#include "app/AppKeys.h"
#include "app/GeneralSettingsPane.h"
#include "app/IdleTimeCheck.h"
#include "app/ImportCommands.h"
#include "app/PersistedClasses.h"
#include "controls/Alert.h"
#include "import/DataImport.h"
#include "import/KeyedArchiveBuilder.h"
#include "import/PreviousPreferences.h"
#include "import/ImportRunFixture.h"
#include "import/PreviousStoreBuilder.h"
#include "import/ProfileClientConversion.h"
#include "import/StreamArchiveWriter.h"
#include "import/Tessary3Importer.h"
#include "invoicerender/InvoicePDF.h"
#include "invoicerender/InvoiceViewController.h"
#include "invoicing/InvoiceDetailViewController.h"
#include "model/Account.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/InvoiceNumberFormatter.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobItemSection.h"
#include "model/JobTimingItem.h"
#include "model/Preferences.h"
#include "model/Profile.h"
#include "model/StoredImage.h"
#include "model/StoredPDF.h"
#include "platform/IdleTimeSource.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"
#include "platform/db/Database.h"
#include "support/TestEnvironment.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace tessary;
using namespace tessary::import;
using namespace tessary::import::testing;

namespace {

constexpr double may1 = 1'714'550'400.0; // 2024-05-01 08:00 UTC

// Counts the paint events of the widget it is installed on; returning false lets them go on to the
// widget, which still paints itself.
class PaintCounter : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
};

class ImportRunTest : public ImportRunFixture {
protected:
    // The run as the menu command makes it, then the turn that shows the success alert.
    void runImport()
    {
        // The first function stands for the window that a folder chooser would open over: it gives
        // none and counts how often it was asked.
        ImportCommands commands([this]() -> QWidget* { ++m_windowRequests; return nullptr; }, [] { return nullptr; });
        commands.setHomeFolder([this] { return m_commandHome; });
        // The sheet has no parent and deletes itself when it is closed, so nothing here frees it.
        auto* sheet = new QWidget;
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        m_importer.importData(m_folder, nullptr, sheet, commands);
        // Without this turn of the queue the success alert would not yet be in m_alerts.
        MainQueue::drain();
    }

    Account& account() { return *m_delegate->account(); }
    // A copy of the list, so that one taken before the run stays as it was. Two copies are equal
    // when they hold the same objects in the same order.
    std::vector<std::shared_ptr<Profile>> profiles()
    {
        std::vector<std::shared_ptr<Profile>> result;
        for (const auto& profile : account().profiles())
            result.push_back(profile);
        return result;
    }
    // Turns a list into its titles, so that one comparison checks the number, the order and the
    // names.
    static QStringList titles(const db::List<Job>& jobs)
    {
        QStringList result;
        for (const auto& job : jobs)
            result << job->title();
        return result;
    }

    // The home in which the command looks for the previous version's folder, apart from m_home,
    // where the importer looks for the preferences.
    std::optional<QString> m_commandHome;
    int m_windowRequests = 0;
};

// A store with its tables and no records is still a valid one: the run ends in success and the
// account stays as it was.
TEST_F(ImportRunTest, AnEmptyStoreSucceedsWithNoughtsAndKeepsTheFirstProfileCurrent)
{
    { PreviousStoreBuilder builder(m_folder); }
    const auto before = profiles();
    // The token keeps the observer alive for the length of the run. The count ends at one, so the
    // whole import reaches observers as a single change.
    int changeSets = 0;
    auto token = db::Database::defaultDatabase().observe([&] { ++changeSets; });
    runImport();
    ASSERT_EQ(m_alerts.size(), 1u);
    EXPECT_EQ(m_alerts[0].message, "Import Succeeded");
    EXPECT_EQ(m_alerts[0].text, QString(AppKeys::importSucceededText)
                                    + QString::fromUtf8("•\u00a00 profile\n•\u00a00 client\n•\u00a00 job\n•\u00a00 invoice"));
    EXPECT_EQ(profiles(), before);
    EXPECT_EQ(m_delegate->profile(), before.front());
    EXPECT_EQ(changeSets, 1);
}

// The sheet shown just before the run is exposed by the window system a moment later; the run
// holds the main thread, so a sheet not painted before it starts stays blank throughout.
TEST_F(ImportRunTest, TheProgressSheetIsPaintedBeforeTheConversionIsWritten)
{
    { PreviousStoreBuilder builder(m_folder); }
    QWidget window;
    window.resize(400, 300);
    window.show();
    // The window has to be on the screen first; a child of a window that is not exposed would get
    // no paint events.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* sheet = new QWidget(&window, Qt::Sheet);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->resize(200, 100);
    PaintCounter paints;
    sheet->installEventFilter(&paints);
    // Takes the number of paints at the moment the database reports its change. It stays empty if
    // nothing is written, which the assertion after the run tells apart from a count of nought.
    std::optional<int> paintsWhenWritten;
    auto token = db::Database::defaultDatabase().observe([&] { paintsWhenWritten = paints.count; });
    // No event loop turns between this and the import, so a paint counted by the time of the write
    // was brought about by the run itself.
    sheet->show();
    ImportCommands commands([]() -> QWidget* { return nullptr; }, [] { return nullptr; });
    m_importer.importData(m_folder, &window, sheet, commands);
    MainQueue::drain();
    ASSERT_TRUE(paintsWhenWritten);
    EXPECT_GT(*paintsWhenWritten, 0);
    EXPECT_EQ(m_alerts.size(), 1u);
}

TEST_F(ImportRunTest, SummariesCountAndNameTheInvoiceFolder)
{
    // The counts stand for profiles, clients, jobs and invoices in that order. One takes the
    // singular, and for the invoices the words in brackets follow the number as well.
    EXPECT_EQ(importSummary({1, 3, 12, 1}),
              QString::fromUtf8("•\u00a01 profile\n•\u00a03 clients\n•\u00a012 jobs\n•\u00a01 invoice (converted to a "
                                "job, and put in a folder called \"Imported Invoices\")"));
    // Nought takes the singular too: "0 client".
    EXPECT_TRUE(importSummary({2, 0, 1, 2}).endsWith(QString::fromUtf8(
        "•\u00a02 profiles\n•\u00a00 client\n•\u00a01 job\n•\u00a02 invoices (converted to jobs, and put in a folder "
        "called \"Imported Invoices\")")));
}

// The preferences are a file apart from the store and are copied even though the store is missing
// and the import fails.
TEST_F(ImportRunTest, WithoutAReadableStoreTheFailureOffersTryAgainAfterCopyingThePreferences)
{
    const QString path = QDir(m_home).filePath(QString::fromLatin1(PreviousPreferences::relativePath));
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PropertyList(PropertyList::Dictionary{{"maxIdleTime", 25}}).toBinary());
    file.close();
    // A value other than the file's 25, so that finding 25 afterwards proves the copying.
    Preferences::setMaxIdleTimeMinutes(5);
    const auto before = profiles();
    runImport();
    // The default answer is "Cancel", so the failure is shown once and the run is not begun again.
    ASSERT_EQ(m_alerts.size(), 1u);
    EXPECT_EQ(m_alerts[0].message, "Import Failed");
    EXPECT_TRUE(m_alerts[0].text.startsWith("No valid data could be found."));
    EXPECT_TRUE(m_alerts[0].text.endsWith("The folder holds no file \"Tessary.tsys\"."));
    EXPECT_EQ(m_alerts[0].buttons, QStringList({"Try Again", "Cancel"}));
    EXPECT_EQ(Preferences::maxIdleTimeMinutes(), 25);
    EXPECT_EQ(profiles(), before);
}

// Values the previous version allowed but this one has no setting for are copied as they are;
// the readers fall back: the settings pane shows the spinning face and its least minutes, and the
// idle check warns from the first idle second.
TEST_F(ImportRunTest, ImportedSpinnerTypeSevenAndNoIdleMinutesReachTheFallingBackReaders)
{
    const QString path = QDir(m_home).filePath(QString::fromLatin1(PreviousPreferences::relativePath));
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(PropertyList(PropertyList::Dictionary{
                                {"timerButtonAnimationType", 7}, {"maxIdleTime", 0}, {"warnAboutIdleTime", true}})
                   .toBinary());
    file.close();
    { PreviousStoreBuilder builder(m_folder); }
    runImport();
    ASSERT_EQ(m_alerts.size(), 1u);
    EXPECT_EQ(m_alerts[0].message, "Import Succeeded");
    // The preferences hold the imported numbers unchanged; the falling back happens in whoever
    // reads them.
    EXPECT_EQ(Preferences::spinnerAnimationType(), 7);
    EXPECT_EQ(Preferences::maxIdleTimeMinutes(), 0);

    GeneralSettingsPane pane;
    // The pane reads the preferences here, so it has to be filled after the run.
    pane.fill();
    auto* animation = pane.findChild<QComboBox*>(QStringLiteral("spinnerAnimationTypePopup"));
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->currentData().toLongLong(), 0); // spin
    auto* minutes = pane.findChild<QLineEdit*>(QStringLiteral("idleTimeMinutesTextField"));
    ASSERT_NE(minutes, nullptr);
    EXPECT_EQ(minutes->text(), QString::number(GeneralSettingsPane::minIdleMinutes));

    FakeIdleTimeSource source;
    // A check with no timing item at all: its timer is expected to run all the same.
    IdleTimeCheck check(source, [] { return std::shared_ptr<JobTimingItem>(); });
    check.restartIdleTimer();
    EXPECT_TRUE(check.isTimerRunning());
    EXPECT_EQ(IdleTimeCheck::limitSeconds(Preferences::maxIdleTimeMinutes()), 0);
    // The preferences are kept outside the fixture's database, so ordinary values are put back for
    // the tests that follow.
    Preferences::setMaxIdleTimeMinutes(15);
    Preferences::setSpinnerAnimationType(0);
}

TEST_F(ImportRunTest, TryAgainStartsTheCommandFromItsBeginning)
{
    m_answerTryAgain = true; // every alert's first button: Try Again, then OK on "Folder Not Found"
    // An empty home: the restarted command finds no folder of the previous version there and has
    // to ask for one.
    m_commandHome = test::freshFolder();
    runImport();
    // The first alert comes from the missing store in m_folder, the second from the command that
    // "Try Again" started over.
    ASSERT_EQ(m_alerts.size(), 2u);
    EXPECT_EQ(m_alerts[0].message, "Import Failed");
    EXPECT_EQ(m_alerts[1].message, QString(AppKeys::folderNotFoundTitle));
    EXPECT_EQ(m_windowRequests, 1); // the folder chooser asked for its window
}

// The store opens and its profile and client can be read, but the table of containers is gone. The
// failure thus comes when part of the conversion is already done, and that part has to be undone,
// the copied logo included.
TEST_F(ImportRunTest, AFailedReadInsideTheWriteStoresNothingAndLeavesNoPicture)
{
    writePicture("logo.png", Qt::red);
    {
        PreviousStoreBuilder builder(m_folder);
        builder.add("UserProfile", {{"name", QString("Mine")}, {"logoFilename", QString("logo.png")}, {"uniqueID", QString("u")}});
        builder.add("ClientProfile", {{"name", QString("Acme")}});
        // Runs after the records are added, so the store is whole except for this table.
        builder.execute("DROP TABLE ZCONTAINER");
    }
    const auto before = profiles();
    const QString pictures = StoredImage::imagesFolderURL();
    // The pictures are files beside the database, which no rollback of a transaction removes; they
    // are therefore compared by their names before and after.
    const QStringList picturesBefore = QDir(pictures).entryList(QDir::Files);
    runImport();
    ASSERT_EQ(m_alerts.size(), 1u);
    EXPECT_EQ(m_alerts[0].message, "Import Failed");
    EXPECT_TRUE(m_alerts[0].text.contains("Container")) << m_alerts[0].text.toStdString();
    EXPECT_EQ(profiles(), before);
    // The profile that was current stays so; none of the half-made ones takes its place.
    EXPECT_EQ(m_delegate->profile(), before.front());
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files), picturesBefore);
}

// Four records, two of them marked as default, show how name order and the default mark work
// together, and that a record without a name gets one.
TEST_F(ImportRunTest, ProfilesStandInNameOrderWithDefaultsInFront)
{
    {
        PreviousStoreBuilder builder(m_folder);
        for (const auto& [name, isDefault] : std::vector<std::pair<Column, int64_t>>{
                 {QString("Work"), 0}, {QString("home"), 1}, {QString("Home"), 1}, {nullptr, 0}})
            builder.add("UserProfile", {{"name", name}, {"default", isDefault}, {"address", QString("Street")}});
    }
    const auto before = profiles();
    runImport();
    const auto after = profiles();
    // The new profiles are added to the ones already there; nothing is replaced.
    ASSERT_EQ(after.size(), before.size() + 4);
    // Home (default) first, then the nameless one and Work at the count, home (default) to the front.
    QStringList names;
    for (size_t index = 0; index < 4; ++index)
        names << after[index]->name();
    // Traced through: Home goes to the front, the nameless one and Work follow as second and
    // third, then home goes in front of them all. The missing name has become "Imported Profile".
    EXPECT_EQ(names, QStringList({"home", "Home", "Imported Profile", "Work"}));
    // The profile from before the run is now the fifth, behind the four imported ones.
    EXPECT_EQ(after[4], before.front());
    EXPECT_EQ(after[1]->address(), "Street");
    EXPECT_EQ(after[1]->lowercaseName(), "home");
    // The current profile changes here, unlike after an import that brings no profiles.
    EXPECT_EQ(m_delegate->profile(), after.front());
    EXPECT_TRUE(m_alerts.back().text.contains(QString::fromUtf8("•\u00a04 profiles\n")));
}

// Covers where a client's settings come from: its own record, the previous preferences and the
// number format archive. It also covers which profile gets the client, and what that profile takes
// over from it.
TEST_F(ImportRunTest, ClientsTakeTheirSettingsOwnersAndNumberFormats)
{
    // An archive of two format tokens, the text "C-" and a coded one, in the stream form that the
    // store keeps them in.
    StreamArchiveWriter tokens;
    tokens.element().beginArray(2).element().string("C-").element().token(3, 0).end();
    {
        PreviousStoreBuilder builder(m_folder);
        const int64_t mine = builder.add("UserProfile", {{"name", QString("Mine")}, {"uniqueID", QString("u1")}});
        builder.add("UserProfile", {{"name", QString("Lonely")}, {"uniqueID", QString("u2")}});
        // A profile without a uniqueID: a client that points to it cannot be matched to its owner.
        const int64_t stranger = builder.add("UserProfile", {{"name", QString("Zed")}});
        const int64_t format = builder.add("InvoiceNumberFormatter", {{"nextInvoiceNumber", QString("0042")},
                                                                      {"formatTokens", tokens.bytes()}});
        // Added before the client of order 1, so the expected order can come only from
        // displayOrder. The unit 7 and the step of -15 are outside the usual values.
        builder.add("ClientProfile", {{"name", QString("Second")}, {"displayOrder", int64_t(2)}, {"userProfile", mine},
                                      {"mileageUnit", int64_t(7)}, {"roundMinutes", int64_t(-15)}});
        builder.add("ClientProfile", {{"name", QString("First")}, {"displayOrder", int64_t(1)}, {"userProfile", mine},
                                      {"clientAddress", QString("1 Road")}, {"hourlyRate", QString("80.5")},
                                      {"mileageRate", QString("0.3")}, {"mileageUnit", int64_t(1)},
                                      {"roundMinutes", int64_t(0)}, {"shouldRoundHours", int64_t(1)},
                                      {"tax1Used", int64_t(1)}, {"taxName1", QString("VAT")}, {"taxValue1", QString("20")},
                                      {"tax2Used", int64_t(0)}, {"taxIsCumulative", int64_t(1)},
                                      {"taxName2", QString("City")}, {"taxValue2", QString("1.5")},
                                      {"invoiceNumberFormatter", format}});
        builder.add("ClientProfile", {{"displayOrder", int64_t(3)}, {"userProfile", stranger}});
        // An empty name and no owner, next to the client above whose name is missing altogether;
        // the two are treated differently below.
        builder.add("ClientProfile", {{"name", QString()}, {"displayOrder", int64_t(4)}});
    }
    const QString preferences = QDir(m_home).filePath(QString::fromLatin1(PreviousPreferences::relativePath));
    QDir().mkpath(QFileInfo(preferences).path());
    QFile file(preferences);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // These two settings held for the whole program before and end up on clients and profiles:
    // decimal notation becomes the invoice's time format, and the pattern with the month's name
    // the long date style.
    file.write(PropertyList(PropertyList::Dictionary{{"useDecimalTimeNotation", true}, {"dateFormatString", "%B %e"}}).toBinary());
    file.close();
    // Noted before the run, which makes another profile the current one.
    const std::shared_ptr<Profile> fallback = m_delegate->profile();
    const int fallbackClients = fallback->clients().count();
    const Decimal fallbackRate = fallback->hourlyRate();
    runImport();

    const auto all = profiles();
    // Name order again: Lonely stands before Mine although it was added later.
    ASSERT_EQ(all[0]->name(), "Lonely");
    ASSERT_EQ(all[1]->name(), "Mine");
    const std::shared_ptr<Profile> mine = all[1];
    ASSERT_EQ(mine->clients().count(), 2);
    const auto first = mine->clients().at(0);
    const auto second = mine->clients().at(1);
    EXPECT_EQ(first->name(), "First");
    EXPECT_EQ(first->address(), "1 Road");
    EXPECT_EQ(first->hourlyRate().toString(), "80.5");
    EXPECT_EQ(first->mileageRate().toString(), "0.3");
    EXPECT_TRUE(first->mileageUnit());
    // A step of nought is kept as it is, although rounding is switched on.
    EXPECT_EQ(first->roundMinutes(), 0);
    EXPECT_TRUE(first->shouldRoundHours());
    EXPECT_TRUE(first->tax1Used());
    EXPECT_EQ(first->tax1Name(), "VAT");
    EXPECT_EQ(first->tax1Rate().toString(), "20");
    // The cumulative mark and the second tax's rate are taken over even though that tax is not
    // used.
    EXPECT_TRUE(first->tax2isCumulative());
    EXPECT_EQ(first->tax2Rate().toString(), "1.5");
    EXPECT_EQ(first->invoiceTimeDisplayFormat(), InvoiceTimeDisplayFormat::decimalHours);
    EXPECT_EQ(first->dateFormatStyle(), DateFormatter::Style::Long);
    EXPECT_EQ(first->nextInvoiceNumber(), "0042");
    const auto converted = first->invoiceNumberFormat()->formatTokens();
    ASSERT_EQ(converted.size(), 2u);
    EXPECT_EQ(std::get<QString>(converted[0]), "C-");
    // The coded token (3, 0) turns into the client's number in its short form.
    EXPECT_EQ(std::get<InvoiceNumberFormatObject>(converted[1]),
              InvoiceNumberFormatObject(DateFormatObjectType::clientNumber, DateFormatOptionType::short_, true));
    EXPECT_EQ(second->roundMinutes(), -15);
    EXPECT_FALSE(second->mileageUnit()); // 7 keeps what the new profile gave it
    // The profile took its first client's settings; the lonely one kept a new profile's.
    EXPECT_EQ(mine->hourlyRate().toString(), "80.5");
    EXPECT_EQ(mine->tax1Name(), "VAT");
    EXPECT_EQ(mine->dateFormatStyle(), DateFormatter::Style::Long);
    EXPECT_EQ(all[0]->clients().count(), 0);
    // No identifier and an empty name: the fallback profile gets them, its settings untouched.
    ASSERT_EQ(fallback->clients().count(), fallbackClients + 2);
    // The missing name was filled in, while the empty one after it stays empty.
    EXPECT_EQ(fallback->clients().at(fallbackClients)->name(), "Imported Client");
    EXPECT_EQ(fallback->clients().at(fallbackClients + 1)->name(), "");
    EXPECT_EQ(fallback->hourlyRate(), fallbackRate);
    // All four clients are counted, whichever profile they went to.
    EXPECT_TRUE(m_alerts.back().text.contains(QString::fromUtf8("•\u00a04 clients\n")));
}

// Each name is tried twice, by previousImagePath() directly and through a whole import, so that
// the rule and its use are both held to the same table.
TEST_F(ImportRunTest, LogosAreReadOnlyFromInsideTheImagesFolder)
{
    writePicture("logo.png", Qt::blue);
    // A real picture, so that a refusal of its path or of the link to it is due to where it lies
    // and not to its content.
    const QString outside = test::freshFolder() + QStringLiteral("/outside.png");
    QImage(4, 4, QImage::Format_RGB32).save(outside, "PNG");
    QFile::link(outside, m_folder + QStringLiteral("/images/link.png"));
    // The flag says whether the picture may load. Refused are absolute paths, names with a folder
    // in them, the dot names, a link that leads out of the folder, a missing file and the empty
    // name.
    const std::vector<std::pair<QString, bool>> names = {
        {"logo.png", true}, {"../x.png", false}, {outside, false}, {"a/b.png", false}, {"..", false},
        {".", false}, {"link.png", false}, {"missing.png", false}, {"", false}};
    {
        // The names P0 to P8 sort in the order of the table, so the profile at an index belongs to
        // the name at that index.
        PreviousStoreBuilder builder(m_folder);
        int order = 0;
        for (const auto& [name, loads] : names)
            builder.add("UserProfile", {{"name", QString("P%1").arg(order++)}, {"logoFilename", name}});
    }
    for (const auto& [name, loads] : names)
        EXPECT_EQ(previousImagePath(m_folder, name).isEmpty(), !loads) << name.toStdString();
    runImport();
    const auto all = profiles();
    for (size_t index = 0; index < names.size(); ++index) {
        SCOPED_TRACE(names[index].first.toStdString());
        // The image record is there in either case; what differs is whether a file stands behind
        // it.
        EXPECT_EQ(QFile::exists(all[index]->logoImage()->fileURL()), names[index].second);
        EXPECT_EQ(QFile::exists(all[index]->profileImage()->fileURL()), names[index].second);
    }
}

// A tree of jobs and folders out of order, one job with a task of each type, and sub-tasks with a
// reversed and a missing end. The checks follow the same path, from the client's jobs down to the
// timing entries.
TEST_F(ImportRunTest, JobsFoldersTasksAndTimingEntries)
{
    {
        PreviousStoreBuilder builder(m_folder);
        const int64_t client = builder.add("ClientProfile", {{"name", QString("Acme")}, {"hourlyRate", QString("90")}});
        const int64_t jobs = builder.add("Container", {{"title", QString("JOBS")}, {"client", client}});
        builder.add("Container", {{"title", QString("OTHER")}, {"client", client}});
        // The orders run 3, 2, 1 in the sequence of adding, so reading by row would give the
        // reverse of what is expected.
        builder.add("Job", {{"name", QString("Three")}, {"displayOrder", int64_t(3)}, {"container", jobs}});
        const int64_t folder = builder.add("JobFolder", {{"name", QString("Folder")}, {"displayOrder", int64_t(2)}, {"container", jobs}});
        // No name, and a custom rate switched on without a rate given: the job is expected to be
        // called "New Job" and to bear the client's 90.
        const int64_t one = builder.add("Job", {{"displayOrder", int64_t(1)}, {"container", jobs}, {"usesCustomRate", int64_t(1)}});
        // A folder within a folder, also without a name; Deep lies in it, two levels below the
        // client's list.
        const int64_t inner = builder.add("JobFolder", {{"displayOrder", int64_t(1)}, {"parentFolder", folder}});
        builder.add("Job", {{"name", QString("Deep")}, {"displayOrder", int64_t(0)}, {"parentFolder", inner}});
        builder.add("Job", {{"name", QString("Inside")}, {"displayOrder", int64_t(0)}, {"parentFolder", folder}});
        struct Task {
            int64_t order;
            Column type;
            Column cost;
        };
        // Each row is the display order, the type and the cost. Type 7 and the missing type have
        // no counterpart, and type 1 comes with both signs of the cost.
        const std::vector<Task> tasks = {{2, int64_t(1), QString("-40")}, {0, int64_t(1), QString("40")},
                                         {1, int64_t(2), nullptr},        {3, int64_t(3), nullptr},
                                         {4, int64_t(7), nullptr},        {5, nullptr, nullptr}};
        // The keys follow the sequence of adding, not the display order: keys[1] belongs to the
        // task shown first and keys[2] to the one shown second.
        std::vector<int64_t> keys;
        for (const Task& task : tasks)
            keys.push_back(builder.add("Task", {{"displayOrder", task.order}, {"taskType", task.type},
                                                {"costPerUnit", task.cost}, {"job", one}}));
        builder.add("Task", {{"displayOrder", int64_t(6)}, {"job", one}, {"descriptionText", QString("Custom")},
                             {"usesCustomRate", int64_t(1)}, {"hourlyRate", QString("120")}, {"mileageRate", QString("0.5")},
                             {"usesCustomMileageRate", int64_t(0)}, {"quantity", 2.5}, {"unitName", QString("boxes")},
                             {"note", QString("n")}, {"taxable", int64_t(1)}, {"locked", int64_t(1)}});
        // Start hour and length in minutes. The hours count from may1, which is 08:00, so 10 gives
        // may1 plus 7200 seconds; the entry of -30 ends at 08:30, before its start at 09:00.
        for (const auto& [hour, length] : std::vector<std::pair<int, int>>{{10, 60}, {8, 90}, {9, -30}})
            builder.add("SubTask", {{"task", keys[1]}, {"descriptionText", QString("at %1").arg(hour)},
                                    {"startDate", PreviousStoreBuilder::date(Date(may1 + (hour - 8) * 3600.0))},
                                    {"endDate", PreviousStoreBuilder::date(Date(may1 + (hour - 8) * 3600.0 + length * 60.0))}});
        // Without an end date the entry is kept, with a duration of nought.
        builder.add("SubTask", {{"task", keys[2]}, {"descriptionText", QString("open")},
                                {"startDate", PreviousStoreBuilder::date(Date(may1))}});
    }
    const int existing = m_delegate->profile()->clients().count();
    runImport();
    const auto client = m_delegate->profile()->clients().at(existing);
    // Folders and jobs share one sequence: the nameless job of order 1, the folder of order 2 and
    // Three of order 3.
    EXPECT_EQ(titles(client->jobs()), QStringList({"New Job", "Folder", "Three"}));
    const auto folder = client->jobs().at(1);
    EXPECT_EQ(titles(folder->subJobs()), QStringList({"Inside", "New Folder"}));
    EXPECT_EQ(titles(folder->subJobs().at(1)->subJobs()), QStringList({"Deep"}));
    const auto one = client->jobs().at(0);
    EXPECT_TRUE(one->usesCustomHourlyRate());
    EXPECT_EQ(one->hourlyRate().toString(), "90");
    EXPECT_EQ(one->invoice()->name(), "New Job");
    ASSERT_EQ(one->sections().count(), 1);
    EXPECT_EQ(one->sections().at(0)->title(), "Job Items");
    // A job without tasks still gets its section, which stays empty.
    EXPECT_EQ(client->jobs().at(2)->sections().at(0)->jobItems().count(), 0);
    const auto items = one->sections().at(0)->jobItems();
    ASSERT_EQ(items.count(), 7);
    // In display order. Type 1 splits by sign: 40 is a fixed cost, -40 a deduction of 40. The
    // types without a counterpart become timed items.
    const std::vector<std::pair<JobItemTaskType, QString>> expected = {
        {JobItemTaskType::fixedCost, "40"}, {JobItemTaskType::quantity, "0"}, {JobItemTaskType::fixedDeduction, "40"},
        {JobItemTaskType::mileage, "0"},    {JobItemTaskType::timed, "0"},    {JobItemTaskType::timed, "0"}};
    for (size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(items.at(static_cast<int>(index))->taskType(), expected[index].first);
        EXPECT_EQ(items.at(static_cast<int>(index))->fixedCost().toString(), expected[index].second);
        EXPECT_EQ(items.at(static_cast<int>(index))->title(), "");
    }
    // The sign is dropped from the deduction's fixed cost but kept in the cost per unit.
    EXPECT_EQ(items.at(2)->costPerUnit().toString(), "-40");
    const auto custom = items.at(6);
    EXPECT_EQ(custom->title(), "Custom");
    EXPECT_TRUE(custom->usesCustomHourlyRate());
    EXPECT_EQ(custom->hourlyRate().toString(), "120");
    // Stored as given; the amounts use the job's rate while the item's is not custom.
    EXPECT_EQ(custom->SettingsObject::mileageRate().toString(), "0.5");
    EXPECT_FALSE(custom->usesCustomMileageRate());
    EXPECT_EQ(custom->quantity(), 2.5);
    EXPECT_EQ(custom->unitName(), "boxes");
    EXPECT_TRUE(custom->taxable());
    EXPECT_TRUE(custom->locked());
    // This task gave no rate of its own, so it shows the 90 of the job.
    EXPECT_EQ(items.at(0)->hourlyRate().toString(), "90");
    // Sub-tasks by start: 08:00 for 90 minutes, 09:00 ending before it starts, 10:00 for an hour.
    const auto timing = items.at(0)->timingItems();
    ASSERT_EQ(timing.count(), 3);
    EXPECT_EQ(timing.at(0)->note(), "at 8");
    EXPECT_EQ(timing.at(0)->duration(), 5400.0);
    // 30 minutes backwards are 1800 seconds below nought: the length is neither cut to nought nor
    // turned round.
    EXPECT_EQ(timing.at(1)->duration(), -1800.0);
    EXPECT_EQ(timing.at(2)->startDate(), Date(may1 + 2 * 3600.0));
    const auto open = items.at(1)->timingItems();
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(open.at(0)->note(), "open");
    EXPECT_EQ(open.at(0)->duration(), 0.0);
    // Three, the nameless one, Deep and Inside make four; the two folders are not counted.
    EXPECT_TRUE(m_alerts.back().text.contains(QString::fromUtf8("•\u00a04 jobs\n")));
}

// Parent links that form a circle would send a plain walk down the folders round without end. Each
// folder has to appear once, at the place where the walk first meets it, with its contents.
TEST_F(ImportRunTest, FoldersThatHoldThemselvesAreConvertedOnce)
{
    {
        PreviousStoreBuilder builder(m_folder);
        const int64_t client = builder.add("ClientProfile", {{"name", QString("Acme")}});
        const int64_t jobs = builder.add("Container", {{"title", QString("JOBS")}, {"client", client}});
        const int64_t invoices = builder.add("Container", {{"title", QString("INVOICES")}, {"client", client}});
        // A damaged store: one folder is its own parent, two others each other's.
        const int64_t self = builder.add("JobFolder", {{"name", QString("Self")}, {"displayOrder", int64_t(0)}, {"container", jobs}});
        // The link needs the row's own key, which is known only once the row has been added.
        builder.execute(QStringLiteral("UPDATE ZJOBFOLDER SET ZPARENTFOLDER = %1 WHERE Z_PK = %1").arg(self));
        builder.add("Job", {{"name", QString("Inside")}, {"parentFolder", self}});
        const int64_t outer = builder.add("JobFolder", {{"name", QString("Outer")}, {"displayOrder", int64_t(1)}, {"container", jobs}});
        const int64_t inner = builder.add("JobFolder", {{"name", QString("Inner")}, {"parentFolder", outer}});
        // Outer still lies in the jobs container as well, so the walk has a way into this circle.
        builder.execute(QStringLiteral("UPDATE ZJOBFOLDER SET ZPARENTFOLDER = %1 WHERE Z_PK = %2").arg(inner).arg(outer));
        const int64_t box = builder.add("InvoiceFolder", {{"name", QString("Box")}, {"container", invoices}});
        // The same circle among the invoice folders, which have a table of their own.
        builder.execute(QStringLiteral("UPDATE ZINVOICEFOLDER SET ZPARENTFOLDER = %1 WHERE Z_PK = %1").arg(box));
        builder.add("Invoice", {{"name", QString("March")}, {"parentFolder", box}});
    }
    const int existing = m_delegate->profile()->clients().count();
    runImport();
    const auto client = m_delegate->profile()->clients().at(existing);
    ASSERT_EQ(titles(client->jobs()), QStringList({"Self", "Outer", "Imported Invoices"}));
    EXPECT_EQ(titles(client->jobs().at(0)->subJobs()), QStringList({"Inside"}));
    const auto outer = client->jobs().at(1);
    ASSERT_EQ(titles(outer->subJobs()), QStringList({"Inner"}));
    // Inner names Outer as its child in the store, but Outer has been converted by then and is not
    // put in a second time.
    EXPECT_EQ(outer->subJobs().at(0)->subJobs().count(), 0);
    const auto imported = client->jobs().at(2);
    ASSERT_EQ(titles(imported->subJobs()), QStringList({"Box"}));
    EXPECT_EQ(titles(imported->subJobs().at(0)->subJobs()), QStringList({"March"}));
}

// An old invoice is a record with an archived list of lines. It becomes a locked job whose
// sections come from the lines' job names, and rates that the lines do not state are worked out
// from cost and amount.
TEST_F(ImportRunTest, InvoicesBecomeLockedJobsWithTheirLines)
{
    // The helpers below return references to objects inside this archive, so all the lines have to
    // be built with it before archive() writes the bytes.
    KeyedArchiveBuilder archive;
    const auto line = [&archive](std::vector<std::pair<QString, PropertyList::Uid>> entries) {
        return archive.dictionary(entries);
    };
    const auto text = [&archive](const QString& value) { return archive.add(value); };
    const auto whole = [&archive](int64_t value) { return archive.add(value); };
    // The job names go Design, Build, Design, so a name that comes back must find its section
    // again. The last three lines have no name, and the type 9 of the last is an unknown one.
    const PropertyList::Uid lines = archive.array({
        line({{"jobName", text("Design")}, {"taskType", whole(0)}, {"cost", archive.decimal(150, 0)},
              {"seconds", whole(5400)}, {"description", text("Sketches")},
              {"startDate", archive.date(may1 + 3600)}, {"endDate", archive.date(may1 + 9 * 3600)}}),
        line({{"jobName", text("Build")}, {"taskType", whole(2)}, {"cost", archive.decimal(10, 0)},
              {"hrsQtyStringWithSeconds", text("4 boxes")}}),
        line({{"jobName", text("Design")}, {"taskType", whole(3)}, {"cost", archive.decimal(60, 0)},
              {"hrsQtyStringWithSeconds", text("120 km")}, {"taxable", archive.add(true)}}),
        line({{"taskType", whole(1)}, {"cost", archive.decimal(-20, 0)}, {"note", text("discount")}}),
        line({{"taskType", whole(2)}, {"cost", archive.decimal(10, 0)}, {"hrsQtyStringWithSeconds", text("1.5 large  boxes")}}),
        line({{"taskType", whole(9)}, {"cost", archive.decimal(99, 0)}, {"seconds", whole(0)}}),
    });
    const QByteArray dictionary = archive.archive(archive.dictionary({{"tasks", lines}}));
    {
        PreviousStoreBuilder builder(m_folder);
        const int64_t client = builder.add("ClientProfile", {{"name", QString("Acme")}});
        const int64_t invoices = builder.add("Container", {{"title", QString("INVOICES")}, {"client", client}});
        builder.add("Container", {{"title", QString("INVOICES")}, {"client", client}});
        // Its order of 1 puts March behind the folder of order 0, though it was added first.
        builder.add("Invoice", {{"displayOrder", int64_t(1)}, {"container", invoices}, {"name", QString("March")},
                                {"invoiceNumber", QString("2019-044")}, {"paidInFull", int64_t(1)},
                                {"invoiceDate", PreviousStoreBuilder::date(Date(may1))},
                                {"dueDate", PreviousStoreBuilder::date(Date(may1 + 86400))},
                                {"invoiceDictionary", dictionary}});
        const int64_t folder = builder.add("InvoiceFolder", {{"displayOrder", int64_t(0)}, {"container", invoices}});
        // This invoice says it is unpaid, while the next one says nothing about it; the two are
        // expected to get different states.
        builder.add("Invoice", {{"displayOrder", int64_t(0)}, {"parentFolder", folder}, {"paidInFull", int64_t(0)}});
        builder.add("Invoice", {{"displayOrder", int64_t(1)}, {"parentFolder", folder}});
    }
    const int existing = m_delegate->profile()->clients().count();
    runImport();
    const auto client = m_delegate->profile()->clients().at(existing);
    // The second container gave nothing: its folder went again.
    ASSERT_EQ(titles(client->jobs()), QStringList({"Imported Invoices"}));
    const auto imported = client->jobs().at(0);
    EXPECT_EQ(titles(imported->subJobs()), QStringList({"New Folder", "March"}));
    const auto nested = imported->subJobs().at(0)->subJobs();
    ASSERT_EQ(titles(nested), QStringList({"New Job", "New Job"}));
    EXPECT_EQ(nested.at(0)->invoice()->status(), InvoiceStatus::notPaidInFull);
    EXPECT_FALSE(nested.at(0)->invoice()->paid());
    // Compared with a new Invoice, so the check holds whatever state a new one starts in.
    EXPECT_EQ(nested.at(1)->invoice()->status(), Invoice().status());
    EXPECT_EQ(nested.at(1)->invoice()->name(), "New Job");

    const auto march = imported->subJobs().at(1);
    EXPECT_TRUE(march->locked());
    const auto invoice = march->invoice();
    EXPECT_TRUE(invoice->finalized());
    EXPECT_TRUE(invoice->paid());
    EXPECT_EQ(invoice->status(), InvoiceStatus::paidInFull);
    EXPECT_EQ(invoice->invoiceNumber(), "2019-044");
    EXPECT_EQ(invoice->invoiceDate(), Date(may1));
    EXPECT_EQ(invoice->dueDate(), Date(may1 + 86400));
    EXPECT_EQ(invoice->name(), "March");

    QStringList sections;
    for (const auto& section : march->sections())
        sections << section->title();
    // The standard section stays in front and empty; the others stand in the order in which their
    // names first occur.
    ASSERT_EQ(sections, QStringList({"Job Items", "Design", "Build"}));
    EXPECT_EQ(march->sections().at(0)->jobItems().count(), 0);
    const auto design = march->sections().at(1)->jobItems();
    ASSERT_EQ(design.count(), 5); // the unnamed lines stay with the section before them
    EXPECT_EQ(design.at(0)->title(), "Sketches");
    // 150 for 5400 seconds, which is 1.5 hours, makes 100 an hour.
    EXPECT_EQ(design.at(0)->hourlyRate().toString(), "100");
    EXPECT_TRUE(design.at(0)->usesCustomHourlyRate());
    // The line runs from 09:00 to 17:00 but holds 5400 seconds of work. With two entries the item
    // keeps both the outer dates and the shorter total.
    ASSERT_EQ(design.at(0)->timingItems().count(), 2);
    EXPECT_EQ(design.at(0)->startDate(), Date(may1 + 3600));
    EXPECT_EQ(design.at(0)->endDate(), Date(may1 + 9 * 3600));
    EXPECT_EQ(design.at(0)->duration(), 5400.0);
    EXPECT_EQ(design.at(1)->taskType(), JobItemTaskType::mileage);
    // "120 km" is split into the distance and the unit, and the cost of 60 over 120 gives the rate
    // of 0.5.
    EXPECT_EQ(design.at(1)->mileageDistance(), 120.0);
    EXPECT_EQ(design.at(1)->mileageRate().toString(), "0.5");
    EXPECT_TRUE(design.at(1)->usesCustomMileageRate());
    EXPECT_TRUE(design.at(1)->mileageUnit());
    // The kilometres of one line set the unit of the whole job too.
    EXPECT_TRUE(march->mileageUnit());
    EXPECT_TRUE(design.at(1)->taxable());
    EXPECT_EQ(design.at(2)->taskType(), JobItemTaskType::fixedDeduction);
    EXPECT_EQ(design.at(2)->fixedCost().toString(), "20");
    EXPECT_EQ(design.at(2)->note(), "discount");
    // What follows the number and its space is kept as written, with both spaces between the
    // words.
    EXPECT_EQ(design.at(3)->unitName(), "large  boxes");
    EXPECT_EQ(design.at(3)->costPerUnit().toString(), "0");
    EXPECT_EQ(design.at(4)->taskType(), JobItemTaskType::timed);
    // The line has a cost of 99 but no seconds to divide it by, and its rate is nought.
    EXPECT_EQ(design.at(4)->hourlyRate().toString(), "0");
    const auto build = march->sections().at(2)->jobItems();
    ASSERT_EQ(build.count(), 1);
    EXPECT_EQ(build.at(0)->quantity(), 4.0);
    EXPECT_EQ(build.at(0)->unitName(), "boxes");
    // A cost of 10 for 4 boxes.
    EXPECT_EQ(build.at(0)->costPerUnit().toString(), "2.5");
    // March and the two in the folder; the folder itself is not counted.
    EXPECT_TRUE(m_alerts.back().text.endsWith(QString::fromUtf8(
        "•\u00a03 invoices (converted to jobs, and put in a folder called \"Imported Invoices\")")));
}

// The run stores no document for an imported invoice; the detail makes and keeps it when first shown.
TEST_F(ImportRunTest, AnImportedInvoiceShownInTheDetailGetsItsStoredDocument)
{
    {
        PreviousStoreBuilder builder(m_folder);
        const int64_t client = builder.add("ClientProfile", {{"name", QString("Acme")}});
        const int64_t invoices = builder.add("Container", {{"title", QString("INVOICES")}, {"client", client}});
        builder.add("Invoice", {{"displayOrder", int64_t(0)}, {"container", invoices}, {"name", QString("March")},
                                {"invoiceNumber", QString("2019-044")},
                                {"invoiceDate", PreviousStoreBuilder::date(Date(may1))}});
    }
    const int existing = m_delegate->profile()->clients().count();
    runImport();
    const auto client = m_delegate->profile()->clients().at(existing);
    // The first job is the folder "Imported Invoices", and March is the first one in it.
    const auto invoice = client->jobs().at(0)->subJobs().at(0)->invoice();
    ASSERT_TRUE(invoice && invoice->finalized());
    const auto record = invoice->storedInvoicePDF();
    ASSERT_TRUE(record);
    // The record of the document is there from the import on, but holds no content yet.
    EXPECT_FALSE(record->pdf() && !record->pdf()->isEmpty());

    InvoiceDetailViewController detail;
    detail.resize(1000, 800);
    detail.show();
    detail.setInvoice(invoice);
    // Lets the work that showing the invoice has queued come to its end before the document is
    // looked at.
    MainQueue::drain();
    const auto shown = detail.invoiceViewController()->cachedPDFDocument();
    ASSERT_TRUE(shown);
    EXPECT_GE(shown->pageCount(), 1);
    const auto file = invoice->storedInvoicePDF()->fileURL();
    ASSERT_TRUE(file);
    const auto stored = InvoicePDF::fromFile(*file);
    ASSERT_TRUE(stored);
    // The file holds the same bytes as the document on show, so what was displayed is what was
    // kept.
    EXPECT_EQ(stored->bytes(), shown->bytes());
    EXPECT_EQ(invoice->invoiceNumber(), "2019-044"); // showing it changes nothing it was imported with
    EXPECT_TRUE(m_alerts.back().message == "Import Succeeded");
}

// With a step of nought there is nothing to round to, and a negative step has no meaning as a
// length; in both cases the job's time has to come out unrounded.
TEST_F(ImportRunTest, RoundingStepsOfNoLengthLeaveTheImportedTimeAsItIs)
{
    {
        PreviousStoreBuilder builder(m_folder);
        for (const int64_t minutes : {int64_t(0), int64_t(-15)}) {
            // Rounding is switched on, so the step alone decides the outcome. The step also serves
            // as the display order, which puts the client with -15 first.
            const int64_t client = builder.add("ClientProfile", {{"roundMinutes", minutes}, {"shouldRoundHours", int64_t(1)},
                                                                 {"displayOrder", minutes}});
            const int64_t jobs = builder.add("Container", {{"title", QString("JOBS")}, {"client", client}});
            const int64_t job = builder.add("Job", {{"displayOrder", int64_t(0)}, {"container", jobs}});
            const int64_t task = builder.add("Task", {{"displayOrder", int64_t(0)}, {"job", job}});
            builder.add("SubTask", {{"task", task}, {"startDate", PreviousStoreBuilder::date(Date(may1))},
                                    {"endDate", PreviousStoreBuilder::date(Date(may1 + 50 * 60))}});
        }
    }
    const int existing = m_delegate->profile()->clients().count();
    runImport();
    for (int index = 0; index < 2; ++index) {
        const auto client = m_delegate->profile()->clients().at(existing + index);
        SCOPED_TRACE(client->roundMinutes());
        // 50 minutes are 3000 seconds. A step of 15 minutes would change that, since 50 is not a
        // multiple of 15.
        EXPECT_EQ(client->jobs().at(0)->roundedDuration(), 3000.0);
    }
}

// The importer keeps no memory of an earlier run: the same store converted twice gives two sets of
// profiles and clients.
TEST_F(ImportRunTest, ASecondImportConvertsEverythingAgain)
{
    {
        PreviousStoreBuilder builder(m_folder);
        builder.add("UserProfile", {{"name", QString("Again")}, {"uniqueID", QString("u")}});
        // The key of the second record, though both share the identifier by which a client finds
        // its owner.
        const int64_t owner = builder.add("UserProfile", {{"name", QString("Again")}, {"uniqueID", QString("u")}});
        builder.add("ClientProfile", {{"name", QString("C")}, {"userProfile", owner}});
    }
    const size_t before = profiles().size();
    runImport();
    runImport();
    const auto all = profiles();
    // Two profiles from each of the two runs.
    ASSERT_EQ(all.size(), before + 4);
    // Two records with one identifier: the one read later gets the clients.
    int withClients = 0;
    for (size_t index = 0; index < 4; ++index)
        withClients += all[index]->clients().count();
    // One client for each run. Summing over the four leaves open which of the profiles with equal
    // names stands first.
    EXPECT_EQ(withClients, 2);
    EXPECT_EQ(m_alerts.size(), 2u);
}

} // namespace
