/*
 * Checks that a write made outside the page repaints just the canvas areas it touches and still
 * leaves the right picture. The fixture lays a selected box over a text, with a third item far
 * off; each parameter row changes one thing while a recorder collects the painted region. Painting
 * that region over the earlier picture must give the same image as a full render. Commits have to
 * be taken and events processed before a result is read.
 */
#include "CanvasTestSupport.h"
#include <QImage>
#include <functional>

namespace tessary::test {
namespace {

class LayoutItemRedrawAreasTest;

// The forward declaration above lets change take the fixture, whose own parameter type is this
// struct. boxStays is false when the box is gone afterwards and has no new area; wholePage expects
// the full canvas instead.
struct OutsideChange {
    const char* name;
    std::function<void(LayoutItemRedrawAreasTest&)> change;
    bool boxStays;
    bool wholePage;
};

// Writes made elsewhere than on the page: what the canvas repaints, and whether the page it then
// shows is the page drawn afresh.
class LayoutItemRedrawAreasTest : public CanvasWidgetFixture, public ::testing::WithParamInterface<OutsideChange> {
public:
    void SetUp() override
    {
        CanvasWidgetFixture::SetUp();
        write([&] {
            m_text = addItem(InvoiceElementType::text, QRect(60, 90, 120, 50), QStringLiteral("Text"));
            m_text->setText(QStringLiteral("Overlapped by the box"));
            m_box = addItem(InvoiceElementType::shape, QRect(100, 100, 60, 40), QStringLiteral("Box"));
            m_box->setColorData(QStringLiteral("0.2 0.4 0.8 1"));
            m_box->setLineWidth(2);
            addItem(InvoiceElementType::shape, QRect(400, 500, 80, 30), QStringLiteral("Far"));
        });
        takeCommits();
        m_canvas->selectElement(m_box);
        // Lets the paints caused by the set-up and the selection run now, so they are not recorded
        // as part of a change.
        QApplication::processEvents();
    }

    // An empty region renders the whole canvas.
    QImage pageImage(const QRegion& region = QRegion())
    {
        QImage image(m_canvas->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        m_canvas->render(&image, QPoint(), region);
        return image;
    }

    using CanvasFixture::m_userTemplate;
    using ModelTest::m_db;
    std::shared_ptr<InvoiceTemplateElement> m_text, m_box;
};

TEST_P(LayoutItemRedrawAreasTest, RepaintsTheItemsOldAndNewAreasAndShowsThePageAsDrawnAfresh)
{
    const OutsideChange& c = GetParam();
    const QImage before = pageImage();
    // Taken before the write, because afterwards the area follows the changed box.
    const QRect oldArea = m_canvas->redrawArea(*m_box);
    PaintRecorder recorder(m_canvas);
    write([&] { c.change(*this); });
    takeCommits();
    QApplication::processEvents();
    QRegion expected = c.wholePage ? QRegion(m_canvas->rect()) : QRegion(oldArea);
    if (c.boxStays && !c.wholePage)
        expected += m_canvas->redrawArea(*m_box);
    // Exact equality: an area painted needlessly fails just like one that was missed.
    EXPECT_EQ(recorder.painted, expected);

    // What was on screen with the repainted areas drawn over it.
    QImage shown = before;
    // render puts the top-left corner of the region's bounds at the given offset, so passing that
    // same corner lays the pixels back where they belong.
    m_canvas->render(&shown, recorder.painted.boundingRect().topLeft(), recorder.painted);
    EXPECT_TRUE(shown == pageImage());
}

// The row's name becomes part of the test's name, so it must be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Changes, LayoutItemRedrawAreasTest,
    ::testing::Values(
        OutsideChange{"frame", [](auto& t) { t.m_box->setFrame(QRectF(130, 160, 90, 35)); }, true, false},
        OutsideChange{"lineWidth", [](auto& t) { t.m_box->setLineWidth(9); }, true, false},
        OutsideChange{"name", [](auto& t) { t.m_box->setName(QStringLiteral("A much longer name for the badge")); }, true, false},
        OutsideChange{"colour", [](auto& t) { t.m_box->setColorData(QStringLiteral("1 0 0 1")); }, true, false},
        OutsideChange{"movedBehind",
                      [](auto& t) { t.m_userTemplate->elements().move(t.m_userTemplate->elements().indexOf(t.m_box), 0); },
                      true, false},
        OutsideChange{"deleted", [](auto& t) { t.m_db->remove(t.m_box); }, false, false},
        OutsideChange{"background",
                      [](auto& t) { t.m_userTemplate->setBackgroundColorData(QStringLiteral("0.9 0.9 0.7 1")); }, true, true}),
    [](const ::testing::TestParamInfo<OutsideChange>& info) { return std::string(info.param.name); });

TEST_F(LayoutItemRedrawAreasTest, ItemsAddedElsewhereAndCommitsLandingBeforeTheirDeliveryStayDrawn)
{
    // An item added elsewhere: its area only.
    std::shared_ptr<InvoiceTemplateElement> added;
    PaintRecorder recorder(m_canvas);
    write([&] { added = addItem(InvoiceElementType::shape, QRect(300, 300, 50, 50), QStringLiteral("Added")); });
    takeCommits();
    QApplication::processEvents();
    EXPECT_EQ(recorder.painted, QRegion(m_canvas->redrawArea(*added)));

    // Two commits delivered together after the second: the areas still follow the list, so a
    // later change repaints where the item is.
    write([&] { added->setX(320); });
    write([&] { m_db->remove(m_text); });
    takeCommits();
    QApplication::processEvents();
    // Forgets the earlier paints, so the final check covers the move from y 300 to 330 alone.
    recorder.painted = QRegion();
    const QRect before = m_canvas->redrawArea(*added);
    write([&] { added->setY(330); });
    takeCommits();
    QApplication::processEvents();
    EXPECT_EQ(recorder.painted, QRegion(before) + QRegion(m_canvas->redrawArea(*added)));
}

} // namespace
} // namespace tessary::test
