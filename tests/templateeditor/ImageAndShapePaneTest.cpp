/*
 * Checks that the inspector's image and shape panes turn clicks, typing and colour picks into the
 * right writes on a template item. A test builds items inside write(), selects one so that its
 * pane appears and the counters return to zero, then works the controls. Some writes happen during
 * the action and others wait in the main queue, so the queue is drained before final results are
 * read. The shape pane counts its refreshes, which shows whether a write came back to the pane
 * that made it.
 */
#include "InspectorTestSupport.h"
#include "model/StoredImage.h"
#include "templateeditor/ImageLayoutItemDetailViewController.h"
#include "controls/ColorWell.h"
#include "templateeditor/ShapeLayoutItemDetailViewController.h"
#include <QColorDialog>
#include <QPushButton>
#include <cmath>
#include <limits>

namespace tessary::test {

class ImageAndShapePaneTest : public InspectorFixture {
protected:
    void SetUp() override
    {
        // The base clears the scene registry, so it must run first; a counting pane registered
        // earlier would be lost.
        InspectorFixture::SetUp();
        SceneRegistry::shared().registerScene(QString(InspectorKeys::storyboard), QString(InspectorKeys::shapeSettingsIdentifier),
                                              [](QWidget* parent) { return new Counting<ShapeLayoutItemDetailViewController>(parent); });
    }
    // Counting declares no Q_OBJECT, so qobject_cast cannot tell it from its base class. Gives
    // null when another kind of pane is shown.
    Counting<ShapeLayoutItemDetailViewController>* shapePane() const
    {
        return dynamic_cast<Counting<ShapeLayoutItemDetailViewController>*>(m_inspector->currentViewController());
    }
    // The user picks the colour in the well's dialog and accepts it.
    static void pick(ColorWell* well, const QColor& color)
    {
        well->click();
        ASSERT_NE(well->dialog(), nullptr);
        well->dialog()->setCurrentColor(color);
        well->dialog()->accept();
    }
};

// The new frame keeps the old centre, so the origin moves by half the change in size: in the first
// row x is 100 + (50 - 200) / 2 = 25 and y is 100 + (30 - 100) / 2 = 65. A size that is zero or
// not finite changes and commits nothing.
TEST_F(ImageAndShapePaneTest, ResetSizeTakesThePicturesSizeAboutTheCentreAndStaysOnThePage)
{
    struct Row {
        const char* name;
        QRect frame;
        double nativeWidth, nativeHeight;
        QRect expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Sizes round halves away from zero, so 100.5 becomes 101, but the origin's half is cut toward
    // zero: (0 - 101) / 2 gives -50. A frame off the page is pulled back until 10 points show: far
    // left lands at -110 and moves to -30, where a width of 40 reaches 10; far right moves from
    // 705 to 612 - 10 = 602.
    const std::vector<Row> rows{
        {"centre kept", {100, 100, 50, 30}, 200, 100, {25, 65, 200, 100}},
        {"odd width halves toward zero", {0, 0, 51, 10}, 10, 10, {20, 0, 10, 10}},
        {"halves away from zero", {0, 0, 0, 0}, 100.5, 40, {-50, -20, 101, 40}},
        {"far left comes back", {-100, 0, 20, 20}, 40, 20, {-30, 0, 40, 20}},
        {"far right comes back", {700, 0, 20, 20}, 10, 20, {602, 0, 10, 20}},
        {"far below comes back", {0, 900, 20, 20}, 20, 10, {0, 782, 20, 10}},
        {"no width", {10, 10, 20, 20}, 0, 40, {10, 10, 20, 20}},
        {"no height", {10, 10, 20, 20}, 40, 0, {10, 10, 20, 20}},
        {"not a number", {10, 10, 20, 20}, nan, 40, {10, 10, 20, 20}},
        {"infinite", {10, 10, 20, 20}, 40, infinity, {10, 10, 20, 20}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::shared_ptr<InvoiceTemplateElement> element;
        write([&] {
            element = addItem(InvoiceElementType::image, row.frame);
            auto image = std::make_shared<StoredImage>();
            m_db->add(image);
            image->setNativeSizeWidth(static_cast<float>(row.nativeWidth));
            image->setNativeSizeHeight(static_cast<float>(row.nativeHeight));
            element->setImage(image);
        });
        select(element);
        // Without this-> the name would mean the variable being declared, not the fixture's
        // method.
        auto* pane = this->pane<ImageLayoutItemDetailViewController>();
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(pane->resetSizeButton()->isEnabled());
        pane->resetSizeButton()->click();
        MainQueue::drain();
        EXPECT_EQ(m_commits, row.expected != row.frame ? 1 : 0);
        EXPECT_EQ(element->frame().toRect(), row.expected);
        EXPECT_EQ(m_inspector->xTextField()->text(), QString::number(row.expected.x())) << "the inspector follows";
    }
}

// A logo item that was given no picture leaves the button enabled, so the click itself must find
// nothing to do. On a built-in template the button is disabled instead.
TEST_F(ImageAndShapePaneTest, ResetSizeDoesNothingWithoutAPictureOrOnABuiltInTemplate)
{
    std::shared_ptr<InvoiceTemplateElement> logo;
    write([&] {
        logo = addItem(InvoiceElementType::image, QRect(10, 10, 20, 20));
        logo->setSubType(InvoiceTemplateElement::profileLogoSubType);
    });
    select(logo);
    auto* pane = this->pane<ImageLayoutItemDetailViewController>();
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->resetSizeButton()->isEnabled());
    pane->resetSizeButton()->click();
    MainQueue::drain();
    EXPECT_EQ(m_commits, 0);

    for (int index = 0; index < builtInTemplate()->elements().count(); ++index) {
        const auto element = builtInTemplate()->elements().at(index);
        if (element->type() != InvoiceElementType::image)
            continue;
        select(element);
        EXPECT_FALSE(this->pane<ImageLayoutItemDetailViewController>()->resetSizeButton()->isEnabled());
    }
}

// Runs::now means the write has landed when the action returns; Runs::nextTurn means nothing is
// stored or committed until the queue is drained. Either way one commit results, and an outside
// observer hears one change.
TEST_F(ImageAndShapePaneTest, EachShapeControlWritesItsFieldSkippingThePane)
{
    std::shared_ptr<InvoiceTemplateElement> shape;
    write([&] { shape = addItem(InvoiceElementType::shape, QRect(10, 10, 100, 60)); });
    select(shape);
    auto* pane = shapePane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(m_commits, 0) << "filling the pane writes nothing";
    struct Row {
        const char* control;
        std::function<void()> act;
        std::function<bool()> stored;
        Runs runs;
    };
    // Style comes first because the radius field is enabled only for style 2 and a new shape has
    // style 0. Colours are stored as text, red, green, blue, then alpha, each from 0 to 1: an
    // alpha of 128 is 128 / 255 = 0.50196, hence the prefix 0.50.
    const std::vector<Row> rows{
        {"style", [&] { choose(pane->shapeStylePopUpButton(), 2); }, [&] { return shape->subType() == 2; }, Runs::now},
        {"radius", [&] { type(pane->cornerRadiusTextField(), QStringLiteral("7.5")); }, [&] { return shape->radius() == 7.5f; },
         Runs::nextTurn},
        {"fill", [&] { pick(pane->fillColorWell(), QColor(255, 0, 0)); },
         [&] { return shape->colorData().startsWith(QStringLiteral("1 0 0 1")); }, Runs::now},
        {"stroke", [&] { pick(pane->strokeColorWell(), QColor(0, 0, 255, 128)); },
         [&] { return shape->strokeColorData().startsWith(QStringLiteral("0 0 1 0.50")); }, Runs::now},
        {"stroke width", [&] { type(pane->strokeWidthTextField(), QStringLiteral("4")); }, [&] { return shape->lineWidth() == 4; },
         Runs::nextTurn},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        Observer other(*shape);
        m_commits = 0;
        pane->refreshes = 0;
        m_inspector->refreshes = 0;
        row.act();
        EXPECT_EQ(m_commits == 0 && !row.stored(), row.runs == Runs::nextTurn);
        MainQueue::drain();
        EXPECT_TRUE(row.stored());
        EXPECT_EQ(m_commits, 1);
        EXPECT_EQ(other.changes, 1);
        EXPECT_EQ(pane->refreshes, 0) << "the pane's own observation is skipped";
        EXPECT_GT(m_inspector->refreshes, 0) << "the inspector hears of it";
    }
}

// In styles other than 2 the field is disabled and blank while the stored radius stays: the 12 set
// beforehand appears as soon as style 2 is chosen.
TEST_F(ImageAndShapePaneTest, TheRadiusFieldBelongsToTheRoundedStyle)
{
    std::shared_ptr<InvoiceTemplateElement> shape;
    write([&] {
        shape = addItem(InvoiceElementType::shape, QRect(10, 10, 100, 60));
        shape->setRadius(12);
    });
    select(shape);
    auto* pane = shapePane();
    EXPECT_EQ(pane->shapeStylePopUpButton()->currentData().toInt(), 0) << "a new shape is a rectangle";
    EXPECT_FALSE(pane->cornerRadiusTextField()->isEnabled());
    EXPECT_TRUE(pane->cornerRadiusTextField()->text().isEmpty());

    choose(pane->shapeStylePopUpButton(), 2);
    EXPECT_TRUE(pane->cornerRadiusTextField()->isEnabled());
    EXPECT_EQ(pane->cornerRadiusTextField()->text(), QStringLiteral("12"));
    // Widened to double, 2.1f is about 2.0999999, so printing all of a double's digits would not
    // give 2.1.
    write([&] { shape->setRadius(2.1f); });
    MainQueue::drain();
    EXPECT_EQ(pane->cornerRadiusTextField()->text(), QStringLiteral("2.1")) << "a float radius, shown as typed";
    choose(pane->shapeStylePopUpButton(), 3);
    EXPECT_FALSE(pane->cornerRadiusTextField()->isEnabled());
    EXPECT_TRUE(pane->cornerRadiusTextField()->text().isEmpty());
    EXPECT_EQ(shape->radius(), 2.1f) << "leaving the rounded style keeps the radius";
    EXPECT_EQ(shape->subType(), 3);

    // A style the pane does not know is shown and stored as 1.
    write([&] { shape->setSubType(9); });
    MainQueue::drain();
    select(shape);
    pane = shapePane();
    EXPECT_EQ(pane->shapeStylePopUpButton()->currentData().toInt(), 1);
    // choose() finds its entry by tag, so an unknown tag can be picked only once an entry carries
    // it.
    pane->shapeStylePopUpButton()->addItem(QStringLiteral("Unknown"), 12);
    choose(pane->shapeStylePopUpButton(), 12);
    EXPECT_EQ(shape->subType(), 1);
}

// A refused text commits nothing, and the field goes back to the stored value.
TEST_F(ImageAndShapePaneTest, ShapeFieldsRefuseWhatDoesNotReadOrFit)
{
    std::shared_ptr<InvoiceTemplateElement> shape;
    write([&] {
        shape = addItem(InvoiceElementType::shape, QRect(10, 10, 100, 60));
        shape->setSubType(2);
        shape->setRadius(5);
        shape->setLineWidth(2);
    });
    select(shape);
    auto* pane = shapePane();
    for (const QString& text : {QStringLiteral("12abc"), QString(), QStringLiteral("1e400"), QStringLiteral("-1"),
                                QStringLiteral("nan"), QStringLiteral("inf")}) {
        SCOPED_TRACE(qPrintable(text));
        type(pane->cornerRadiusTextField(), text);
        type(pane->strokeWidthTextField(), text);
        MainQueue::drain();
        EXPECT_EQ(m_commits, 0);
        EXPECT_EQ(pane->cornerRadiusTextField()->text(), QStringLiteral("5"));
        EXPECT_EQ(pane->strokeWidthTextField()->text(), QStringLiteral("2"));
    }
    // This is 2 to the power 63, one more than a signed 64-bit integer holds; the width must
    // neither wrap nor be capped.
    type(pane->strokeWidthTextField(), QStringLiteral("9223372036854775808"));
    MainQueue::drain();
    EXPECT_EQ(shape->lineWidth(), 2);
}

// An edit left unfinished belongs to the shape it was typed for, even if the inspector shows
// another item by the time the queue runs.
TEST_F(ImageAndShapePaneTest, ARadiusLeftForAnotherItemStillReachesItsShape)
{
    std::shared_ptr<InvoiceTemplateElement> shape, other;
    write([&] {
        shape = addItem(InvoiceElementType::shape, QRect(10, 10, 100, 60));
        shape->setSubType(2);
        other = addItem(InvoiceElementType::shape, QRect(200, 10, 100, 60));
        other->setSubType(2);
    });
    select(shape);
    QLineEdit* radius = shapePane()->cornerRadiusTextField();
    radius->setFocus();
    radius->selectAll();
    // type() would press Return and finish the edit before the item changes, so the keys are sent
    // directly.
    QTest::keyClicks(radius, QStringLiteral("20"));
    m_inspector->setTemplateElement(other);
    MainQueue::drain();
    EXPECT_EQ(shape->radius(), 20.0f);
    // 10 is the radius of a shape that was never given one, so this shape was not touched.
    EXPECT_EQ(other->radius(), 10.0f);
}

// The shape has style 2 because in another style the radius field would be disabled anyway, and
// the check would say nothing about the template.
TEST_F(ImageAndShapePaneTest, OnABuiltInTemplateEveryShapeControlIsDisabled)
{
    std::shared_ptr<InvoiceTemplateElement> shape;
    write([&] {
        shape = InvoiceTemplateElement::create(*builtInTemplate(), *m_db);
        shape->setType(InvoiceElementType::shape);
        shape->setSubType(2);
        shape->setLineWidth(3);
    });
    select(shape);
    auto* pane = shapePane();
    ASSERT_NE(pane, nullptr);
    for (QWidget* control : std::initializer_list<QWidget*>{pane->shapeStylePopUpButton(), pane->cornerRadiusTextField(),
                                                            pane->fillColorWell(), pane->strokeColorWell(),
                                                            pane->strokeWidthTextField()})
        EXPECT_FALSE(control->isEnabled());
    EXPECT_EQ(pane->strokeWidthTextField()->text(), QStringLiteral("3")) << "values are shown";
    EXPECT_EQ(pane->cornerRadiusTextField()->text(), QStringLiteral("10"));
}

} // namespace tessary::test
