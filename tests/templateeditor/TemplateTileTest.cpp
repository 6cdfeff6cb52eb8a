/*
 * Checks how a template's tile keeps its small picture current and how that picture is painted. A
 * change of the template, or a notification carrying its id, starts the tile's coalescing timer;
 * when the timer fires, a rendering is queued and its result stored in the template's preview
 * image. The fixture counts stored pictures by watching imageUUID, and tests compare that count
 * with a value taken beforehand. Timers are fired by hand and settle lets the queued work run, so
 * no test waits for real time. The last test drives TilePicture on its own, the class that holds
 * the scaled copy the tile paints.
 */
#include "SelectorTestSupport.h"
#include "invoicerender/InvoiceRenderKeys.h"
#include "platform/NotificationCenter.h"
#include "templateeditor/TemplateThumbnail.h"
#include "templateeditor/TilePicture.h"
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTextDocument>

namespace tessary::test {

// A tile of the user's one template "Mine", filled as the selector fills it, and a count of the
// pictures stored for it.
class TemplateTileTest : public SelectorTest {
protected:
    void SetUp() override
    {
        SelectorTest::SetUp();
        addUserTemplates({QStringLiteral("Mine")});
        m_mine = userTemplate(0);
        showSelector();
        m_tile = tile({1, 0});
        ASSERT_TRUE(m_tile);
        // Counts changes of imageUUID only, so a write to another property of the preview image
        // does not count as a stored picture. The lambda captures the fixture, which is why
        // TearDown invalidates the token.
        m_pictureObservation = m_mine->previewImage()->observe([this](const db::ObjectChange& change) {
            if (change.kind == db::ObjectChange::Kind::Change && change.hasProperty(QStringLiteral("imageUUID")))
                ++m_storedPictures;
        });
    }
    void TearDown() override
    {
        // The observation ends first, so no late change reaches the counter while the template and
        // the base fixture are being taken down.
        m_pictureObservation.invalidate();
        m_mine.reset();
        SelectorTest::TearDown();
    }

    void setPage(double width, double height)
    {
        // Takes the sides in points and stores them divided by 72 with unit code 0: 612 by 792
        // becomes 8.5 by 11. All three properties go into one write, so no page with only one new
        // side is ever announced.
        m_db->write([&] {
            m_mine->setPaperSizeUnitCode(0);
            m_mine->setPaperSizeWidth(float(width / 72));
            m_mine->setPaperSizeHeight(float(height / 72));
        });
        settle();
    }
    // Fires the tile's timer as 0.2 seconds of quiet would, and lets the rendering run.
    void quietPeriodEnds()
    {
        // With no timer running this only settles. A test can therefore call it to show that
        // nothing was asked for, and the picture count stays as it was.
        if (m_tile->coalescingTimer()->isActive())
            m_tile->thumbnailTimerFired();
        settle();
    }
    QSize storedPictureSize() const
    {
        // Reads the size from the file itself, so it reports what was stored and not what the tile
        // holds for painting.
        return QImageReader(m_mine->previewImage()->fileURL()).size();
    }

    std::shared_ptr<InvoiceTemplate> m_mine;
    InvoiceTemplateCollectionViewItem* m_tile = nullptr;
    int m_storedPictures = 0;
    db::NotificationToken m_pictureObservation;
};

TEST_F(TemplateTileTest, PagesAreStoredWithin130PointsAndShownWithin61By60)
{
    struct Case {
        const char* name;
        QSizeF page;
        QSize stored;
        QSize shown;
    };
    // The longer fit decides the scale and the other side is rounded. For A4, 130 / 841.89 is
    // about 0.1544, and 595.28 times that is 91.9, stored as 92; shown, 92 * 60 / 130 is 42.5 less
    // a little, so 42. The small page already fits 130 and is stored at its own size, never
    // enlarged, then shown 61 wide and 30.5 high, rounded to 31.
    const std::vector<Case> cases{
        {"A4", {595.28, 841.89}, {92, 130}, {42, 60}},
        {"US Letter", {612, 792}, {100, 130}, {46, 60}},
        {"landscape A4", {841.89, 595.28}, {130, 92}, {61, 43}},
        {"small", {100, 50}, {100, 50}, {61, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TemplateThumbnail::fittedSize(c.page), c.stored);
        setPage(c.page.width(), c.page.height());
        ASSERT_TRUE(m_tile->coalescingTimer()->isActive()) << "a change of the page asks for a picture";
        quietPeriodEnds();
        EXPECT_EQ(storedPictureSize(), c.stored);
        EXPECT_EQ(m_tile->picture().rect().size(), c.shown);
    }
}

// The tooltip took a name such as "<b>Bold</b> & Co" for markup and showed it bold.
TEST_F(TemplateTileTest, TheNameTooltipShowsTheNameAsWritten)
{
    const QString name = QStringLiteral("<b>Bold</b> & Co");
    m_db->write([&] { m_mine->setName(name); });
    settle();
    const QString tip = m_tile->templateNameTextField()->toolTip();
    QTextDocument document;
    document.setHtml(tip);
    // A Qt tooltip decides by itself whether its text is markup. The test makes the same choice: a
    // tip that would be taken for rich text is parsed and its visible text compared, any other is
    // compared as it stands. Escaped markup and plain text both pass.
    EXPECT_EQ(Qt::mightBeRichText(tip) ? document.toPlainText() : tip, name);
}

TEST_F(TemplateTileTest, ABurstOfChangesGivesOneRenderingAndOtherIdsAreIgnored)
{
    const int before = m_storedPictures;
    // Three separate writes, each able to ask for a picture. The name label follows at once, but
    // the timer is still pending after them, so a single firing covers all three.
    for (const char* name : {"One", "Two", "Three"})
        m_db->write([&] { m_mine->setName(QString::fromLatin1(name)); });
    settle();
    EXPECT_TRUE(m_tile->coalescingTimer()->isActive());
    EXPECT_EQ(m_tile->templateNameTextField()->text(), QStringLiteral("Three"));
    quietPeriodEnds();
    EXPECT_EQ(m_storedPictures, before + 1);
    EXPECT_FALSE(m_tile->coalescingTimer()->isActive()) << "storing the picture does not ask again";

    // Page views announce changes by id; only this template's id counts.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(kInvoiceThumbnailNeedsUpdating, builtIn(0)->id());
    // A post without an id, or with a number in its place, must match no template. Treating either
    // as meant for everyone would make every tile render.
    center.post(kInvoiceThumbnailNeedsUpdating);
    center.post(kInvoiceThumbnailNeedsUpdating, 42);
    EXPECT_FALSE(m_tile->coalescingTimer()->isActive());
    center.post(kInvoiceThumbnailNeedsUpdating, m_mine->id());
    EXPECT_TRUE(m_tile->coalescingTimer()->isActive());
    quietPeriodEnds();
    EXPECT_EQ(m_storedPictures, before + 2);
}

TEST_F(TemplateTileTest, ADeletedPictureFileIsRenderedAndStoredAgain)
{
    const QString file = m_mine->previewImage()->fileURL();
    ASSERT_TRUE(QFile::exists(file));
    // The file disappears behind the model's back, so no change is announced. Only showPreview, on
    // looking for the picture, can notice that it is missing and start the timer.
    ASSERT_TRUE(QFile::remove(file));
    const int before = m_storedPictures;
    m_tile->showPreview();
    EXPECT_TRUE(m_tile->coalescingTimer()->isActive());
    quietPeriodEnds();
    EXPECT_EQ(m_storedPictures, before + 1);
    // The path is asked for again, because the picture just stored came with a new imageUUID and
    // the old path need not be the one in use.
    EXPECT_TRUE(QFile::exists(m_mine->previewImage()->fileURL()));
}

TEST_F(TemplateTileTest, ATemplateDeletedWhileQueuedStoresNothingAndTheTileCanRenderAgain)
{
    // A tile of its own: the strip drops its tile of a deleted template.
    InvoiceTemplateCollectionViewItem alone;
    alone.setInvoiceTemplate(m_mine);
    alone.setTemplate(m_mine);
    settle();
    alone.scheduleThumbnailUpdate();
    // Firing the timer only queues the rendering, and thumbnailIsUpdating stays true until settle.
    // That gap is where the template gets deleted.
    alone.thumbnailTimerFired();
    EXPECT_TRUE(alone.thumbnailIsUpdating());
    // The observation watches an object that is about to go, so it ends before the delete.
    // Dropping m_mine afterwards leaves this test holding no reference to the template either.
    m_pictureObservation.invalidate();
    m_db->write([&] { m_mine->deleteWithElements(*m_db); });
    m_mine.reset();
    settle();
    EXPECT_FALSE(alone.invoiceTemplate());
    // The flag has to be cleared even though nothing was stored. If it stayed set, the tile would
    // look busy and the rendering for the next template below could be held back.
    EXPECT_FALSE(alone.thumbnailIsUpdating());

    // Given another template, it renders for that one.
    auto other = builtIn(0);
    alone.setInvoiceTemplate(other);
    alone.setTemplate(other);
    settle();
    alone.scheduleThumbnailUpdate();
    // The fixture's counter watches only "Mine", so here the imageUUID itself is compared before
    // and after.
    const QString before = other->previewImage()->imageUUID();
    alone.thumbnailTimerFired();
    settle();
    EXPECT_NE(other->previewImage()->imageUUID(), before);
}

TEST_F(TemplateTileTest, APageWithAZeroSideIsRenderedOnceUntilSomethingChanges)
{
    // No picture of this page is stored yet.
    m_db->write([&] { m_mine->previewImage()->removeImageFile(); });
    settle();
    // A page 0 wide gives no picture to store. Since the stored file was removed above,
    // showPreview finds nothing here either, which for an ordinary page starts the timer; for this
    // page it must not, or the tile would ask again after every attempt.
    setPage(0, 400);
    quietPeriodEnds();
    EXPECT_FALSE(m_tile->coalescingTimer()->isActive()) << "no endless rendering of nothing";
    m_tile->showPreview();
    EXPECT_FALSE(m_tile->coalescingTimer()->isActive());

    // A change of the template may make a page again.
    setPage(300, 400);
    EXPECT_TRUE(m_tile->coalescingTimer()->isActive());
    quietPeriodEnds();
    // 300 by 400 is scaled by 130 / 400 = 0.325, giving 97.5 by 130, and the half is rounded up to
    // 98.
    EXPECT_EQ(storedPictureSize(), QSize(98, 130));
}

TEST_F(TemplateTileTest, APausedTileWaitsAndResumingRendersOnce)
{
    const int before = m_storedPictures;
    const auto post = [&](const QString& id) {
        NotificationCenter::defaultCenter().post(QString(TemplateSelectorKeys::pauseUpdatesForTemplate), id);
    };
    // One post pauses and resumes in turn: it ends with one rendering asked for.
    post(builtIn(0)->id());
    EXPECT_FALSE(m_tile->coalescingTimer()->isActive());
    post(m_mine->id());
    EXPECT_FALSE(m_tile->updatesPaused());
    EXPECT_TRUE(m_tile->coalescingTimer()->isActive());
    quietPeriodEnds();
    EXPECT_EQ(m_storedPictures, before + 1);

    // While paused, a due rendering waits for the resumption.
    const Notification mine{QString(TemplateSelectorKeys::pauseUpdatesForTemplate), m_mine->id(), nullptr};
    // The handlers are called directly here, because a post runs pause and resume together and
    // would leave no paused state to look at.
    m_tile->pauseUpdates(mine);
    m_tile->scheduleThumbnailUpdate();
    // The rendering falls due while the tile is paused. It is neither stored nor marked as under
    // way, but it is remembered: resuming brings exactly one more picture.
    quietPeriodEnds();
    EXPECT_EQ(m_storedPictures, before + 1);
    EXPECT_FALSE(m_tile->thumbnailIsUpdating());
    m_tile->resumeUpdates(mine);
    quietPeriodEnds();
    EXPECT_EQ(m_storedPictures, before + 2);
}

TEST_F(TemplateTileTest, SelectionFillsTheHighlightAtOnceAndTheMenuOutlinesIt)
{
    const QColor accent = m_tile->palette().color(QPalette::Highlight);
    // A point 6 in and 6 down from the highlight's corner, clear of its edge. Points are in widget
    // coordinates while pixelColor counts device pixels, and the two agree at a device pixel ratio
    // of 1.
    const QPoint inside = m_tile->highlightRect().topLeft().toPoint() + QPoint(6, 6);
    m_tile->setSelected(true);
    // No events are processed between selecting and grabbing, so a highlight that only appeared
    // later would fail here.
    EXPECT_EQ(m_tile->grab().toImage().pixelColor(inside), accent);
    m_tile->setSelected(false);
    EXPECT_NE(m_tile->grab().toImage().pixelColor(inside), accent);

    m_tile->setRightClicked(true);
    EXPECT_TRUE(m_tile->rightClicked());
    m_tile->setHighlightBorderWidth(InvoiceTemplateCollectionViewItem::outlineWidth);
    EXPECT_EQ(m_tile->grab().toImage().pixelColor(m_tile->highlightRect().center().toPoint().x(), 4), accent);
}

TEST_F(TemplateTileTest, TheKeptPictureDrawsTheSamePixelsAsDrawingTheStoredPictureSmoothly)
{
    const QImage stored = QImageReader(m_mine->previewImage()->fileURL(), "png").read();
    const QRect place = m_tile->picture().rect();
    ASSERT_FALSE(stored.isNull());
    EXPECT_TRUE(m_tile->picture().image().isNull()) << "only the scaled copy is kept";
    const auto tileImage = [&](qreal scale) {
        // The image has scale times the tile's pixels and carries that ratio, so painting keeps to
        // tile coordinates at every scale. DrawChildren leaves out the window background, and the
        // fill colour shows wherever the tile paints nothing.
        QImage image(m_tile->size() * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(QColor(40, 90, 160));
        m_tile->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    // The tile without its picture, the stored picture then drawn smoothly into its place.
    const auto plainTileImage = [&](qreal scale) {
        // The tile is painted without its picture, then showPreview puts the picture back. Because
        // of that last step the expected image must be made before tileImage is called: the next
        // paint is then really the first one with the picture.
        m_tile->clearPicture();
        QImage image = tileImage(scale);
        m_tile->showPreview();
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(place, stored);
        painter.end();
        return image;
    };
    for (const bool selected : {false, true}) {
        m_tile->setSelected(selected);
        // Another scale reads the stored picture again for its own copy.
        for (const qreal scale : {1.0, 2.0, 1.5, 1.0}) {
            SCOPED_TRACE(testing::Message() << "selected " << selected << ", scale " << scale);
            const QImage plain = plainTileImage(scale);
            EXPECT_EQ(tileImage(scale), plain) << "first paint";
            EXPECT_EQ(tileImage(scale), plain) << "painted again from the kept picture";
        }
    }
}

TEST(TilePictureTest, KeptPicturesDrawWhatDrawingThePictureSmoothlyDraws)
{
    QImage translucent(90, 40, QImage::Format_ARGB32);
    translucent.fill(QColor(200, 30, 30, 128));
    QPainter(&translucent).fillRect(10, 5, 30, 20, QColor(20, 200, 90, 40));
    QImage opaque(120, 160, QImage::Format_RGB32);
    opaque.fill(Qt::white);
    // The bar is 3 rows high and the picture is shrunk from 160 to 60, a factor of 0.375, so it
    // ends up about 1.1 rows high. Blended rows like these show any difference between the kept
    // copy and smooth drawing.
    QPainter(&opaque).fillRect(15, 20, 60, 3, Qt::black);
    const struct {
        const char* name;
        QImage picture;
        QRect rect;
        qreal keptFor;
        qreal scale;
        QPointF offset;
        bool needsThePictureAgain;
    } cases[] = {
        {"translucent", translucent, {7, 12, 50, 22}, 1, 1, {0, 0}, false},
        {"opaque, moved", opaque, {3, 4, 45, 60}, 1, 1, {5, 9}, false},
        {"kept for another scale", opaque, {3, 4, 45, 60}, 1, 2, {0, 0}, true},
        {"half a pixel off", translucent, {7, 12, 50, 22}, 1, 1, {0.5, 0}, true},
        {"fractional scale", opaque, {3, 4, 45, 60}, 2, 1.25, {0, 0}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto canvas = [&] {
            // The canvas is 64 by 72 in painter units at each scale; at 1.25 that is 80 by 90
            // pixels. The moved case reaches down to 4 + 60 + 9 = 73, one past the edge, so
            // clipping is covered too.
            QImage image(QSize(64, 72) * c.scale, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.scale);
            image.fill(QColor(40, 90, 160));
            return image;
        };
        QImage plain = canvas();
        {
            QPainter painter(&plain);
            painter.translate(c.offset);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(c.rect, c.picture);
        }
        TilePicture kept;
        kept.setImage(c.picture, c.rect, c.keptFor);
        EXPECT_TRUE(kept.image().isNull()) << "a whole-number scale keeps only the scaled copy";
        for (int paint = 0; paint < 2; ++paint) {
            QImage drawn = canvas();
            QPainter painter(&drawn);
            // Smooth transformation is not switched on for this painter, unlike the one for the
            // expected image. The smoothness has to come from TilePicture itself.
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(c.offset);
            const bool drew = kept.draw(painter);
            if (paint == 0) {
                EXPECT_EQ(drew, !c.needsThePictureAgain);
            }
            if (!drew) {
                // A refused draw must leave the canvas untouched, so that the caller can supply
                // the picture again and draw onto the same surface without traces of a first
                // attempt.
                EXPECT_EQ(drawn, canvas()) << "nothing is drawn";
                // deviceScale reads the painter, so it is asked only after the translation has
                // been set.
                kept.setImage(c.picture, c.rect, TilePicture::deviceScale(painter));
                ASSERT_TRUE(kept.draw(painter));
            }
            painter.end();
            EXPECT_EQ(drawn, plain) << "paint " << paint;
        }
    }
}

} // namespace tessary::test
