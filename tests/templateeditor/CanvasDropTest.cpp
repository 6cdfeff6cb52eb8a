/*
 * Checks what drags and drops on the invoice canvas do to the template, the selection, the snap
 * edges and an open text edit. Tests mostly call the drop controller directly with mime data and a
 * page point; where the event itself matters, they hand a QDropEvent to its filter. A tile's item
 * exists as soon as the drop returns, while pictures arrive in later turns of the main queue, so
 * those tests drain it before looking for the new item. New items come last in the template's
 * element list, which is how the tests find them.
 */
#include "DropsTestSupport.h"
#include "model/StoredImage.h"
#include "templateeditor/DropsFolder.h"
#include "templateeditor/InvoiceItemMimeData.h"
#include "templateeditor/SnapEdges.h"
#include <QBuffer>
#include <QCoreApplication>
#include <QTextCursor>
#include <QTextEdit>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace tessary::test {
namespace {

class CanvasDropTest : public DropsFixture {};

TEST_F(CanvasDropTest, ATileMakesAnItemOfItsKindCentredOnTheDropPointAndSelectsIt)
{
    struct Case {
        InvoiceLayoutItemType type;
        QPointF point;
        InvoiceElementType kind;
        QString text;
    };
    const Case cases[] = {
        {InvoiceLayoutItemType::totalCost, {100, 100}, InvoiceElementType::text, "<#Total Cost#>"},
        {InvoiceLayoutItemType::customText, {300, 400}, InvoiceElementType::text, "Double click to edit"},
        {InvoiceLayoutItemType::profileLogo, {100, 100}, InvoiceElementType::image, "<#Profile Logo#>"},
        {InvoiceLayoutItemType::shape, {100, 100}, InvoiceElementType::shape, ""},
        {InvoiceLayoutItemType::totalPages, {10, 5}, InvoiceElementType::text, "<#Total Pages#>"}, // partly off the page
    };
    for (const Case& c : cases) {
        const int64_t before = itemCount();
        // The mime data is a temporary that is gone once the call returns. The last argument is
        // true for tiles and false for files and picture data in these tests.
        m_drops->drop(InvoiceItemMimeData(c.type), c.point, true);
        // Fatal, since lastItem() would otherwise return an older item and the checks below would
        // judge the wrong one. No drain comes first: the tile's item must exist when drop returns.
        ASSERT_EQ(itemCount(), before + 1);
        const auto item = lastItem();
        EXPECT_EQ(item->frame(), QRectF(c.point.x() - 60, c.point.y() - 40, 120, 80));
        EXPECT_EQ(item->type(), c.kind);
        EXPECT_EQ(item->name(), displayName(c.type));
        EXPECT_EQ(item->text(), c.text);
        EXPECT_EQ(m_canvas->selectedElement(), item);
    }
    // The last case in plain numbers: 10 - 60 and 5 - 40. An item dropped near the corner keeps
    // its negative position instead of being pushed onto the page.
    EXPECT_EQ(lastItem()->frame().topLeft(), QPointF(-50, -35));
}

// A drop adds the lines of the item selected before to the snap edges instead of gathering
// every item's again: they stay what gathering them afresh gives, through writes made elsewhere
// and another template shown.
TEST_F(CanvasDropTest, SnapEdgesAfterDropsAreThoseGatheredAfresh)
{
    std::shared_ptr<InvoiceTemplateElement> other;
    std::shared_ptr<InvoiceTemplate> second;
    write([&] {
        other = addItem(InvoiceElementType::shape, QRect(33, 47, 90, 61));
        second = InvoiceTemplate::createUserTemplate(*m_account, 1, *m_db);
    });
    // Drains, delivers the pending database changes and drains again, as a delivery may queue more
    // work. Only then are the canvas's edges compared with newly gathered ones; the step names the
    // drop that failed.
    auto expectFresh = [&](const std::shared_ptr<InvoiceTemplate>& shown, const char* step) {
        MainQueue::drain();
        m_db->deliverPendingChanges();
        MainQueue::drain();
        SnapEdges fresh;
        // Must get the selection the canvas has now: after a drop that is the new item, whose own
        // lines join the edges only with a later drop.
        fresh.collect(shown.get(), m_canvas->selectedElement().get(), m_canvas->pageSize());
        EXPECT_EQ(m_canvas->snapEdges().verticalEdges(), fresh.verticalEdges()) << step;
        EXPECT_EQ(m_canvas->snapEdges().horizontalEdges(), fresh.horizontalEdges()) << step;
    };
    auto dropTile = [&](InvoiceLayoutItemType type, QPointF point) { m_drops->drop(InvoiceItemMimeData(type), point, true); };
    // Gives the first drop an earlier selection whose lines it has to add.
    m_canvas->selectElement(other);
    dropTile(InvoiceLayoutItemType::clientName, QPointF(200, 300));
    expectFresh(m_userTemplate, "dropped with an item selected");
    // The tile before it covers 120 by 80 from (140, 260), so this point lies inside that item.
    // The half unit puts the new left edge at 151.5, which must survive without rounding.
    dropTile(InvoiceLayoutItemType::shape, QPointF(211.5, 317));
    expectFresh(m_userTemplate, "dropped onto the last drop");
    // The last drop is selected now, not this item, so lines already gathered for it go stale: its
    // left edge moves from 33 to 140.
    write([&] { other->setFrame(QRectF(140, 90, 75, 33)); });
    dropTile(InvoiceLayoutItemType::customText, QPointF(400, 500));
    expectFresh(m_userTemplate, "dropped after a write elsewhere");
    // Without a selection there is no earlier item whose lines the drop could add, and none may be
    // added twice.
    m_canvas->selectElement(nullptr);
    dropTile(InvoiceLayoutItemType::totalCost, QPointF(100, 600));
    expectFresh(m_userTemplate, "dropped with nothing selected");
    m_canvas->selectElement(nullptr);
    // Edges gathered for the first template must not carry over to this one.
    show(second);
    dropTile(InvoiceLayoutItemType::shape, QPointF(300, 100));
    expectFresh(second, "dropped on another template");
}

TEST_F(CanvasDropTest, TilesCountOnlyFromThisProcessAndOnlyOnUserTemplates)
{
    const int64_t before = itemCount();
    InvoiceItemMimeData mime(InvoiceLayoutItemType::clientName);
    // A synthetic drop has no source, as one from another program. Qt delivers no synthetic drag
    // events to widgets, so it goes to the canvas's filter as a real one would.
    QDropEvent event(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(m_drops)->eventFilter(m_canvas.get(), &event);
    // The event counts as accepted even though no item follows, so acceptance says nothing about
    // whether the tile was used.
    EXPECT_TRUE(event.isAccepted());
    MainQueue::drain();
    EXPECT_EQ(itemCount(), before);

    auto builtIn = m_account->defaultInvoiceTemplates().at(0);
    const int64_t builtInCount = builtIn->elements().count();
    show(builtIn);
    EXPECT_FALSE(m_canvas->acceptDrops());
    // Goes straight to the controller, past the widget's refusal of drops, so the drop itself has
    // to turn down a built-in template. Passing true rules out the tile's origin as the reason.
    m_drops->drop(mime, QPointF(100, 100), true);
    EXPECT_EQ(builtIn->elements().count(), builtInCount);
}

TEST_F(CanvasDropTest, TheImageTileAsksForAPictureAndAddsNothingWhenCancelled)
{
    const int64_t before = itemCount();
    // The panel has no answer set yet, which acts as cancelling. Draining before the count gives a
    // wrongly added item time to appear.
    m_drops->drop(InvoiceItemMimeData(InvoiceLayoutItemType::customImage), QPointF(200, 200), true);
    MainQueue::drain();
    EXPECT_EQ(m_panel.asked, 1);
    EXPECT_EQ(itemCount(), before);

    m_panel.answer = writePicture("Logo.png", QSize(80, 50));
    m_drops->drop(InvoiceItemMimeData(InvoiceLayoutItemType::customImage), QPointF(200, 200), true);
    EXPECT_EQ(itemCount(), before); // the picture comes two turns later
    MainQueue::drain();
    ASSERT_EQ(itemCount(), before + 1);
    const auto item = lastItem();
    EXPECT_EQ(item->name(), QStringLiteral("Logo"));
    // Centred with the picture's own size rather than a tile's 120 by 80: 200 - 40 and 200 - 25.
    EXPECT_EQ(item->frame(), QRectF(160, 175, 80, 50));
    EXPECT_EQ(item->subType(), InvoiceTemplateElement::ownImageSubType);
    ASSERT_TRUE(item->image());
    EXPECT_TRUE(QFileInfo(item->image()->fileURL()).isFile());
    EXPECT_EQ(m_canvas->selectedElement(), item);
}

TEST_F(CanvasDropTest, PictureSizesFitThePageKeepingTheirProportions)
{
    struct Case {
        QSizeF native;
        QSizeF fitted;
    };
    // For 1224 by 2448 the width halves the picture to 612 by 1224, then the height scales it by
    // 792 / 1224 to 396 by 792. A picture that fits is not enlarged. No side falls below 1, so for
    // 0.2 by 0.4 the minimum wins over the proportions.
    const Case cases[] = {
        {{80, 50}, {80, 50}},
        {{1224, 100}, {612, 50}},    // too wide
        {{100, 1584}, {50, 792}},    // too high
        {{1224, 2448}, {396, 792}},  // both: width first, then height
        {{0.2, 0.4}, {1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanvasDropController::fittedSize(c.native, QSizeF(612, 792)), c.fitted) << c.native.width();
}

TEST_F(CanvasDropTest, EachDroppedFileBecomesAPictureItemInItsOrder)
{
    const QString wide = writePicture("Wide.png", QSize(1224, 400));
    const QString small = writePicture("Small.png", QSize(40, 30));
    const QString capitals = m_folder + "/Scan.PDF";
    QFile::copy(small, capitals); // a picture under a PDF's name in capitals: a raster picture
    const QString words = m_folder + "/notes.png";
    {
        // The name promises a picture but the bytes hold none, so a check of the suffix alone
        // would let it through. The block's end closes the file, which puts its content on disk
        // before the drop reads it.
        QFile file(words);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no picture here");
    }
    // A folder with a picture's suffix must be skipped as well.
    QDir(m_folder).mkdir("Folder.png");
    QMimeData mime;
    // Of the six URLs only Wide, Small and Scan become items. The unusable ones stand between and
    // after the good ones, so skipping one must neither end the run nor disturb the order.
    mime.setUrls({QUrl::fromLocalFile(wide), QUrl::fromLocalFile(words), QUrl::fromLocalFile(m_folder + "/Folder.png"),
                  QUrl::fromLocalFile(small), QUrl::fromLocalFile(capitals), QUrl("https://example.com/remote.png")});
    const int64_t before = itemCount();
    m_drops->drop(mime, QPointF(300, 300), false);
    MainQueue::drain();
    ASSERT_EQ(itemCount(), before + 3);
    auto elements = m_userTemplate->elements();
    // Indexes start at 0, so the old count is the index of the first item this drop added.
    const auto first = elements.at(before);
    const auto second = elements.at(before + 1);
    const auto third = elements.at(before + 2);
    EXPECT_EQ(first->name(), QStringLiteral("Wide"));
    // 1224 by 400 is fitted to 612 by 200 and then centred: 300 - 306 gives -6. The files are not
    // staggered; the small one is centred on the same point, at 300 - 20 and 300 - 15.
    EXPECT_EQ(first->frame(), QRectF(-6, 200, 612, 200));
    EXPECT_EQ(second->name(), QStringLiteral("Small"));
    EXPECT_EQ(second->frame(), QRectF(280, 285, 40, 30));
    EXPECT_EQ(third->name(), QStringLiteral("Scan"));
    EXPECT_FALSE(third->image()->isVectorImage());
    EXPECT_EQ(m_canvas->selectedElement(), third);
}

TEST_F(CanvasDropTest, ADroppedPictureShowsAsItsStoredCopyReadBackShows)
{
    struct Case {
        QImage::Format format;
        int dotsPerMeter;
        QSize size;
    };
    const Case cases[] = {
        {QImage::Format_RGB32, 2835, {300, 200}},
        {QImage::Format_ARGB32, 5906, {500, 240}},  // translucent, 150 dpi
        {QImage::Format_Grayscale8, 2835, {90, 70}}, // read back from the file
        {QImage::Format_RGB32, 2835, {1500, 300}},   // fitted to the page's width
    };
    for (const Case& c : cases) {
        // Each pattern is drawn with alpha from 80 to 255 and converted afterwards; formats
        // without an alpha channel lose it there.
        QImage picture(c.size, QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgba(x % 256, (y * 3) % 256, (x + y) % 256, 80 + (x * y) % 176));
        picture = picture.convertToFormat(c.format);
        picture.setDotsPerMeterX(c.dotsPerMeter);
        picture.setDotsPerMeterY(c.dotsPerMeter);
        // Overwritten in each round, while items from earlier rounds stay on the page and show in
        // both renderings.
        const QString file = m_folder + QStringLiteral("/Dropped.png");
        ASSERT_TRUE(picture.save(file, "PNG"));
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        m_drops->drop(mime, QPointF(300, 400), false);
        MainQueue::drain();
        const auto item = lastItem();
        QImage shown(612, 792, QImage::Format_ARGB32_Premultiplied);
        m_canvas->render(&shown);
        // Makes the second rendering read the stored copy. Without this both could come from the
        // same cached image and the comparison would prove nothing.
        m_canvas->forgetCachedImage(item->id());
        QImage read(612, 792, QImage::Format_ARGB32_Premultiplied);
        m_canvas->render(&read);
        // Compared pixel by pixel without tolerance, so scaling and colour conversion must give
        // the same result on both paths.
        EXPECT_TRUE(shown == read) << int(c.format) << " " << c.size.width();
    }
}

TEST_F(CanvasDropTest, PictureDataIsStoredAndItsSavedCopyRemoved)
{
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    // 2835 dots per metre are about 72 per inch, one dot per point, so 30 by 20 pixels become a
    // frame of 30 by 20.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QMimeData mime;
    mime.setData("image/png", png);
    const int64_t before = itemCount();
    m_drops->drop(mime, QPointF(100, 100), false);
    // Checked before the drain: the call has already saved the bytes as a file, while making the
    // item is still queued. The folder must hold no other files at this point.
    EXPECT_EQ(QDir(DropsFolder::path()).entryList(QDir::Files).size(), 1);
    MainQueue::drain();
    ASSERT_EQ(itemCount(), before + 1);
    EXPECT_EQ(lastItem()->name(), QStringLiteral("Image"));
    EXPECT_EQ(lastItem()->frame(), QRectF(85, 90, 30, 20));
    EXPECT_TRUE(QDir(DropsFolder::path()).entryList(QDir::Files).isEmpty());
}

TEST_F(CanvasDropTest, DraggingOverATextItemOpensItForEditingAndLeavingItClosesIt)
{
    std::shared_ptr<InvoiceTemplateElement> text, picture, shape;
    write([&] {
        text = addItem(InvoiceElementType::text, QRect(100, 100, 200, 40), "Text");
        text->setText("Dear <#Client Name#>");
        picture = addItem(InvoiceElementType::image, QRect(100, 300, 100, 100), "Picture");
        shape = addItem(InvoiceElementType::shape, QRect(300, 300, 100, 100), "Shape");
    });
    // First over the shape, then over the picture: neither may open the editor.
    m_drops->dragMoved(QPointF(350, 350));
    m_drops->dragMoved(QPointF(150, 350));
    EXPECT_FALSE(m_editor->isEditing());
    m_drops->dragMoved(QPointF(150, 120));
    ASSERT_TRUE(m_editor->isEditing());
    EXPECT_EQ(m_editor->editedElement(), text);
    // The frame runs from 100 up to but not including 300 across and 140 down, so (299, 139) is
    // its last whole point.
    m_drops->dragMoved(QPointF(299, 139));
    EXPECT_TRUE(m_editor->isEditing());
    m_drops->dragMoved(QPointF(300, 120)); // the right edge lies outside
    EXPECT_FALSE(m_editor->isEditing());
    EXPECT_EQ(text->text(), QStringLiteral("Dear <#Client Name#>"));
}

TEST_F(CanvasDropTest, ADropOnTheTextADragOpenedGoesIntoItWhenTheTextTakesIt)
{
    // The editor opens under a pointer that then stays still: the drop still reaches the canvas.
    std::shared_ptr<InvoiceTemplateElement> text;
    write([&] {
        text = addItem(InvoiceElementType::text, QRect(100, 100, 200, 40), "Text");
        text->setText("Dear ");
    });
    m_canvas->show();
    InvoiceItemMimeData tile(InvoiceLayoutItemType::clientName);
    // Picture data, which the text refuses and the page takes.
    QFile picture(writePicture("Stamp.png", QSize(40, 30)));
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    QMimeData data;
    data.setData("image/png", picture.readAll());
    // Both cases run on the same item, in this order. The tile fills in the token and adds no
    // item; the picture leaves that text alone and adds one, so the second case expects the text
    // the first one left.
    const struct {
        const QMimeData* mime;
        QString text;
        int64_t added;
    } cases[] = {{&tile, "Dear <#Client Name#>", 0}, {&data, "Dear <#Client Name#>", 1}};
    for (const auto& c : cases) {
        m_drops->dragMoved(QPointF(250, 110));
        ASSERT_TRUE(m_editor->isEditing());
        const int64_t before = itemCount();
        // This event has no source either, which would keep the tile off the page, yet the open
        // text takes it.
        QDropEvent dropped(QPointF(250, 110), Qt::CopyAction, c.mime, Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject*>(m_drops)->eventFilter(m_canvas.get(), &dropped);
        MainQueue::drain();
        EXPECT_TRUE(dropped.isAccepted());
        EXPECT_EQ(itemCount(), before + c.added) << qPrintable(c.text);
        EXPECT_FALSE(m_editor->isEditing());
        EXPECT_EQ(text->text(), c.text);
    }
}

TEST_F(CanvasDropTest, ADropWhileEditingWritesTheTextFirst)
{
    std::shared_ptr<InvoiceTemplateElement> text;
    write([&] { text = addItem(InvoiceElementType::text, QRect(100, 100, 200, 40), "Text"); });
    m_canvas->beginTextEditing(text);
    ASSERT_TRUE(m_editor->isEditing());
    {
        QTextCursor cursor(m_editor->textView()->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText("Typed");
    }
    // The point lies outside the text item, so the page takes the tile. No drain follows: the
    // typed text must be written by the time drop returns.
    m_drops->drop(InvoiceItemMimeData(InvoiceLayoutItemType::shape), QPointF(400, 500), true);
    EXPECT_FALSE(m_editor->isEditing());
    EXPECT_EQ(text->text(), QStringLiteral("Typed"));
    EXPECT_EQ(lastItem()->type(), InvoiceElementType::shape);
}

} // namespace
} // namespace tessary::test
