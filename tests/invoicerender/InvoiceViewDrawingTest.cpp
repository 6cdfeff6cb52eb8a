/*
 * Paints invoice pages through the view and checks what reaches the painter. A recording device
 * keeps the texts, paths, rectangles and pictures of a paint, so cases can compare their order and
 * positions without looking at pixels; the cases about kept text layouts and huge pages render
 * into images instead. The fixture gives each test a bare template, which the helpers fill with
 * elements and hand to a view. Model changes are made inside write and delivered when
 * MainQueue::drain runs, so the cases about cached pictures choose whether to paint before or
 * after that.
 */
#include "InvoiceFixture.h"
#include "OnePagePdf.h"
#include "support/RecordingDevice.h"
#include "invoicerender/CurrentAccountProvider.h"
#include "invoicerender/InvoiceLayout.h"
#include "invoicerender/InvoiceView.h"
#include "invoicerender/LineItemsDrawing.h"
#include "model/StoredImage.h"
#include "platform/NotificationCenter.h"
#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <functional>

namespace tessary::test {
namespace {

// Hands out whatever account the test puts into the public member, and null until then.
class FixedAccount : public CurrentAccountProvider {
public:
    std::shared_ptr<Account> account;
    std::shared_ptr<Account> currentAccount() const override { return account; }
};

class InvoiceViewDrawingTest : public InvoiceFixture {
protected:
    // Strips a user template down to a yellow background, so that what a paint records beyond that
    // comes from what the test itself added.
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        write([&] {
            m_user = InvoiceTemplate::createUserTemplate(*m_account, 0, *m_db);
            // Takes the first element each time because a removal shortens the list; an index
            // counting upwards would skip elements.
            while (m_user->elements().count() > 0)
                m_db->remove(m_user->elements().at(0));
            m_user->setJobItemsElement(nullptr);
            m_user->setBackgroundImage(nullptr);
            m_user->setBackgroundColorData(QStringLiteral("1 1 0 1"));
        });
    }
    void TearDown() override
    {
        // The provider is a local of the test body and already destroyed at this point, so the
        // pointer to it is dropped before the base class takes down the rest.
        CurrentAccountProvider::setShared(nullptr);
        InvoiceFixture::TearDown();
    }
    // Opens a write of its own, so the tests call it between their write blocks and set further
    // properties in a following one.
    std::shared_ptr<InvoiceTemplateElement> addElement(InvoiceElementType type, QRectF frame, const QString& text = {})
    {
        std::shared_ptr<InvoiceTemplateElement> element;
        write([&] {
            element = InvoiceTemplateElement::create(*m_user, *m_db);
            element->setType(type);
            element->setFrame(frame);
            element->setText(text);
        });
        return element;
    }
    // Picture items in these frames, each showing one stored red picture of the given size.
    std::vector<std::shared_ptr<InvoiceTemplateElement>> addOwnPictureItems(QSize size, const std::vector<QRectF>& frames)
    {
        auto record = std::make_shared<StoredImage>();
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        write([&] {
            m_db->add(record);
            record->setImage(picture, true);
        });
        std::vector<std::shared_ptr<InvoiceTemplateElement>> elements;
        for (const QRectF& frame : frames)
            elements.push_back(addElement(InvoiceElementType::image, frame));
        // The elements share one stored record, yet the view caches their pictures by element id,
        // so frames of different sizes can hold different pixel sizes of the same picture.
        write([&] {
            for (const auto& element : elements) {
                element->setSubType(InvoiceTemplateElement::ownImageSubType);
                element->setImage(record);
            }
        });
        return elements;
    }
    // Replaces the device of the previous call, so a reference returned earlier is no longer
    // valid; read what it recorded before drawing again. The painter ends with the call, while the
    // device lives on in the fixture.
    RecordingEngine& draw(InvoiceView& view, QRectF dirty = QRectF(0, 0, 612, 792))
    {
        m_device = std::make_unique<RecordingDevice>();
        QPainter painter(m_device.get());
        view.drawPage(painter, dirty);
        return m_device->engine();
    }
    // Sets neither an invoice nor metrics, so the view shows the bare template until a test adds
    // them.
    std::unique_ptr<InvoiceView> viewOf(const std::shared_ptr<InvoiceTemplate>& t, int64_t page = 1, int64_t pages = 1)
    {
        auto view = std::make_unique<InvoiceView>();
        view->setPageSize(QSizeF(612, 792));
        view->setTemplate(t);
        view->setPageNumber(page);
        view->setTotalPages(pages);
        return view;
    }

    std::shared_ptr<InvoiceTemplate> m_user;
    // Owns the engine that draw returns a reference to.
    std::unique_ptr<RecordingDevice> m_device;
};

// Code 1 keeps an item to the first page and code 2 to the last, while an item with no code set
// shows on each page. A single page is both first and last, so 1 of 1 shows all three texts, and 2
// of 3 shows just the unrestricted one.
TEST_F(InvoiceViewDrawingTest, VisibilityByPage)
{
    addElement(InvoiceElementType::text, QRectF(10, 10, 200, 20), QStringLiteral("every"));
    auto first = addElement(InvoiceElementType::text, QRectF(10, 40, 200, 20), QStringLiteral("first"));
    auto last = addElement(InvoiceElementType::text, QRectF(10, 70, 200, 20), QStringLiteral("last"));
    write([&] {
        first->setVisibilityCode(1);
        last->setVisibilityCode(2);
    });
    const std::tuple<int64_t, int64_t, QStringList> cases[] = {
        {1, 1, {"every", "first", "last"}}, {1, 3, {"every", "first"}}, {2, 3, {"every"}}, {3, 3, {"every", "last"}}};
    for (const auto& [page, pages, texts] : cases) {
        auto view = viewOf(m_user, page, pages);
        EXPECT_EQ(draw(*view).textList(), texts) << page << "/" << pages;
    }
}

TEST_F(InvoiceViewDrawingTest, DirtyAreaSkipsItemsOutsideTheirGrownFrame)
{
    // The shape is the template's only element, so an empty path list means it was skipped.
    auto shape = addElement(InvoiceElementType::shape, QRectF(100, 100, 4, 40));
    write([&] { shape->setLineWidth(5); });
    auto view = viewOf(m_user);
    // The frame grown by 1 reaches x 99; a dirty area ending at 99.5 touches it, one ending at 98.9 does not.
    EXPECT_FALSE(draw(*view, QRectF(0, 0, 99.5, 792)).paths.empty());
    EXPECT_TRUE(draw(*view, QRectF(0, 0, 98.9, 792)).paths.empty());
}

TEST_F(InvoiceViewDrawingTest, WithoutTemplateOrInvoiceTheAccountsFirstDefaultShowsWithoutBackground)
{
    InvoiceView view;
    view.setPageSize(QSizeF(612, 792));
    // No provider is set yet, so there is no account to take a template from and the page stays
    // without text.
    EXPECT_TRUE(draw(view).texts.empty());
    FixedAccount provider;
    provider.account = m_account;
    CurrentAccountProvider::setShared(&provider);
    // The same view is painted again without being told of the provider, so the account must be
    // looked up while painting.
    RecordingEngine& engine = draw(view);
    EXPECT_TRUE(engine.textList().contains(QStringLiteral("INVOICE")));
    // A rectangle of the full page size would be the background fill.
    for (const QRectF& rect : engine.rects)
        EXPECT_NE(rect, QRectF(0, 0, 612, 792));

    // A template of its own does get its background.
    auto own = viewOf(m_user);
    bool filled = false;
    for (const QRectF& rect : draw(*own).rects)
        filled = filled || rect == QRectF(0, 0, 612, 792);
    EXPECT_TRUE(filled);
}

TEST_F(InvoiceViewDrawingTest, TableLiesOverTheOtherItemsAndTextIsCutAtItsFrame)
{
    write([&] {
        m_invoice->setInvoiceTemplate(m_template);
        auto section = addSection(QStringLiteral("S"));
        addFixed(*section, QStringLiteral("Table line"), "1");
    });
    // Runs after the lines are stored, because its page of metrics is what the view draws the
    // table from.
    const InvoiceLayoutResult result = InvoiceLayout::run(m_invoice);
    ASSERT_EQ(result.pages.size(), 1u);
    InvoiceView view;
    view.setPageSize(QSizeF(612, 792));
    // The view is given no template here; it takes the one set on the invoice.
    view.setInvoice(m_invoice);
    view.setMetrics(result.pages.front());
    const QStringList texts = draw(view).textList();
    const auto table = texts.indexOf(QStringLiteral("Table line"));
    ASSERT_GE(table, 0);
    // Every item's text, the footer's included, comes before the table's.
    EXPECT_LT(texts.indexOf(QStringLiteral("Thank you for your business.")), table);

    // Ten words in a frame 60 wide wrap to more lines than its height of 30 can hold.
    auto cut = addElement(InvoiceElementType::text, QRectF(10, 10, 60, 30),
                          QStringLiteral("one two three four five six seven eight nine ten"));
    const QStringList shown = draw(*viewOf(m_user)).textList();
    EXPECT_GE(shown.size(), 1);
    EXPECT_LT(shown.join(' ').size(), cut->text().size()); // the lines below the frame are not drawn
}

// The table sets its cells' pen once: whatever pen the painter comes with, every cell has the
// item's colour, the cells are drawn as when the painter already had it, and the pen is given back.
TEST_F(InvoiceViewDrawingTest, TableCellsHaveTheItemsColourWhateverPenThePainterCameWith)
{
    std::shared_ptr<InvoiceTemplateElement> element;
    write([&] {
        m_invoice->setInvoiceTemplate(m_template);
        auto section = addSection(QStringLiteral("S"));
        addFixed(*section, QStringLiteral("First line"), "1");
        addFixed(*section, QStringLiteral("Second line"), "2");
        element = m_template->jobItemsElement();
        element->setColorData(QStringLiteral("0 0 1 1"));
    });
    const InvoiceLayoutResult result = InvoiceLayout::run(m_invoice);
    ASSERT_EQ(result.pages.size(), 1u);
    const QColor blue(0, 0, 255);
    // Paints the table with the given starting pen, then one closing text whose recorded colour
    // reveals the pen left behind. The device is read after the painter has ended.
    auto cellsDrawnAfter = [&](const QColor& pen) {
        RecordingDevice device;
        QPainter painter(&device);
        painter.setPen(pen);
        LineItemsDrawing::drawJobItems(painter, *element, result.pages.front().get(), 1);
        painter.drawText(QPointF(1, 1), QStringLiteral("after"));
        painter.end();
        std::vector<std::tuple<QString, QPointF, QColor>> cells;
        for (const auto& text : device.engine().texts)
            cells.emplace_back(text.text, text.origin, text.color);
        return cells;
    };
    const auto fromRed = cellsDrawnAfter(Qt::red);
    // Two table lines and the closing text make at least three entries; with fewer, the checks
    // below would prove little.
    ASSERT_GE(fromRed.size(), 3u);
    EXPECT_EQ(fromRed.back(), std::make_tuple(QStringLiteral("after"), QPointF(1, 1), QColor(Qt::red)));
    // Stops one short of the end, because the last entry is the closing text, which has the
    // starting pen's red.
    for (size_t i = 0; i + 1 < fromRed.size(); ++i)
        EXPECT_EQ(std::get<2>(fromRed[i]), blue) << std::get<0>(fromRed[i]).toStdString();
    auto fromBlue = cellsDrawnAfter(blue);
    // The closing text is rightly blue in this run, so it is replaced by the other run's. The
    // comparison then covers the text, position and colour of the cells alone.
    fromBlue.back() = fromRed.back();
    EXPECT_EQ(fromBlue, fromRed);
}

// A view keeps its items' laid-out texts between paints: after each change a text depends on,
// the kept view must draw what a fresh view draws, and that must differ from before the change.
TEST_F(InvoiceViewDrawingTest, KeptTextLayoutsFollowEveryChangeTheyDependOn)
{
    // Bit flags: both is tokens | values = 3, and a case runs in each mode its mask contains.
    // Without an invoice a new client name has no way into the picture, so that case is marked for
    // values and would fail the check for a visible difference with tokens.
    enum Shown { tokens = 1, values = 2, both = 3 };
    struct Case {
        const char* name;
        int shown;
        std::function<void(InvoiceTemplateElement&)> change;
        // Applied to the kept view and the fresh one alike.
        std::function<void(InvoiceView&)> viewChange = [](InvoiceView&) {};
    };
    const std::vector<Case> cases = {
        {"text", both, [&](auto& e) { write([&] { e.setText(QStringLiteral("Bye <#Client Name#>")); }); }},
        {"font size", both,
         [&](auto& e) {
             write([&] { e.setFontSize(20); });
             e.clearCachedFonts();
         }},
        {"colour", both, [&](auto& e) { write([&] { e.setColor(Qt::red); }); }},
        {"alignment", both, [&](auto& e) { write([&] { e.setTextAlignmentCode(2); }); }},
        {"line spacing", values, [&](auto& e) { write([&] { e.setLineSpacing(12); }); }},
        {"narrower", both, [&](auto& e) { write([&] { e.setW(45); }); }},
        {"lower", both, [&](auto& e) { write([&] { e.setH(18); }); }},
        {"client name", values, [&](auto&) { write([&] { m_client->setName(QStringLiteral("Zenith Works")); }); }},
        {"page number", values, [](auto&) {}, [](auto& view) { view.setPageNumber(2); }},
    };
    write([&] { m_invoice->setInvoiceTemplate(m_user); });
    // The top 200 points are enough, since the text's frame ends at 10 + 80 = 90.
    auto render = [](InvoiceView& view) {
        QImage image(612, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view.drawPage(painter, QRectF(0, 0, 612, 200));
        return image;
    };
    for (const Shown shown : {tokens, values}) {
        for (const Case& c : cases) {
            if (!(c.shown & shown))
                continue;
            SCOPED_TRACE(std::string(c.name) + (shown == tokens ? " with tokens" : " with values"));
            auto element = addElement(InvoiceElementType::text, QRectF(10, 10, 300, 80),
                                      QStringLiteral("Hello <#Client Name#>\nPage <#Page Number#>"));
            // The client is shared by the cases, so its name is put back after the one that
            // renames it. The element is created anew each time.
            write([&] {
                element->setFontSize(12);
                m_client->setName(QStringLiteral("Acme"));
            });
            element->clearCachedFonts();
            // Starts on page 1 of 3, so the page number case can move to page 2 and still be
            // within the total.
            auto viewFor = [&] {
                auto view = viewOf(m_user, 1, 3);
                if (shown == values)
                    view->setInvoice(m_invoice);
                return view;
            };
            auto kept = viewFor();
            const QImage before = render(*kept);
            c.change(*element);
            c.viewChange(*kept);
            // No drain stands between the change and this paint, so the kept view cannot count on
            // having been notified; it has to notice by itself that a layout is out of date.
            const QImage after = render(*kept);
            auto fresh = viewFor();
            c.viewChange(*fresh);
            EXPECT_TRUE(after == render(*fresh));
            // Without this check a change that shows nowhere would pass, because an outdated
            // layout and a fresh one would look alike.
            EXPECT_FALSE(after == before);
            // Empties the template again, so the next case's picture holds its own text alone.
            write([&] { m_db->remove(element); });
        }
    }
}

TEST_F(InvoiceViewDrawingTest, PicturesOnScreenKeepTheirSizeRuleAndPrintLoadsInFull)
{
    const auto items = addOwnPictureItems(QSize(400, 400), {QRectF(10, 10, 100, 300), QRectF(200, 10, 300, 300)});
    const auto& small = items[0];
    const auto& large = items[1];
    auto view = viewOf(m_user);
    RecordingEngine& engine = draw(*view);
    // The pixels kept are not always the size drawn: the narrow frame's picture stays at 400 × 400
    // although it is drawn at 100 × 100, while the large frame's is reduced to 300 × 300.
    EXPECT_EQ(view->imageCache().at(small->id()).size(), QSize(400, 400));
    EXPECT_EQ(view->imageCache().at(large->id()).size(), QSize(300, 300));
    // Fitted into the frame: 100 × 100 in the narrow one, centred vertically.
    ASSERT_EQ(engine.images.size(), 2u);
    // The scale is the smaller of 100 / 400 and 300 / 400, and the spare height is split evenly:
    // 10 + (300 − 100) / 2 = 110.
    EXPECT_EQ(engine.images[0], QRectF(10, 110, 100, 100));

    // Printing caches nothing.
    auto printed = viewOf(m_user);
    // Painting into a PDF counts as printing. The view is a new one, so pictures cached by the
    // screen paint above cannot blur the result.
    onePagePdf(QSizeF(612, 792), [&](QPainter& painter) { printed->drawPage(painter, QRectF(0, 0, 612, 792)); });
    EXPECT_TRUE(printed->imageCache().empty());
}

TEST_F(InvoiceViewDrawingTest, AChangedPictureIsForgottenEvenWhenLaterCommitsMovedTheListBeforeItArrived)
{
    const auto items = addOwnPictureItems(QSize(200, 200), {QRectF(10, 10, 100, 100), QRectF(200, 10, 100, 100)});
    const auto& first = items[0];
    const auto& second = items[1];
    auto view = viewOf(m_user);
    // Delivers the changes from the setup first, so that the later drain brings just the two made
    // below.
    MainQueue::drain();
    draw(*view);
    ASSERT_EQ(view->imageCache().count(second->id()), 1u);

    // The second picture's item changes, then the first goes, both before either change is delivered.
    write([&] { second->setFrame(QRectF(200, 10, 150, 150)); });
    // Removing the first element moves the second from position 1 to position 0. When its own
    // change is delivered, the list has one entry left, so looking the element up at its old
    // position would miss it and leave its old picture cached.
    write([&] { m_db->remove(first); });
    MainQueue::drain();
    EXPECT_EQ(view->imageCache().count(second->id()), 0u) << "the changed item's picture is read again";
}

TEST_F(InvoiceViewDrawingTest, BackgroundPictureIsCachedUntilItsPlacementChanges)
{
    auto record = std::make_shared<StoredImage>();
    QImage picture(100, 100, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    write([&] {
        m_db->add(record);
        record->setImage(picture, true);
        m_user->setBackgroundImage(record);
        m_user->setBackgroundImagePositioningCode(2);
    });
    // Counting starts before the view exists, so the total of one below also shows that the setup
    // and the first paint post no notice.
    int notices = 0;
    auto observation = NotificationCenter::defaultCenter().observe(
        QStringLiteral("invoiceThumbnailNeedsUpdating"), nullptr, nullptr, [&](const Notification&) { ++notices; });
    auto view = viewOf(m_user);
    MainQueue::drain();
    RecordingEngine& first = draw(*view);
    ASSERT_EQ(first.images.size(), 1u);
    // The picture covers the page and keeps its shape: the scale is the larger of 612 / 100 and
    // 792 / 100, which gives 792 × 792, and the surplus width is split evenly, (612 − 792) / 2 =
    // −90.
    EXPECT_EQ(first.images.front(), QRectF(-90, 0, 792, 792));
    ASSERT_EQ(view->imageCache().count(record->id()), 1u);
    EXPECT_EQ(view->imageCache().at(record->id()).size(), QSize(792, 792));

    write([&] { m_user->setBackgroundImagePositioningCode(0); });
    MainQueue::drain();
    EXPECT_EQ(notices, 1);
    // The cached pixels were made at 792 × 792 for the old placement, so they must go when the
    // placement changes.
    EXPECT_EQ(view->imageCache().count(record->id()), 0u);
    // Code 0 centres the picture at its own size: (612 − 100) / 2 = 256 and (792 − 100) / 2 = 346.
    EXPECT_EQ(draw(*view).images.front(), QRectF(256, 346, 100, 100));
}

// An empty background record draws nothing and is not looked for on every paint; a picture
// stored into it later shows at once, on the screen and in print.
TEST_F(InvoiceViewDrawingTest, AnEmptyBackgroundShowsItsPictureOnceOneIsStored)
{
    auto record = std::make_shared<StoredImage>();
    write([&] {
        m_db->add(record);
        m_user->setBackgroundImage(record);
        m_user->setBackgroundImagePositioningCode(3);
    });
    auto view = viewOf(m_user);
    MainQueue::drain();
    EXPECT_TRUE(draw(*view).images.empty());
    // This paint runs after the first has already found the record empty, which is the state that
    // a picture stored later has to undo.
    EXPECT_TRUE(draw(*view).images.empty());
    QImage picture(60, 80, QImage::Format_ARGB32);
    picture.fill(Qt::green);
    write([&] { record->setImage(picture, false); });
    // Before the change is delivered, and after it.
    EXPECT_EQ(draw(*view).images.size(), 1u);
    MainQueue::drain();
    EXPECT_EQ(draw(*view).images.size(), 1u);
}

TEST_F(InvoiceViewDrawingTest, MissingPictureShowsACrossOnlyWithoutAnInvoice)
{
    auto logo = addElement(InvoiceElementType::image, QRectF(10, 10, 100, 50));
    write([&] { logo->setSubType(InvoiceTemplateElement::profileLogoSubType); });
    auto canvas = viewOf(m_user);
    // The cross is recorded as paths, and the logo is the only element, so paths can come from
    // nothing else.
    EXPECT_FALSE(draw(*canvas).paths.empty());

    write([&] { m_invoice->setInvoiceTemplate(m_user); });
    InvoiceView page;
    page.setPageSize(QSizeF(612, 792));
    page.setInvoice(m_invoice);
    // The same template reached through an invoice leaves the place blank, so a finished page does
    // not carry the marker for a missing picture.
    EXPECT_TRUE(draw(page).paths.empty());
}

TEST_F(InvoiceViewDrawingTest, StoredPageReplacesTheTemplate)
{
    addElement(InvoiceElementType::text, QRectF(10, 10, 200, 20), QStringLiteral("template text"));
    auto view = viewOf(m_user);
    auto document = std::make_shared<QPdfDocument>();
    // QPdfDocument reads through the device it is given, so the buffer stays open and in scope
    // until the page has been drawn.
    QBuffer reader;
    reader.setData(onePagePdf(QSizeF(612, 792), [](QPainter& painter) { painter.drawText(QPointF(50, 50), "stored"); }));
    reader.open(QIODevice::ReadOnly);
    document->load(&reader);
    view->setPdfPage(document, 0);
    RecordingEngine& engine = draw(*view);
    // The stored page arrives as one picture over the whole page, so neither its own word nor the
    // template's item is recorded as text.
    EXPECT_TRUE(engine.texts.empty());
    ASSERT_EQ(engine.images.size(), 1u);
    EXPECT_EQ(engine.images.front(), QRectF(0, 0, 612, 792));
}

// A stored page sized in hundreds of inches is pictured at fewer pixels; at full size its picture
// alone would take gigabytes.
TEST_F(InvoiceViewDrawingTest, AHugeStoredPageIsPicturedAtABoundedSize)
{
    // This is 44064 × 57024 points. At one pixel per point and four bytes per pixel, the picture
    // would take about 10 GB.
    const QSizeF huge(612 * 72, 792 * 72);
    auto document = std::make_shared<QPdfDocument>();
    QBuffer reader;
    reader.setData(onePagePdf(huge, [&](QPainter& painter) { painter.fillRect(QRectF(QPointF(0, 0), huge), Qt::black); }));
    reader.open(QIODevice::ReadOnly);
    document->load(&reader);
    InvoiceView view;
    view.setPageSize(huge);
    view.setPdfPage(document, 0);
    QImage shown(100, 100, QImage::Format_RGB32);
    shown.fill(Qt::white);
    {
        // The scale brings the whole page into the 100 × 100 image. The block ends the painter
        // before the pixels are read.
        QPainter painter(&shown);
        painter.scale(100 / huge.width(), 100 / huge.height());
        view.drawPage(painter, QRectF(QPointF(0, 0), huge));
    }
    // A black centre shows that the page was really pictured; if it had been left out, the white
    // fill would still be here.
    EXPECT_EQ(shown.pixelColor(50, 50), QColor(Qt::black));
}

} // namespace
} // namespace tessary::test
