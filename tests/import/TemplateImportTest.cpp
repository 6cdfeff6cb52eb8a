#include "import/ImportRunFixture.h"
#include "import/KeyedArchiveBuilder.h"
#include "import/PreviousPreferences.h"
#include "import/PreviousStoreBuilder.h"
#include "import/StreamArchiveWriter.h"
#include "import/TemplateImport.h"
#include "invoicerender/InvoiceView.h"
#include "model/Client.h"
#include "model/Invoice.h"
#include "model/Job.h"
#include "platform/FontManager.h"
#include "support/RecordingDevice.h"
#include <QPainter>
#include <QPdfWriter>
#include "model/Account.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/Profile.h"
#include "model/StoredImage.h"
#include <QFile>
#include <QFileInfo>

using namespace tessary;
using namespace tessary::import;
using namespace tessary::import::testing;

namespace {

QByteArray colorArchive(const char* components)
{
    KeyedArchiveBuilder archive;
    return archive.archive(archive.instance("NSColor", {{"NSColorSpace", 1}, {"NSRGB", QByteArray(components)}}));
}

class TemplateImportTest : public ImportRunFixture {
protected:
    // The run as the menu command hands it over, then the turn that shows the success alert.
    void runImport()
    {
        ImportCommands commands([]() -> QWidget* { return nullptr; }, [this]() -> QWidget* {
            ++m_editorWindowRequests;
            return nullptr;
        });
        commands.setHomeFolder([this] { return m_commandHome; });
        auto* sheet = new QWidget;
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        m_importer.importInvoiceTemplates(m_folder, nullptr, sheet, commands);
        MainQueue::drain();
    }

    Account& account() { return *m_delegate->account(); }
    std::vector<std::shared_ptr<InvoiceTemplate>> userTemplates()
    {
        std::vector<std::shared_ptr<InvoiceTemplate>> result;
        for (const auto& made : account().invoiceTemplates())
            result.push_back(made);
        return result;
    }
    QStringList userTemplateNames()
    {
        QStringList names;
        for (const auto& made : userTemplates())
            names << made->name();
        return names;
    }
    void addUserTemplates(const QStringList& names)
    {
        db::Database& database = db::Database::defaultDatabase();
        database.write([&] {
            for (const QString& name : names)
                InvoiceTemplate::createUserTemplate(account(), account().invoiceTemplates().count(), database)->setName(name);
        });
    }
    void writePreferences(const QByteArray& bytes)
    {
        const QString path = QDir(m_home).filePath(QString::fromLatin1(PreviousPreferences::relativePath));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    }
    // One layout per row holding that one item; each template's items without its line-items item.
    std::vector<std::vector<std::shared_ptr<InvoiceTemplateElement>>> importItems(const std::vector<Row>& items)
    {
        {
            PreviousStoreBuilder builder(m_folder);
            int index = 0;
            for (Row item : items) {
                const int64_t layout = builder.add("InvoiceLayout", {{"name", QStringLiteral("L%1").arg(index++, 3, 10, QLatin1Char('0'))}});
                item.push_back({"layout", layout});
                builder.add("InvoiceLayoutItem", item);
            }
        }
        runImport();
        std::vector<std::vector<std::shared_ptr<InvoiceTemplateElement>>> result;
        const auto made = userTemplates();
        for (size_t index = 0; index < items.size() && index < made.size(); ++index)
            result.push_back(ownItems(*made[index]));
        return result;
    }
    static std::vector<std::shared_ptr<InvoiceTemplateElement>> ownItems(InvoiceTemplate& made)
    {
        std::vector<std::shared_ptr<InvoiceTemplateElement>> items;
        for (const auto& element : made.elements())
            if (element != made.jobItemsElement())
                items.push_back(element);
        return items;
    }

    std::optional<QString> m_commandHome;
    int m_editorWindowRequests = 0;

    // One layout per row, named so that name order is row order; the templates in that order.
    std::vector<std::shared_ptr<InvoiceTemplate>> importLayouts(const std::vector<Row>& rows)
    {
        {
            PreviousStoreBuilder builder(m_folder);
            int index = 0;
            for (Row row : rows) {
                row.insert(row.begin(), {"name", QStringLiteral("L%1").arg(index++, 3, 10, QLatin1Char('0'))});
                builder.add("InvoiceLayout", row);
            }
        }
        runImport();
        auto made = userTemplates();
        made.resize(rows.size());
        return made;
    }
};

TEST_F(TemplateImportTest, AnEmptyStoreReportsNoughtInOneChangeAndMakesTheFirstProfileCurrent)
{
    { PreviousStoreBuilder builder(m_folder); }
    db::Database& database = db::Database::defaultDatabase();
    database.write([&] { account().profiles().insert(0, std::make_shared<Profile>()); });
    ASSERT_NE(m_delegate->profile(), account().profiles().at(0));
    int changeSets = 0;
    auto token = database.observe([&] { ++changeSets; });
    runImport();
    ASSERT_EQ(m_alerts.size(), 1u);
    EXPECT_EQ(m_alerts[0].message, "Import Succeeded");
    EXPECT_EQ(m_alerts[0].text, QString(AppKeys::importSucceededText) + QString::fromUtf8("•\u00a00 invoice template\n"));
    EXPECT_EQ(m_delegate->profile(), account().profiles().at(0));
    EXPECT_TRUE(userTemplates().empty());
    EXPECT_EQ(changeSets, 1);
    EXPECT_EQ(templateImportSummary(1), QString::fromUtf8("•\u00a01 invoice template\n"));
    EXPECT_EQ(templateImportSummary(2), QString::fromUtf8("•\u00a02 invoice templates\n"));
}

TEST_F(TemplateImportTest, LayoutsStandInNameOrderAheadOfTheAccountsTemplatesAndAgainOnASecondRun)
{
    addUserTemplates({"A", "B"});
    {
        PreviousStoreBuilder builder(m_folder);
        builder.add("InvoiceLayout", {{"name", QString("Quote")}});
        builder.add("InvoiceLayout", {{"name", QString("Invoice")}});
    }
    runImport();
    EXPECT_EQ(userTemplateNames(), QStringList({"Invoice", "Quote", "A", "B"}));
    EXPECT_TRUE(m_alerts.back().text.endsWith(QString::fromUtf8("•\u00a02 invoice templates\n")));
    runImport();
    EXPECT_EQ(userTemplateNames(), QStringList({"Invoice", "Quote", "Invoice", "Quote", "A", "B"}));
    for (const auto& made : userTemplates()) {
        EXPECT_TRUE(made->isEditable());
        EXPECT_EQ(made->lowercaseName(), made->name().toLower());
    }
}

TEST_F(TemplateImportTest, TheNamelessLayoutSortsAsImportedInvoiceAndTheEmptyNameStaysEmpty)
{
    {
        PreviousStoreBuilder builder(m_folder);
        builder.add("InvoiceLayout", {{"name", QString("Invoice")}});
        builder.add("InvoiceLayout", {});
        builder.add("InvoiceLayout", {{"name", QString("")}});
        builder.add("InvoiceLayout", {{"name", QByteArray("blob")}});
        builder.add("InvoiceLayout", {{"name", QString("Ideas")}});
    }
    runImport();
    EXPECT_EQ(userTemplateNames(), QStringList({"", "Ideas", "Imported Invoice", "Imported Invoice", "Invoice"}));
}

TEST_F(TemplateImportTest, CaptionsSwitchesAndColoursFollowTheirRulesAndMissingOnesTheirFallbacks)
{
    KeyedArchiveBuilder properties;
    const QByteArray extensible = properties.archive(properties.dictionary(
        {{"columnTranslationTotal", properties.add(QString("Summe"))}, {"showHoursTotal", properties.add(true)}}));
    KeyedArchiveBuilder wrongKinds;
    const QByteArray mistyped = wrongKinds.archive(wrongKinds.dictionary(
        {{"columnTranslationTotalBeforeTax", wrongKinds.add(3)}, {"showHoursTotal", wrongKinds.add(QString("yes"))}}));
    const auto made = importLayouts({
        {{"columnTranslationCost", QString("Kosten")}, {"columnTranslationTax", QString("MwSt")},
         {"extensiblePropertiesData", extensible}, {"showCostColumn", int64_t(0)}, {"showNotes", int64_t(1)},
         {"taskBreakdownMethod", int64_t(2)}, {"backgroundColor", colorArchive("1 0 0 0.5")},
         {"horizontalLineColor", colorArchive("0 0 1")}},
        {{"extensiblePropertiesData", QByteArray("not an archive")}, {"taskBreakdownMethod", int64_t(7)},
         {"backgroundColor", QByteArray("not a colour")}, {"showTax", QString("yes")}},
        {{"extensiblePropertiesData", mistyped}, {"taskBreakdownMethod", int64_t(1)}},
    });
    ASSERT_EQ(made.size(), 3u);
    db::Database& database = db::Database::defaultDatabase();
    std::shared_ptr<InvoiceTemplate> fresh;
    database.beginWrite();
    fresh = InvoiceTemplate::createUserTemplate(account(), 0, database);
    const QString freshTotal = fresh->translationTotal();
    const QString freshBeforeTax = fresh->translationTotalBeforeTax();
    const bool freshHoursTotal = fresh->showHoursTotal();
    const bool freshCost = fresh->showCostColumn();
    const bool freshNotes = fresh->showNotes();
    const bool freshTax = fresh->showTax();
    const QString freshBackground = fresh->backgroundColorData();
    database.cancelWrite();

    EXPECT_EQ(made[0]->columnTranslationCost(), "Kosten");
    EXPECT_EQ(made[0]->columnTranslationTax(), "MwSt");
    EXPECT_EQ(made[0]->translationTotal(), "Summe");
    EXPECT_EQ(made[0]->translationTotalBeforeTax(), freshBeforeTax);
    EXPECT_TRUE(made[0]->showHoursTotal());
    EXPECT_FALSE(made[0]->showCostColumn());
    EXPECT_TRUE(made[0]->showNotes());
    EXPECT_EQ(made[0]->taskBreakdownMethodCode(), 2);
    EXPECT_EQ(made[0]->backgroundColorData(), "1 0 0 0.5");
    EXPECT_EQ(made[0]->horizontalLineColorData(), "0 0 1 1");

    // Missing captions are empty, not a new template's; an unreadable dictionary or colour changes nothing.
    for (const auto& layout : {made[1], made[2]}) {
        EXPECT_EQ(layout->columnTranslationCost(), "");
        EXPECT_EQ(layout->columnTranslationDescription(), "");
        EXPECT_EQ(layout->translationTotal(), freshTotal);
        EXPECT_EQ(layout->translationTotalBeforeTax(), freshBeforeTax);
        EXPECT_EQ(layout->showHoursTotal(), freshHoursTotal);
        EXPECT_EQ(layout->showCostColumn(), freshCost);
        EXPECT_EQ(layout->showNotes(), freshNotes);
        EXPECT_EQ(layout->showTax(), freshTax);
    }
    EXPECT_EQ(made[1]->taskBreakdownMethodCode(), 0);
    EXPECT_EQ(made[1]->backgroundColorData(), freshBackground);
    EXPECT_EQ(made[2]->taskBreakdownMethodCode(), 1);
    // Missing colours: a white page and black lines.
    EXPECT_EQ(made[2]->backgroundColorData(), "1 1 1 1");
    EXPECT_EQ(made[2]->horizontalLineColorData(), "0 0 0 1");
}

TEST_F(TemplateImportTest, BackgroundPositioningCodes)
{
    const std::vector<std::pair<Column, int64_t>> cases = {
        {int64_t(0), 0}, {int64_t(1), 2}, {int64_t(2), 1}, {int64_t(3), 3}, {int64_t(7), 2}, {int64_t(-1), 2},
        {nullptr, 0}, {QByteArray("1"), 0}};
    std::vector<Row> rows;
    for (const auto& [previous, stored] : cases)
        rows.push_back({{"backgroundImagePositioning", previous}});
    const auto made = importLayouts(rows);
    for (size_t index = 0; index < cases.size(); ++index)
        EXPECT_EQ(made[index]->backgroundImagePositioningCode(), cases[index].second) << index;
}

TEST_F(TemplateImportTest, PaperSizesFollowTheInchesAnswerOfThePreferences)
{
    struct Case {
        std::optional<QByteArray> preferences;
        float width;
        float height;
        int64_t unit;
    };
    const QByteArray inches = PropertyList(PropertyList::Dictionary{{"paperSizeIsMeasuredInInches", true}}).toBinary();
    const QByteArray notInches = PropertyList(PropertyList::Dictionary{{"paperSizeIsMeasuredInInches", false}}).toBinary();
    const QByteArray without = PropertyList(PropertyList::Dictionary{{"maxIdleTime", 5}}).toBinary();
    const QByteArray mistyped = PropertyList(PropertyList::Dictionary{{"paperSizeIsMeasuredInInches", "YES"}}).toBinary();
    const std::vector<Case> cases = {
        {inches, 21.59f, 27.94f, 1}, {notInches, 8.5f, 11, 0},     {without, 8.5f, 11, 0},
        {mistyped, 8.5f, 11, 0},     {QByteArray("garbage"), 8.5f, 11, 0}, {std::nullopt, 8.5f, 11, 0}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.preferences.value_or("none").toStdString());
        QFile::remove(QDir(m_home).filePath(QString::fromLatin1(PreviousPreferences::relativePath)));
        if (test.preferences)
            writePreferences(*test.preferences);
        const auto made = importLayouts({{{"paperSizeAsString", QString("{8.5, 11}")}}});
        EXPECT_FLOAT_EQ(made[0]->paperSizeWidth(), test.width);
        EXPECT_FLOAT_EQ(made[0]->paperSizeHeight(), test.height);
        EXPECT_EQ(made[0]->paperSizeUnitCode(), test.unit);
    }
}

TEST_F(TemplateImportTest, PaperSizesThatAreMissingNotPositiveOrOutOfBoundsKeepTheNewTemplatesPaper)
{
    writePreferences(PropertyList(PropertyList::Dictionary{{"paperSizeIsMeasuredInInches", true}}).toBinary());
    const std::vector<Column> sizes = {nullptr, QString("{0, 11}"), QString("{8.5}"), QString("{-8.5, 11}"),
                                       QString("{8.5, 1e400}"), QString("{2e6, 11}"), int64_t(11)};
    std::vector<Row> rows;
    for (const Column& size : sizes)
        rows.push_back({{"paperSizeAsString", size}});
    const auto made = importLayouts(rows);
    for (size_t index = 0; index < sizes.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_FLOAT_EQ(made[index]->paperSizeWidth(), 8.5f);
        EXPECT_FLOAT_EQ(made[index]->paperSizeHeight(), 11.0f);
        EXPECT_EQ(made[index]->paperSizeUnitCode(), 0);
        EXPECT_TRUE(std::isfinite(made[index]->paperSize().width()));
    }
}

TEST_F(TemplateImportTest, TheLineItemsBoxTakesTheFirstPageRectangleAndReachesUpToTheFollowingPages)
{
    struct Case {
        Column first;
        Column following;
        QRect frame;
        int64_t header;
    };
    const QRect fresh(169, 326, 390, 408);
    const std::vector<Case> cases = {
        {QString("{{40, 300}, {520, 380}}"), QString("{{40, 120}, {520, 560}}"), QRect(40, 120, 520, 560), 180},
        {QString("{{40, 120}, {520, 560}}"), QString("{{40, 300}, {520, 380}}"), QRect(40, 120, 520, 560), 0},
        {QString("{{40.5, 99.5}, {520.4, 380.6}}"), nullptr, QRect(41, 100, 520, 381), 0},
        {QString("{{40, 300.4}, {520, 380}}"), QString("{{40, 120}, {520, 560}}"), QRect(40, 120, 520, 560), 180},
        {QString("{{40, 300}}"), QString("{{40, 100}, {1, 1}}"), QRect(40, 100, 0, 200), 200},
        {nullptr, QString("{{40, 100}, {1, 1}}"), fresh, 0},
        {QString("{{40, 1e999}, {520, 380}}"), QString("{{40, 100}, {1, 1}}"), fresh, 0},
        {QString("{{40, 300}, {520, 380}}"), QString("{{40, -2e6}, {1, 1}}"), QRect(40, 300, 520, 380), 0},
    };
    std::vector<Row> rows;
    for (const Case& test : cases)
        rows.push_back({{"tasksRectAsString", test.first}, {"tasksRect2AsString", test.following}});
    const auto made = importLayouts(rows);
    for (size_t index = 0; index < cases.size(); ++index) {
        SCOPED_TRACE(index);
        const auto lineItems = made[index]->jobItemsElement();
        ASSERT_TRUE(lineItems);
        EXPECT_EQ(lineItems->frame().toRect(), cases[index].frame);
        EXPECT_EQ(lineItems->headerHeight(), cases[index].header);
        EXPECT_EQ(lineItems->footerHeight(), 0);
        EXPECT_EQ(made[index]->elements().count(), 1);
    }
}

TEST_F(TemplateImportTest, TheBackgroundPictureIsReadOnlyFromInsideTheImagesFolder)
{
    writePicture("paper.png", Qt::green);
    const QString outside = test::freshFolder() + QStringLiteral("/outside.png");
    QImage(4, 4, QImage::Format_RGB32).save(outside, "PNG");
    QFile::link(outside, m_folder + QStringLiteral("/images/link.png"));
    const std::vector<std::pair<Column, bool>> cases = {
        {QString("paper.png"), true}, {QString(""), false},        {nullptr, false},
        {QString("../paper.png"), false}, {outside, false},        {QString("link.png"), false},
        {QString("missing.png"), false}, {QString(".."), false}};
    std::vector<Row> rows;
    for (const auto& [name, loads] : cases)
        rows.push_back({{"backgroundImageFilename", name}});
    const auto made = importLayouts(rows);
    for (size_t index = 0; index < cases.size(); ++index) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(made[index]->backgroundImage());
        EXPECT_EQ(QFile::exists(made[index]->backgroundImage()->fileURL()), cases[index].second);
    }
}

TEST_F(TemplateImportTest, AFailedReadInsideTheWriteLeavesNoTemplateNoPictureAndSaysSo)
{
    writePicture("paper.png", Qt::red);
    addUserTemplates({"A"});
    {
        PreviousStoreBuilder builder(m_folder);
        builder.add("InvoiceLayout", {{"name", QString("Invoice")}, {"backgroundImageFilename", QString("paper.png")}});
        builder.execute("DROP TABLE ZINVOICELAYOUTITEM");
    }
    const QString pictures = StoredImage::imagesFolderURL();
    const QStringList picturesBefore = QDir(pictures).entryList(QDir::Files);
    const auto profileBefore = m_delegate->profile();
    m_answerTryAgain = false;
    runImport();
    ASSERT_EQ(m_alerts.size(), 1u);
    EXPECT_EQ(m_alerts[0].message, "Import Failed");
    EXPECT_EQ(m_alerts[0].buttons, QStringList({"Try Again", "Cancel"}));
    EXPECT_TRUE(m_alerts[0].text.contains("InvoiceLayoutItem")) << m_alerts[0].text.toStdString();
    EXPECT_EQ(userTemplateNames(), QStringList({"A"}));
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files), picturesBefore);
    EXPECT_EQ(m_delegate->profile(), profileBefore);
}

TEST_F(TemplateImportTest, WithoutAStoreTryAgainStartsTheTemplateCommandFromItsBeginning)
{
    m_commandHome = test::freshFolder();
    QDir().mkpath(QDir(*m_commandHome).filePath(QString(AppKeys::previousVersionFolder)));
    m_answerTryAgain = true;
    runImport();
    ASSERT_EQ(m_alerts.size(), 1u);
    EXPECT_EQ(m_alerts[0].message, "Import Failed");
    EXPECT_TRUE(m_alerts[0].text.contains("Tessary.tsys")) << m_alerts[0].text.toStdString();
    // The command found the folder and went for the editor's window, to carry a new sheet.
    EXPECT_EQ(m_editorWindowRequests, 1);
    EXPECT_TRUE(userTemplates().empty());
}


QByteArray fontArchive(const QString& name, float size)
{
    StreamArchiveWriter writer;
    writer.element().font(name, size);
    return writer.bytes();
}

TEST_F(TemplateImportTest, TypeCodesGiveTheKindNameTokensAndSubtypeOfTheirItems)
{
    struct Case {
        Column type;
        InvoiceElementType kind;
        int64_t subType;
        QString name;
        QString text;
        int64_t alignment;
    };
    const QString own = QStringLiteral("own <#Text#>");
    const std::vector<Case> cases = {
        {int64_t(0), InvoiceElementType::text, 0, "Total Cost", "<#Total Cost#>", 1},
        {int64_t(1), InvoiceElementType::text, 0, "Total Hours", "<#Total Hours#>", 1},
        {int64_t(2), InvoiceElementType::text, 0, "Text", own, 1},
        {int64_t(3), InvoiceElementType::image, 4, "Profile Logo", own, 1},
        {int64_t(4), InvoiceElementType::text, 0, "Profile Address", "<#Profile Address#>", 1},
        {int64_t(5), InvoiceElementType::text, 0, "Profile Name", "<#Profile Name#>", 1},
        {int64_t(6), InvoiceElementType::text, 0, "Client Address", "<#Client Address#>", 1},
        {int64_t(7), InvoiceElementType::text, 0, "Client Name", "<#Client Name#>", 1},
        {int64_t(8), InvoiceElementType::shape, 0, "Shape", own, 1},
        {int64_t(9), InvoiceElementType::text, 0, "Invoice Date", "<#Invoice Date#>", 1},
        {int64_t(10), InvoiceElementType::text, 0, "Invoice Number", "<#Invoice Number#>", 1},
        {int64_t(11), InvoiceElementType::text, 0, "Due Date", "<#Due Date#>", 1},
        {int64_t(12), InvoiceElementType::image, 0, "Image", own, 1},
        {int64_t(13), InvoiceElementType::text, 0, "Page Number", "<#Page Number#> / <#Total Pages#>", 2},
        {int64_t(15), InvoiceElementType::text, 0, "", own, 1},
        {int64_t(-3), InvoiceElementType::text, 0, "", own, 1},
        {nullptr, InvoiceElementType::text, 0, "", own, 1},
    };
    std::vector<Row> rows;
    for (const Case& test : cases)
        rows.push_back({{"type", test.type}, {"text", own}, {"textAlignment", int64_t(1)},
                        {"itemRectAsString", QString("{{100.5, 20}, {200, 30.5}}")}, {"color", colorArchive("0 0.5 0 1")}});
    const auto made = importItems(rows);
    ASSERT_EQ(made.size(), cases.size());
    for (size_t index = 0; index < cases.size(); ++index) {
        SCOPED_TRACE(index);
        ASSERT_EQ(made[index].size(), 1u);
        const auto& item = made[index][0];
        EXPECT_EQ(item->type(), cases[index].kind);
        EXPECT_EQ(item->subType(), cases[index].subType);
        EXPECT_EQ(item->name(), cases[index].name);
        EXPECT_EQ(item->lowercaseName(), "");
        EXPECT_EQ(item->text(), cases[index].text);
        EXPECT_EQ(item->textAlignmentCode(), cases[index].alignment);
        EXPECT_EQ(item->frame().toRect(), QRect(101, 20, 200, 31));
        EXPECT_EQ(item->colorData(), "0 0.5 0 1");
        EXPECT_EQ(item->visibilityCode(), 0);
        EXPECT_FALSE(item->image());
    }
}

TEST_F(TemplateImportTest, OwnValuesOfItemsAndTheirFallbacks)
{
    const auto made = importItems({
        {{"type", int64_t(2)}, {"drawOnFirstPageOnly", int64_t(1)}, {"textAlignment", int64_t(3)}, {"radius", 6.5}},
        {{"type", int64_t(2)}, {"drawOnFirstPageOnly", int64_t(0)}, {"textAlignment", int64_t(4)}},
        // Numbers that would reach a stored length as infinity or from beyond the page count as missing.
        {{"type", int64_t(2)}, {"textAlignment", int64_t(2)}, {"radius", 1e300},
         {"itemRectAsString", QString("{{10, 10}, {1e7, 20}}")}, {"fontData", fontArchive("Helvetica", -4)}},
        {{"type", int64_t(2)}, {"radius", QString("wide")}, {"fontData", QByteArray("not a font")},
         {"color", QByteArray("not a colour")}},
    });
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0][0]->visibilityCode(), 1);
    EXPECT_EQ(made[0][0]->textAlignmentCode(), 0);
    EXPECT_FLOAT_EQ(made[0][0]->radius(), 6.5f);
    EXPECT_EQ(made[0][0]->text(), "");
    EXPECT_EQ(made[1][0]->visibilityCode(), 0);
    EXPECT_EQ(made[1][0]->textAlignmentCode(), 0);
    EXPECT_EQ(made[2][0]->textAlignmentCode(), 2);
    for (const auto& items : {made[2], made[3]}) {
        const auto& item = items[0];
        EXPECT_FLOAT_EQ(item->radius(), 10.0f);
        EXPECT_EQ(item->frame(), QRectF(0, 0, 0, 0));
        EXPECT_FLOAT_EQ(item->fontSize(), 12.0f);
        EXPECT_EQ(item->colorData(), "0 0 0 1\n");
    }
    // The font was read, only its size was no size.
    EXPECT_EQ(made[2][0]->fontFamily(), "Helvetica");
    EXPECT_EQ(made[3][0]->fontFamily(), "Helvetica");
    EXPECT_EQ(made[3][0]->fontTraits(), 0);
    EXPECT_EQ(made[3][0]->fontWeight(), 0);
}

TEST_F(TemplateImportTest, ShapesTakeTheirOutlineRadiusAndFill)
{
    const auto made = importItems({
        {{"type", int64_t(8)}, {"shape", int64_t(1)}, {"radius", 6.0}, {"color", colorArchive("1 0 0 1")}},
        {{"type", int64_t(8)}, {"shape", int64_t(2)}},
        {{"type", int64_t(8)}, {"shape", int64_t(0)}},
        {{"type", int64_t(8)}, {"shape", int64_t(9)}},
        {{"type", int64_t(8)}},
    });
    ASSERT_EQ(made.size(), 5u);
    EXPECT_EQ(made[0][0]->subType(), InvoiceTemplateElement::roundedRectangleSubType);
    EXPECT_FLOAT_EQ(made[0][0]->radius(), 6.0f);
    EXPECT_EQ(made[0][0]->colorData(), "1 0 0 1");
    EXPECT_EQ(made[1][0]->subType(), InvoiceTemplateElement::ovalSubType);
    EXPECT_EQ(made[2][0]->subType(), 1);
    EXPECT_EQ(made[3][0]->subType(), 1);
    EXPECT_EQ(made[4][0]->subType(), 0);
}

TEST_F(TemplateImportTest, PicturesOfImageItemsAreVectorOnlyForALowerCasePdfAndReadOnlyFromTheImagesFolder)
{
    writePicture("photo.png", Qt::blue);
    QPdfWriter pdf(m_folder + QStringLiteral("/images/logo.pdf"));
    pdf.setPageSize(QPageSize(QSizeF(100, 50), QPageSize::Point));
    { QPainter painter(&pdf); painter.fillRect(QRectF(0, 0, 10, 10), Qt::red); }
    QFile::copy(m_folder + QStringLiteral("/images/logo.pdf"), m_folder + QStringLiteral("/images/LOGO.PDF"));
    QFile::link(m_folder + QStringLiteral("/images/photo.png"), m_folder + QStringLiteral("/images/link.png"));
    struct Case {
        Column fileName;
        bool record;
        bool file;
        bool vector;
    };
    const std::vector<Case> cases = {
        {QString("logo.pdf"), true, true, true},   {QString("LOGO.PDF"), true, true, false},
        {QString("photo.png"), true, true, false}, {QString("../images/photo.png"), true, false, false},
        {QString("link.png"), true, false, false}, {QString("missing.png"), true, false, false},
        {QString(""), true, false, false},         {nullptr, false, false, false}};
    std::vector<Row> rows;
    for (const Case& test : cases)
        rows.push_back({{"type", int64_t(12)}, {"imageFilename", test.fileName}});
    const QStringList picturesBefore = QDir(StoredImage::imagesFolderURL()).entryList(QDir::Files);
    const auto made = importItems(rows);
    for (size_t index = 0; index < cases.size(); ++index) {
        SCOPED_TRACE(index);
        const auto& item = made[index][0];
        const Case& test = cases[index];
        EXPECT_EQ(item->subType(), test.record ? InvoiceTemplateElement::ownImageSubType : 0);
        ASSERT_EQ(bool(item->image()), test.record);
        if (!test.record)
            continue;
        EXPECT_EQ(QFile::exists(item->image()->fileURL()), test.file);
        EXPECT_EQ(item->image()->isVectorImage(), test.vector);
    }
    // LOGO.PDF is read as an ordinary picture, and so stored as one.
    EXPECT_EQ(QDir(StoredImage::imagesFolderURL()).entryList(QDir::Files).size(), picturesBefore.size() + 3);
}

TEST_F(TemplateImportTest, TheOldLineItemsItemGivesOnlyItsFontAndAlignmentToTheTemplatesOwnTheLaterWinning)
{
    {
        PreviousStoreBuilder builder(m_folder);
        const int64_t layout = builder.add("InvoiceLayout", {{"name", QString("Invoice")},
                                                             {"tasksRectAsString", QString("{{40, 300}, {520, 380}}")}});
        builder.add("InvoiceLayoutItem", {{"layout", layout}, {"type", int64_t(14)}, {"textAlignment", int64_t(2)},
                                          {"fontData", fontArchive("Helvetica", 10)}, {"text", QString("x")},
                                          {"itemRectAsString", QString("{{1, 2}, {3, 4}}")}, {"drawOnFirstPageOnly", int64_t(1)}});
        builder.add("InvoiceLayoutItem", {{"layout", layout}, {"type", int64_t(14)}, {"textAlignment", int64_t(1)},
                                          {"fontData", fontArchive("Helvetica-Bold", 9)}});
    }
    runImport();
    const auto made = userTemplates().front();
    const auto lineItems = made->jobItemsElement();
    ASSERT_TRUE(lineItems);
    EXPECT_EQ(made->elements().count(), 1);
    EXPECT_EQ(lineItems->frame(), QRectF(40, 300, 520, 380));
    EXPECT_EQ(lineItems->textAlignmentCode(), 1);
    EXPECT_FLOAT_EQ(lineItems->fontSize(), 9.0f);
    EXPECT_EQ(lineItems->fontFamily(), "Helvetica");
    EXPECT_EQ(lineItems->visibilityCode(), 0);
    EXPECT_EQ(lineItems->text(), "");
    EXPECT_EQ(lineItems->type(), InvoiceElementType::jobItems);
}

TEST_F(TemplateImportTest, ArchivedFontsGiveTheFamilyTheTemplatesUseWithTheStandInsTraitsAndWeight)
{
    const auto made = importItems({{{"type", int64_t(2)}, {"fontData", fontArchive("Helvetica-Bold", 10)}},
                                   {{"type", int64_t(2)}, {"fontData", fontArchive("Helvetica", 11)}},
                                   {{"type", int64_t(2)}, {"fontData", fontArchive("NimbusSans-Italic", 8)}}});
    ASSERT_EQ(made.size(), 3u);
    const auto& bold = made[0][0];
    EXPECT_EQ(bold->fontFamily(), "Helvetica");
    EXPECT_EQ(bold->fontTraits() & FontManager::boldTrait, FontManager::boldTrait);
    EXPECT_EQ(bold->fontWeight(), 9);
    EXPECT_FLOAT_EQ(bold->fontSize(), 10.0f);
    EXPECT_EQ(made[1][0]->fontFamily(), "Helvetica");
    EXPECT_EQ(made[1][0]->fontTraits(), 0);
    EXPECT_EQ(made[1][0]->fontWeight(), 5);
    // An installed face keeps its own family.
    EXPECT_EQ(made[2][0]->fontFamily(), "Nimbus Sans");
    EXPECT_EQ(made[2][0]->fontTraits() & FontManager::italicTrait, FontManager::italicTrait);
}

TEST_F(TemplateImportTest, ShapesMoveAheadAndRecordsOfOtherEntitiesAreSkipped)
{
    {
        PreviousStoreBuilder builder(m_folder);
        const int64_t layout = builder.add("InvoiceLayout", {{"name", QString("Invoice")}});
        const auto item = [&](int64_t type, const QString& text) {
            builder.add("InvoiceLayoutItem", {{"layout", layout}, {"type", type}, {"text", text}});
        };
        item(2, "text");
        item(8, "first shape");
        builder.addInherited("InvoiceLayoutNote", "InvoiceLayoutItem", {{"layout", layout}, {"type", int64_t(2)},
                                                                        {"text", QString("other entity")}});
        item(8, "second shape");
        item(12, "image");
    }
    runImport();
    QStringList order;
    for (const auto& element : userTemplates().front()->elements())
        order << (element->type() == InvoiceElementType::jobItems ? QStringLiteral("line items") : element->text());
    EXPECT_EQ(order, QStringList({"first shape", "second shape", "line items", "text", "image"}));
}

TEST_F(TemplateImportTest, AnImportedTemplateDrawsItsPageNumberAndItsShapesBeneathItsTexts)
{
    {
        PreviousStoreBuilder builder(m_folder);
        const int64_t layout = builder.add("InvoiceLayout", {{"name", QString("Invoice")}});
        builder.add("InvoiceLayoutItem", {{"layout", layout}, {"type", int64_t(13)},
                                          {"itemRectAsString", QString("{{200, 700}, {200, 30}}")}});
        builder.add("InvoiceLayoutItem", {{"layout", layout}, {"type", int64_t(8)}, {"color", colorArchive("1 0 0 1")},
                                          {"itemRectAsString", QString("{{150, 650}, {300, 120}}")}});
    }
    runImport();
    const auto made = userTemplates().front();
    db::Database& database = db::Database::defaultDatabase();
    std::shared_ptr<Invoice> invoice;
    database.write([&] {
        const auto client = Client::create(m_delegate->profile(), database, 0, true);
        const auto job = client->jobs().at(0);
        invoice = job->invoice();
        invoice->setInvoiceTemplate(made);
    });
    InvoiceView page;
    page.setPageSize(made->paperSize());
    page.setTemplate(made);
    page.setInvoice(invoice);
    page.setPageNumber(1);
    page.setTotalPages(1);
    test::RecordingDevice device;
    {
        QPainter painter(&device);
        page.drawPage(painter, QRectF(QPointF(0, 0), made->paperSize()));
    }
    const test::RecordingEngine& engine = device.engine();
    EXPECT_TRUE(engine.textList().join(QString()).contains("1 / 1")) << engine.textList().join("|").toStdString();
    // The red fill is drawn before the text over it.
    const auto red = std::find(engine.fills.begin(), engine.fills.end(), QColor(Qt::red));
    ASSERT_NE(red, engine.fills.end());
    const size_t redIndex = static_cast<size_t>(red - engine.fills.begin());
    EXPECT_EQ(engine.paths[redIndex], QRectF(150, 650, 300, 120));
    const auto number = std::find_if(engine.texts.begin(), engine.texts.end(),
                                     [](const test::RecordingEngine::Text& text) { return text.text.contains('1'); });
    ASSERT_NE(number, engine.texts.end());
    EXPECT_GT(number->pathsBefore, redIndex);
}

} // namespace
