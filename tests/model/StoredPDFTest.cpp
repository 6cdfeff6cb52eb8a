/*
 * Checks how a record keeps its PDF in the invoices folder, and above all that an issued document
 * is never lost before its replacement is certain. The fixture starts each test without that
 * folder, and asking a record for fileURL creates it. Tests outside a write see files change at
 * once; those inside one see the old file stay until the commit. Names that are no canonical UUID,
 * and links in place of the folder or of a file, must stop both writing and deleting from reaching
 * anything else.
 */
#include "model/StoredPDF.h"
#include "platform/DataFolder.h"
#include "platform/Uuid.h"
#include "support/ModelTest.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tessary {
namespace {

// The record stores bytes as they are given, so these need not be complete documents; they only
// have to differ.
const QByteArray firstDocument = "%PDF-1.4 first";
const QByteArray secondDocument = "%PDF-1.4 second";

class StoredPDFTest : public test::ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // Removed after the base set-up, so that a test can tell whether the folder was created by
        // its own calls.
        QDir(invoicesFolder()).removeRecursively();
    }
    void TearDown() override
    {
        // A test that stops early may leave a link here. It must go first, as emptying the folder
        // through it would delete the files it leads to; on a real folder this call merely fails.
        QFile::remove(invoicesFolder());
        QDir(invoicesFolder()).removeRecursively();
        ModelTest::TearDown();
    }
    static QString invoicesFolder() { return DataFolder::path() + QStringLiteral("/invoices"); }
    static QByteArray contents(const QString& path)
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so comparing with a document also tests
        // that the file exists.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

TEST_F(StoredPDFTest, ANewRecordIsNamedButHasNoFile)
{
    StoredPDF record;
    EXPECT_TRUE(isCanonicalUuid(record.pdfUUID()));
    EXPECT_EQ(record.pdfUUID(), record.pdfUUID().toUpper());
    EXPECT_EQ(record.type(), 0);
    EXPECT_EQ(record.state(), 0);
    EXPECT_FALSE(record.pdf());
    // Must come before the first call of fileURL, because that call creates the folder. Merely
    // making a record, or asking it for its document, leaves the disk untouched.
    EXPECT_FALSE(QFileInfo::exists(invoicesFolder()));
    EXPECT_EQ(record.fileURL(), invoicesFolder() + u'/' + record.pdfUUID() + QStringLiteral(".pdf"));
    EXPECT_TRUE(QFileInfo(invoicesFolder()).isDir());
    EXPECT_FALSE(QFile::exists(*record.fileURL()));
}

// A new name is given even when there is no file to delete, so two calls in a row give two
// different names.
TEST_F(StoredPDFTest, InvalidatingDeletesTheFileAndRenamesEveryTime)
{
    StoredPDF record;
    const QString first = record.pdfUUID();
    record.invalidate();
    const QString second = record.pdfUUID();
    record.invalidate();
    EXPECT_NE(first, second);
    EXPECT_NE(second, record.pdfUUID());

    ASSERT_TRUE(record.replaceDocument(firstDocument));
    const QString file = *record.fileURL();
    ASSERT_TRUE(QFile::exists(file));
    record.invalidate();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(record.pdf());
    EXPECT_TRUE(QDir(invoicesFolder()).isEmpty());
}

// For a record of the kept type, invalidate does nothing to its name, document or file. Building
// anew is still allowed, but it overwrites the file in place and does not move to a new name.
TEST_F(StoredPDFTest, AKeptRecordKeepsItsFileDocumentAndName)
{
    StoredPDF record;
    record.setType(StoredPDF::keptType);
    ASSERT_TRUE(record.replaceDocument(firstDocument));
    const QString name = record.pdfUUID();
    record.invalidate();
    EXPECT_EQ(record.pdfUUID(), name);
    EXPECT_EQ(record.pdf(), firstDocument);
    EXPECT_EQ(contents(*record.fileURL()), firstDocument);
    // building anew rewrites it under the same name
    ASSERT_TRUE(record.replaceDocument(secondDocument));
    EXPECT_EQ(record.pdfUUID(), name);
    EXPECT_EQ(contents(*record.fileURL()), secondDocument);
}

TEST_F(StoredPDFTest, WritingWithoutADocumentWritesNothing)
{
    StoredPDF record;
    // With no document set, write reports failure and leaves no empty file behind.
    EXPECT_FALSE(record.write());
    EXPECT_FALSE(QFile::exists(*record.fileURL()));
    record.setPdf(firstDocument);
    EXPECT_TRUE(record.write());
    EXPECT_EQ(contents(*record.fileURL()), firstDocument);
}

TEST_F(StoredPDFTest, BuildingAnewLeavesOnePrivateFileUnderTheNewName)
{
    auto record = std::make_shared<StoredPDF>();
    write([&] { m_db->add(record); });
    write([&] { ASSERT_TRUE(record->replaceDocument(firstDocument)); });
    const QString oldFile = *record->fileURL();
    write([&] { ASSERT_TRUE(record->replaceDocument(secondDocument)); });
    const QString newFile = *record->fileURL();
    EXPECT_NE(newFile, oldFile);
    EXPECT_FALSE(QFile::exists(oldFile));
    EXPECT_EQ(contents(newFile), secondDocument);
    EXPECT_EQ(record->pdf(), secondDocument);
    // The whole listing is compared, so a leftover temporary or old file would fail the test too.
    EXPECT_EQ(QDir(invoicesFolder()).entryList(QDir::Files), QStringList{record->pdfUUID() + QStringLiteral(".pdf")});
    const auto permissions = QFileInfo(newFile).permissions();
    EXPECT_TRUE(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(permissions & (QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
}

TEST_F(StoredPDFTest, ACancelledBuildKeepsTheIssuedDocumentAndLeavesNoNewFile)
{
    auto record = std::make_shared<StoredPDF>();
    write([&] {
        m_db->add(record);
        ASSERT_TRUE(record->replaceDocument(firstDocument));
    });
    const QString issued = *record->fileURL();
    // Both ways of giving up the issued document are tried in turn on the same record, so the
    // second round also relies on the first having been undone completely.
    for (const bool invalidating : {false, true}) {
        SCOPED_TRACE(invalidating ? "invalidate" : "rebuild");
        m_db->beginWrite();
        if (invalidating)
            record->invalidate();
        else
            ASSERT_TRUE(record->replaceDocument(secondDocument));
        EXPECT_EQ(contents(issued), firstDocument); // removed only once the write commits
        m_db->cancelWrite();
        EXPECT_EQ(*record->fileURL(), issued);
        EXPECT_EQ(contents(issued), firstDocument);
        // After a cancelled rebuild the file of the second document must be gone as well, leaving
        // the issued one alone.
        EXPECT_EQ(QDir(invoicesFolder()).entryList(QDir::Files), QStringList{QFileInfo(issued).fileName()});
    }
}

TEST_F(StoredPDFTest, AFailedBuildKeepsTheIssuedDocument)
{
    StoredPDF record;
    ASSERT_TRUE(record.replaceDocument(firstDocument));
    const QString name = record.pdfUUID();
    const QString realFolder = invoicesFolder() + QStringLiteral("-real");
    QDir(realFolder).removeRecursively();
    // a folder that is a link is no invoices folder: nothing can be written
    ASSERT_TRUE(QDir().rename(invoicesFolder(), realFolder));
    ASSERT_TRUE(QFile::link(realFolder, invoicesFolder()));

    // With a link in place there is no folder and no path, so building and writing return false
    // and deleting does nothing. The record must keep its name and document, or it would no longer
    // match the file that is still there.
    EXPECT_FALSE(StoredPDF::invoicesDirectory());
    EXPECT_FALSE(record.fileURL());
    EXPECT_FALSE(record.replaceDocument(secondDocument));
    EXPECT_FALSE(record.write());
    record.deleteFile();
    EXPECT_EQ(record.pdfUUID(), name);
    EXPECT_EQ(record.pdf(), firstDocument);
    EXPECT_EQ(contents(realFolder + u'/' + name + QStringLiteral(".pdf")), firstDocument);
    // The link goes before the folder it points to, so that the tear-down finds neither.
    QFile::remove(invoicesFolder());
    QDir(realFolder).removeRecursively();
}

TEST_F(StoredPDFTest, OnlyCanonicalNamesInsideTheFolderAreTouched)
{
    const QString outside = DataFolder::path() + QStringLiteral("/outside.pdf");
    writeFile(outside, "keep me");

    StoredPDF foreign;
    // The names cover a step out of the folder, an empty name, a plain word, a valid UUID with a
    // path behind it, and one of the right length whose last character is no hex digit. Checking
    // just the start or the length would accept some of them.
    for (const QString& name : {QStringLiteral("../outside"), QStringLiteral(""), QStringLiteral("outside"),
                                newUuidString() + QStringLiteral("/.."), QStringLiteral("00000000-0000-0000-0000-00000000000G")}) {
        foreign.setPdfUUID(name);
        EXPECT_FALSE(foreign.fileURL()) << name.toStdString();
        foreign.deleteFile();
        foreign.setPdf(firstDocument);
        EXPECT_FALSE(foreign.write());
    }
    EXPECT_EQ(contents(outside), "keep me");

    // a link under a record's name is removed as a link and never written through
    StoredPDF linked;
    // Asking for fileURL also creates the folder, without which the link could not be made.
    ASSERT_TRUE(QFile::link(outside, *linked.fileURL()));
    linked.setPdf(firstDocument);
    EXPECT_FALSE(linked.write());
    EXPECT_EQ(contents(outside), "keep me");
    linked.deleteFile();
    // Tested as a link and not with exists, which follows a link to its target.
    EXPECT_FALSE(QFileInfo(*linked.fileURL()).isSymLink());
    EXPECT_EQ(contents(outside), "keep me");
    QFile::remove(outside);
}

} // namespace
} // namespace tessary
