#include "CanvasTestSupport.h"
#include "invoicerender/SelectionOverlay.h"
#include "model/StoredImage.h"
#include "platform/NotificationCenter.h"
#include "templateeditor/CanvasDropController.h"
#include "templateeditor/InvoiceItemMimeData.h"
#include "templateeditor/TemplateSelectorKeys.h"
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>

namespace tessary::test {
namespace {

class CanvasDragTest : public CanvasWidgetFixture {
protected:
    void SetUp() override
    {
        CanvasWidgetFixture::SetUp();
        m_pauses = NotificationCenter::defaultCenter().observe(
            QString(TemplateSelectorKeys::pauseUpdatesForTemplate), nullptr, nullptr,
            [this](const Notification& notification) { if (const QString* id = notification.objectAs<QString>()) m_paused << *id; });
    }
    void TearDown() override
    {
        m_pauses.invalidate();
        CanvasWidgetFixture::TearDown();
    }

    // An item of its own picture, drawn from a file of that size at 72 dpi.
    std::shared_ptr<InvoiceTemplateElement> addPicture(QRect frame, QSize pixels)
    {
        std::shared_ptr<InvoiceTemplateElement> picture;
        write([&] {
            picture = addItem(InvoiceElementType::image, frame, QStringLiteral("Picture"));
            picture->setSubType(InvoiceTemplateElement::ownImageSubType);
            picture->setImage(std::make_shared<StoredImage>());
            QImage image(pixels, QImage::Format_RGB32);
            image.fill(Qt::blue);
            image.setDotsPerMeterX(2835);
            image.setDotsPerMeterY(2835);
            picture->image()->setImage(image, false);
        });
        return picture;
    }

    QStringList m_paused;
    NotificationCenter::Observation m_pauses;
};

TEST_F(CanvasDragTest, AMoveIsWrittenOnceAtTheRelease)
{
    std::shared_ptr<InvoiceTemplateElement> box;
    write([&] { box = addItem(InvoiceElementType::shape, QRect(100, 100, 60, 40)); });
    takeCommits();
    press(QPointF(110, 110));
    MainQueue::drain();
    for (int i = 1; i <= 5; ++i)
        drag(QPointF(110 + 10 * i, 110 + 3 * i));
    EXPECT_EQ(box->frame(), QRectF(100, 100, 60, 40)) << "nothing is stored while dragging";
    EXPECT_EQ(m_canvas->shownFrame(*box), QRectF(150, 115, 60, 40));
    EXPECT_EQ(takeCommits(), 0);
    release(QPointF(160, 125));
    EXPECT_EQ(box->frame(), QRectF(150, 115, 60, 40));
    EXPECT_EQ(m_canvas->shownFrame(*box), box->frame());
    EXPECT_EQ(takeCommits(), 1);
    EXPECT_TRUE(m_paused.isEmpty());
}

TEST_F(CanvasDragTest, QuickClicksAndPressesWithoutMovesWriteNothing)
{
    std::shared_ptr<InvoiceTemplateElement> box;
    write([&] { box = addItem(InvoiceElementType::shape, QRect(100, 100, 60, 40)); });
    takeCommits();
    // Released before the move's turn came.
    press(QPointF(110, 110));
    release(QPointF(110, 110));
    MainQueue::drain();
    EXPECT_EQ(m_canvas->selectedElement(), box);
    EXPECT_FALSE(m_canvas->isTracking());
    // Released after the move started, before any move event.
    click(QPointF(120, 110));
    EXPECT_EQ(takeCommits(), 0);
    EXPECT_EQ(box->frame(), QRectF(100, 100, 60, 40));
}

TEST_F(CanvasDragTest, OtherWritesRunBetweenMoveEventsAndADeletedItemIsNotWritten)
{
    std::shared_ptr<InvoiceTemplateElement> box, other;
    write([&] {
        box = addItem(InvoiceElementType::shape, QRect(100, 100, 60, 40));
        other = addItem(InvoiceElementType::shape, QRect(400, 400, 60, 40));
    });
    press(QPointF(110, 110));
    MainQueue::drain();
    drag(QPointF(130, 110));
    write([&] { other->setName(QStringLiteral("Written meanwhile")); });
    drag(QPointF(140, 110));
    write([&] { m_db->remove(box); });
    drag(QPointF(150, 110));
    release(QPointF(150, 110));
    EXPECT_EQ(other->name(), QStringLiteral("Written meanwhile"));
    EXPECT_FALSE(m_canvas->isTracking());
    EXPECT_EQ(m_canvas->movedElement(), nullptr);
}

TEST_F(CanvasDragTest, OneMoveEventRepaintsOnlyTheOldAndTheNewArea)
{
    std::shared_ptr<InvoiceTemplateElement> box;
    write([&] { box = addItem(InvoiceElementType::shape, QRect(30, 30, 60, 40), QStringLiteral("Box")); });
    press(QPointF(40, 40));
    MainQueue::drain();
    // Nothing to snap to near here, so the guides stay hidden.
    drag(QPointF(45, 42), Qt::AltModifier);
    QApplication::processEvents();
    PaintRecorder recorder(m_canvas);
    const QRect before = m_canvas->redrawArea(*box);
    drag(QPointF(52, 47), Qt::AltModifier);
    const QRect after = m_canvas->redrawArea(*box);
    QApplication::processEvents();
    EXPECT_EQ(recorder.painted, QRegion(before) + QRegion(after));
    release(QPointF(52, 47));
}

TEST_F(CanvasDragTest, TheCanvasOwnWritesRepaintOnlyWhatTheyChanged)
{
    std::shared_ptr<InvoiceTemplateElement> box, other;
    write([&] {
        box = addItem(InvoiceElementType::shape, QRect(30, 30, 60, 40), QStringLiteral("Box"));
        other = addItem(InvoiceElementType::shape, QRect(400, 400, 60, 40), QStringLiteral("Other"));
    });
    m_canvas->selectElement(box);
    takeCommits();
    QApplication::processEvents();
    PaintRecorder recorder(m_canvas);
    const QRect before = m_canvas->redrawArea(*box);
    press(QPointF(90, 70));
    drag(QPointF(120, 90), Qt::AltModifier);
    release(QPointF(120, 90));
    EXPECT_EQ(takeCommits(), 1);
    QApplication::processEvents();
    EXPECT_EQ(recorder.painted, QRegion(before) + QRegion(m_canvas->redrawArea(*box)));

    recorder.painted = QRegion();
    const QRect otherBefore = m_canvas->redrawArea(*other);
    write([&] { other->setX(420); });
    takeCommits();
    QApplication::processEvents();
    EXPECT_EQ(recorder.painted, QRegion(otherBefore) + QRegion(m_canvas->redrawArea(*other)));
}

TEST_F(CanvasDragTest, SnappedMovesShowAGuideAcrossThePage)
{
    std::shared_ptr<InvoiceTemplateElement> text, box;
    write([&] {
        text = addItem(InvoiceElementType::text, QRect(50, 400, 100, 40));
        box = addItem(InvoiceElementType::shape, QRect(300, 100, 60, 40));
    });
    press(QPointF(310, 110));
    MainQueue::drain();
    drag(QPointF(61.5, 110)); // the left edge at 51.5
    EXPECT_EQ(m_canvas->shownFrame(*box).x(), 50);
    const QWidget* guide = m_canvas->snapGuides().verticalGuide();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->isVisible());
    EXPECT_EQ(guide->geometry(), QRect(49, 0, 1, m_canvas->height())) << "left of the position while the item is not on it";
    drag(QPointF(61.4, 110));
    EXPECT_EQ(guide->geometry(), QRect(50, 0, 1, m_canvas->height())) << "on the item's first column once it is there";
    EXPECT_EQ(m_canvas->grab(QRect(50, 20, 1, 1)).toImage().pixelColor(0, 0), QColor(240, 158, 255));
    drag(QPointF(61.5, 110), Qt::AltModifier);
    EXPECT_FALSE(guide->isVisible());
    EXPECT_EQ(m_canvas->shownFrame(*box).x(), 52) << "Alt follows the pointer";
    release(QPointF(61.5, 110));
    EXPECT_FALSE(guide->isVisible());
    EXPECT_EQ(box->frame(), QRectF(52, 100, 60, 40));
}

TEST_F(CanvasDragTest, CornerResizesWriteEveryEventAndPauseTheTileTwice)
{
    std::shared_ptr<InvoiceTemplateElement> box;
    write([&] { box = addItem(InvoiceElementType::shape, QRect(100, 100, 100, 50)); });
    m_canvas->selectElement(box);
    takeCommits();
    press(QPointF(200, 150));
    EXPECT_EQ(m_paused, QStringList{m_userTemplate->id()});
    drag(QPointF(230, 170));
    drag(QPointF(60, 70)); // past the opposite corner: flipped
    drag(QPointF(-50, 2000)); // off the page: up to its edge
    release(QPointF(-50, 2000));
    EXPECT_EQ(box->frame(), QRectF(0, 100, 100, 692));
    EXPECT_EQ(takeCommits(), 3);
    EXPECT_EQ(m_paused, (QStringList{m_userTemplate->id(), m_userTemplate->id()}));
}

TEST_F(CanvasDragTest, LineItemsSpacesFollowResizesAndLineDragsWithoutPausing)
{
    const auto items = m_userTemplate->jobItemsElement();
    write([&] {
        items->setFrame(QRect(100, 100, 300, 300));
        items->setHeaderHeight(100);
        items->setFooterHeight(50);
    });
    m_canvas->selectElement(items);
    takeCommits();
    press(QPointF(400, 400));
    drag(QPointF(400, 190));
    EXPECT_EQ(std::make_pair(items->headerHeight(), items->footerHeight()), std::make_pair(int64_t(60), int64_t(30)));
    drag(QPointF(400, 400));
    EXPECT_EQ(std::make_pair(items->headerHeight(), items->footerHeight()), std::make_pair(int64_t(100), int64_t(50)));
    release(QPointF(400, 400));
    m_paused.clear();

    press(QPointF(250, 200)); // the header line
    drag(QPointF(250, 20));
    EXPECT_EQ(items->headerHeight(), 0);
    drag(QPointF(250, 390));
    EXPECT_EQ(items->headerHeight(), 250) << "stops at the footer line";
    drag(QPointF(250, 180.9));
    EXPECT_EQ(items->headerHeight(), 80);
    release(QPointF(250, 180.9));
    press(QPointF(250, 350)); // the footer line
    drag(QPointF(250, 900));
    EXPECT_EQ(items->footerHeight(), 0);
    release(QPointF(250, 900));
    EXPECT_EQ(takeCommits(), 6);
    EXPECT_TRUE(m_paused.isEmpty());
    EXPECT_EQ(items->frame(), QRectF(100, 100, 300, 300));
}

TEST_F(CanvasDragTest, OwnPicturesKeepProportionsProfileLogosDoNot)
{
    const auto picture = addPicture(QRect(100, 100, 200, 100), QSize(200, 100));
    m_canvas->selectElement(picture);
    press(QPointF(300, 200));
    drag(QPointF(500, 400));
    EXPECT_EQ(picture->frame(), QRectF(100, 100, 200, 100)) << "never beyond the picture's natural size";
    drag(QPointF(200, 190));
    EXPECT_EQ(picture->frame(), QRectF(100, 100, 180, 90));
    release(QPointF(200, 190));

    write([&] { picture->setSubType(InvoiceTemplateElement::profileLogoSubType); });
    press(QPointF(280, 190));
    drag(QPointF(500, 300));
    release(QPointF(500, 300));
    EXPECT_EQ(picture->frame(), QRectF(100, 100, 400, 200));
}

TEST_F(CanvasDragTest, PicturesOfNoSizeResizeWithoutAFault)
{
    const auto flat = addPicture(QRect(100, 100, 0, 0), QSize(40, 20));
    m_canvas->selectElement(flat);
    press(QPointF(100, 100));
    drag(QPointF(100, 100));
    drag(QPointF(160, 130));
    release(QPointF(160, 130));
    EXPECT_EQ(flat->frame(), QRectF(100, 100, 60, 30));

    // A picture file that gives no size at all.
    const auto blank = addPicture(QRect(300, 300, 50, 50), QSize(40, 20));
    QFile::resize(blank->image()->fileURL(), 0);
    m_canvas->selectElement(blank);
    press(QPointF(350, 350));
    drag(QPointF(350, 350));
    drag(QPointF(400, 380));
    release(QPointF(400, 380));
    EXPECT_EQ(blank->frame(), QRectF(300, 300, 100, 100)) << "an unreadable file: the frame's own proportions";
}

TEST_F(CanvasDragTest, BuiltInTemplatesMoveAndResizeNothing)
{
    const auto builtIn = m_account->defaultInvoiceTemplates().at(0);
    open(builtIn);
    const auto element = builtIn->elements().at(0);
    const QRectF frame = element->frame();
    takeCommits();
    const QPointF inside = frame.center();
    press(inside);
    MainQueue::drain();
    drag(inside + QPointF(30, 30));
    release(inside + QPointF(30, 30));
    press(frame.bottomRight());
    drag(frame.bottomRight() + QPointF(30, 30));
    release(frame.bottomRight() + QPointF(30, 30));
    EXPECT_EQ(takeCommits(), 0);
    EXPECT_EQ(element->frame(), frame);
    EXPECT_TRUE(m_paused.isEmpty());
}

// What a window shows of the canvas: the pixels its paints left in the window's buffer.
QImage shownPixels(const TemplateCanvas& canvas)
{
    const QRect visible = canvas.visibleRegion().boundingRect();
    const QPoint origin = canvas.mapTo(canvas.window(), visible.topLeft());
    return canvas.screen()
        ->grabWindow(canvas.window()->winId(), origin.x(), origin.y(), visible.width(), visible.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The same part of the canvas drawn anew in one piece, by itself or by a fresh view.
QImage drawnAfresh(InvoiceView& view, const TemplateCanvas& canvas)
{
    const QRect visible = canvas.visibleRegion().boundingRect();
    QImage image(visible.size(), QImage::Format_RGB32);
    view.render(&image, QPoint(), QRegion(visible));
    return image;
}

// Resizes across other items' edges, so that guides show and go, then moves and nudges, writes
// made elsewhere, a change of the whole template, another selection and a part uncovered: the
// page shows after each what drawing it anew in one piece shows, and a fresh view agrees once
// nothing is selected.
TEST_F(CanvasDragTest, ThePageShowsAfterEachChangeWhatDrawingItAnewShows)
{
    std::shared_ptr<InvoiceTemplateElement> selected;
    write([&] {
        for (int i = 0; i < 24; ++i) {
            auto item = addItem(i % 3 == 0 ? InvoiceElementType::text : InvoiceElementType::shape,
                                QRect(20 + (i % 6) * 57, 20 + (i / 6) * 37, 70, 44), QStringLiteral("Item %1").arg(i));
            if (i % 3 == 0)
                item->setText(i % 2 ? QStringLiteral("Invoice <#Invoice Number#> of <#Invoice Date#>")
                                    : QStringLiteral("<#Client Name#>\n<#Client Address#>"));
            else
                item->setColorData(QStringLiteral("0.8 0.6 0.3 0.7"));
            item->setLineWidth(i % 4);
            if (i == 9)
                selected = item;
        }
        m_userTemplate->jobItemsElement()->setFrame(QRect(40, 60, 300, 200));
    });
    addPicture(QRect(150, 90, 60, 40), QSize(30, 20));
    m_canvas->selectElement(selected);
    takeCommits();
    QApplication::processEvents();
    // Qt's gradients step by a pixel or so with where a paint starts, so the handles' pixels are
    // left out while the item is selected.
    auto withoutHandles = [&](QImage image) {
        const auto shown = m_canvas->selectedElement();
        if (!shown)
            return image;
        QPainter painter(&image);
        const QPoint origin = m_canvas->visibleRegion().boundingRect().topLeft()
                              - (m_canvas->shownFrame(*shown).topLeft() - shown->frame().topLeft()).toPoint();
        for (int handle : {SelectionOverlay::topLeft, SelectionOverlay::topRight, SelectionOverlay::bottomLeft,
                           SelectionOverlay::bottomRight})
            painter.fillRect(
                SelectionOverlay::resizeHandleRect(*shown, handle).toAlignedRect().adjusted(-1, -1, 1, 1).translated(-origin),
                Qt::black);
        return image;
    };
    auto expectFreshPixels = [&](const char* step) {
        takeCommits();
        QApplication::processEvents();
        EXPECT_TRUE(withoutHandles(shownPixels(*m_canvas)) == withoutHandles(drawnAfresh(*m_canvas, *m_canvas))) << step;
    };
    const QPointF corner = SelectionOverlay::resizeHandleRect(*selected, SelectionOverlay::bottomRight).center();
    press(corner);
    for (int i = 1; i <= 30; ++i) {
        drag(corner + QPointF((i % 12) * 1.7, (i % 12) * 1.3));
        expectFreshPixels("resizing");
    }
    release(corner);
    expectFreshPixels("resized");
    const QPointF inside = selected->frame().center();
    press(inside);
    MainQueue::drain();
    for (int i = 1; i <= 12; ++i) {
        drag(inside + QPointF(i * 3.3, i * 2.1));
        expectFreshPixels("moving");
    }
    release(inside + QPointF(12 * 3.3, 12 * 2.1));
    expectFreshPixels("moved");
    auto nudge = [&](int key, const char* step) {
        QKeyEvent pressed(QEvent::KeyPress, key, Qt::ShiftModifier);
        QApplication::sendEvent(m_canvas, &pressed);
        expectFreshPixels(step);
    };
    for (int key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Up, Qt::Key_Right})
        nudge(key, "nudged");
    // Changes made elsewhere under and over the selected item, each followed by a nudge that
    // draws the item over what lies under it; a change of the whole page; a part uncovered with
    // nothing changed.
    std::shared_ptr<InvoiceTemplateElement> other = m_userTemplate->elements().at(3);
    std::shared_ptr<InvoiceTemplateElement> over = m_userTemplate->elements().at(15);
    write([&] {
        other->setColorData(QStringLiteral("0.2 0.4 0.9 1"));
        other->setFrame(QRectF(selected->frame().translated(-20, -12)));
        over->setFrame(QRectF(selected->frame().translated(30, 10)));
    });
    expectFreshPixels("written elsewhere");
    nudge(Qt::Key_Left, "nudged after a write elsewhere");
    write([&] { m_db->remove(m_userTemplate->elements().at(7)); });
    expectFreshPixels("deleted elsewhere");
    nudge(Qt::Key_Up, "nudged after a deletion elsewhere");
    write([&] { m_userTemplate->setBackgroundColorData(QStringLiteral("1 1 0.9 1")); });
    expectFreshPixels("template changed");
    nudge(Qt::Key_Down, "nudged after a template change");
    m_canvas->selectElement(other);
    expectFreshPixels("selected another");
    nudge(Qt::Key_Right, "nudged another");
    // Tiles and a picture dropped under the line items, onto the last drop and beside them; a
    // drop followed at once by a write under it; a nudge of a dropped item.
    auto& drops = *m_canvas->findChild<CanvasDropController*>();
    auto dropTile = [&](InvoiceLayoutItemType type, QPointF point, const char* step) {
        drops.drop(InvoiceItemMimeData(type), point, true);
        expectFreshPixels(step);
    };
    dropTile(InvoiceLayoutItemType::clientName, QPointF(200, 150), "dropped under the line items");
    dropTile(InvoiceLayoutItemType::shape, QPointF(205, 150), "dropped onto the last drop");
    dropTile(InvoiceLayoutItemType::customText, QPointF(420, 330), "dropped beside the line items");
    dropTile(InvoiceLayoutItemType::tasksPlaceholder, QPointF(150, 120), "line items dropped over the line items");
    const QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("dropped.png"));
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(QColor(200, 40, 40, 128));
    ASSERT_TRUE(picture.save(file));
    drops.addImageElement(file, QPointF(190, 160));
    expectFreshPixels("picture dropped");
    drops.drop(InvoiceItemMimeData(InvoiceLayoutItemType::shape), QPointF(400, 320), true);
    write([&] { other->setFrame(QRectF(m_canvas->selectedElement()->frame().translated(10, 10))); });
    expectFreshPixels("dropped, then written under");
    nudge(Qt::Key_Left, "nudged a dropped item");
    {
        QWidget cover(m_canvas);
        cover.setGeometry(30, 40, 150, 120);
        cover.setAutoFillBackground(true);
        cover.show();
        QApplication::processEvents();
    }
    expectFreshPixels("uncovered");
    m_canvas->selectElement(nullptr);
    takeCommits();
    QApplication::processEvents();
    InvoiceView fresh;
    fresh.resize(m_canvas->size());
    fresh.setTemplate(m_userTemplate);
    MainQueue::drain();
    EXPECT_TRUE(shownPixels(*m_canvas) == drawnAfresh(fresh, *m_canvas));
}

} // namespace
} // namespace tessary::test
