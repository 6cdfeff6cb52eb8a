#include "CanvasTestSupport.h"
#include "templateeditor/TemplateCanvas.h"
#include "templateeditor/TemplateEditorViewController.h"
#include <QApplication>
#include <QScrollArea>
#include <QTest>

namespace tessary::test {
namespace {

class TemplateEditorHostTest : public CanvasFixture {
protected:
    // The base fixture comes first, since it provides the database and the template the tests
    // open. The parts are embedded before a template is set, so each test starts with a complete
    // but empty host.
    void SetUp() override
    {
        CanvasFixture::SetUp();
        m_host = std::make_unique<TemplateEditorViewController>();
        m_selector = new RecordingSelector(m_journal);
        m_sidebar = new RecordingSidebar(m_journal);
        m_inspector = new RecordingInspector(m_journal);
        m_host->setTemplateSelectorViewController(m_selector);
        m_host->setSidebarViewController(m_sidebar);
        m_host->setItemDetailViewController(m_inspector);
    }
    // The host goes before the base fixture, while the database and templates it may still observe
    // exist.
    void TearDown() override
    {
        m_host.reset();
        CanvasFixture::TearDown();
    }

    QStringList m_journal;
    std::unique_ptr<TemplateEditorViewController> m_host;
    // Plain pointers: embedding puts the parts into the host's widget tree, and the fixture does
    // not own them. They are not to be used once the host is reset.
    RecordingSelector* m_selector = nullptr;
    RecordingSidebar* m_sidebar = nullptr;
    RecordingInspector* m_inspector = nullptr;
};

TEST_F(TemplateEditorHostTest, EmbeddingConnectsEachPart)
{
    EXPECT_EQ(m_selector->host, m_host.get());
    EXPECT_EQ(m_inspector->invoiceView, m_host->invoiceView());
    // The strip sits in a container of the host, so the host is its grandparent.
    EXPECT_EQ(m_selector->parentWidget()->parentWidget(), m_host.get());
    EXPECT_EQ(m_host->canvasScrollArea()->widget(), m_host->invoiceView()->parentWidget());
    // A part may be destroyed before the host. The host then has to report none rather than keep a
    // dangling pointer.
    delete m_sidebar;
    EXPECT_EQ(m_host->sidebarViewController(), nullptr);
}

TEST_F(TemplateEditorHostTest, OpeningRunsTheStepsInOrderEveryTime)
{
    write([&] { addItem(InvoiceElementType::shape, QRect(10, 10, 50, 50), QStringLiteral("Box")); });
    // Opened once beforehand and with an item selected, so the second opening is of the template
    // already shown. It must neither be skipped nor keep the old selection.
    m_host->setTemplate(m_userTemplate);
    m_host->invoiceView()->selectElement(m_userTemplate->elements().at(1));
    m_journal.clear();

    m_host->setTemplate(m_userTemplate);
    // The canvas clears its selection first, which empties the inspector once more at the end.
    EXPECT_EQ(m_journal, (QStringList{QStringLiteral("inspector.none"), QStringLiteral("sidebar.template"),
                                      QStringLiteral("sidebar.stopObserving"), QStringLiteral("sidebar.updateUI"),
                                      QStringLiteral("sidebar.setTemplate"), QStringLiteral("inspector.none")}));
    EXPECT_EQ(m_host->invoiceView()->selectedElement(), nullptr);
    EXPECT_EQ(m_host->invoiceTemplate(), m_userTemplate);
    EXPECT_EQ(m_host->invoiceView()->invoiceTemplate(), m_userTemplate);
    EXPECT_TRUE(m_host->invoiceView()->editing());
}

TEST_F(TemplateEditorHostTest, BuiltInTemplatesAreOnlyLookedAt)
{
    m_host->setTemplate(m_account->defaultInvoiceTemplates().at(0));
    EXPECT_FALSE(m_host->invoiceView()->editing());
    EXPECT_FALSE(m_host->invoiceView()->acceptDrops());
}

// A paper size as stored, and what it comes to. Unit code 1 is centimetres, at 72 / 2.54 points
// each: 21 gives 595.2756. Codes 0 and 2 both give 72 points to the unit: 8.5 gives 612.
struct PaperCase {
    float width;
    float height;
    int64_t unit;
    QSizeF points;
    // Whole points, rounded up so that the page fits: 720.72 takes 721. An excess as small as a
    // float error is not rounded up, or Letter in centimetres would be 613 wide.
    QSize canvas;
};

TEST_F(TemplateEditorHostTest, CanvasTakesThePaperSizeInPoints)
{
    const PaperCase cases[] = {
        {8.5f, 11.f, 0, QSizeF(612, 792), QSize(612, 792)},
        {21.f, 29.7f, 1, QSizeF(595.2756, 841.8898), QSize(596, 842)},
        {11.f, 8.5f, 2, QSizeF(792, 612), QSize(792, 612)},
        // Letter switched to centimetres: the float product is a hair over 612 points.
        {8.5f * 2.54f, 11.f * 2.54f, 1, QSizeF(612, 792), QSize(612, 792)},
        {10.5f, 10.25f, 0, QSizeF(756, 738), QSize(756, 738)},
        {10.01f, 10.f, 0, QSizeF(720.72, 720), QSize(721, 720)},
    };
    for (const PaperCase& paper : cases) {
        write([&] {
            m_userTemplate->setPaperSizeWidth(paper.width);
            m_userTemplate->setPaperSizeHeight(paper.height);
            m_userTemplate->setPaperSizeUnitCode(paper.unit);
        });
        // Setting the same template again has to read its paper size afresh; the queue is not
        // drained here, so the observation cannot have done it.
        m_host->setTemplate(m_userTemplate);
        const QSizeF page = m_host->invoiceView()->pageSize();
        EXPECT_NEAR(page.width(), paper.points.width(), 0.01) << paper.width;
        EXPECT_NEAR(page.height(), paper.points.height(), 0.01) << paper.height;
        EXPECT_EQ(m_host->invoiceView()->size(), paper.canvas) << paper.width;
    }
}

TEST_F(TemplateEditorHostTest, PaperChangesResizeTheCanvasOtherChangesDoNot)
{
    m_host->setTemplate(m_userTemplate);
    // Empties the queue, so that what is delivered later comes from the writes of this test.
    MainQueue::drain();
    write([&] { m_userTemplate->setName(QStringLiteral("Renamed")); });
    MainQueue::drain();
    EXPECT_EQ(m_host->invoiceView()->size(), QSize(612, 792));

    // A size change made elsewhere; only the observation brings it to the canvas.
    write([&] { m_userTemplate->setPaperSizeWidth(5); });
    // The write is committed but its notice still waits in the queue, so the canvas has its old
    // size. After the drain, 5 inches make 360 points.
    EXPECT_EQ(m_host->invoiceView()->size(), QSize(612, 792));
    MainQueue::drain();
    EXPECT_EQ(m_host->invoiceView()->size(), QSize(360, 792));
}

TEST_F(TemplateEditorHostTest, DeletedTemplateIsForgottenAndTheCanvasKeepsItsSize)
{
    std::shared_ptr<InvoiceTemplate> other;
    write([&] {
        other = InvoiceTemplate::createUserTemplate(*m_account, 1, *m_db);
        // A width unlike that of the fixture's template: 360 points against 612 show which of the
        // two the canvas was last sized for.
        other->setPaperSizeWidth(5);
    });
    m_host->setTemplate(other);
    MainQueue::drain();
    // The template is deleted while the host shows it. The host drops it when the deletion is
    // delivered, and without a paper size to read, the canvas stays as it was.
    write([&] { other->deleteWithElements(*m_db); });
    MainQueue::drain();
    EXPECT_EQ(m_host->invoiceTemplate(), nullptr);
    EXPECT_EQ(m_host->invoiceView()->size(), QSize(360, 792));

    m_host->setTemplate(m_userTemplate);
    EXPECT_EQ(m_host->invoiceView()->size(), QSize(612, 792));
}

TEST_F(TemplateEditorHostTest, DeleteAsksOnlyForAUserTemplateTarget)
{
    // No target and a built-in target in section 0 ask nothing. For section 1 the strip is asked
    // to confirm, with the item number alone.
    const std::pair<std::optional<TemplateIndexPath>, QStringList> cases[] = {
        {std::nullopt, {}},
        {TemplateIndexPath{0, 1}, {}},
        {TemplateIndexPath{1, 2}, {QStringLiteral("selector.confirmDelete 2")}},
    };
    for (const auto& [target, expected] : cases) {
        m_journal.clear();
        m_selector->target = target;
        m_host->deleteSelectedThing();
        EXPECT_EQ(m_journal, expected);
    }
}

TEST_F(TemplateEditorHostTest, CtrlBackspaceReachesTheHostUnlessTheCanvasTakesIt)
{
    std::shared_ptr<InvoiceTemplateElement> box;
    write([&] { box = addItem(InvoiceElementType::shape, QRect(10, 10, 50, 50), QStringLiteral("Box")); });
    m_host->setTemplate(m_userTemplate);
    m_selector->target = TemplateIndexPath{1, 0};
    m_host->show();
    // Keyboard shortcuts need an active window, and the events have to be processed before the
    // focus is set.
    m_host->activateWindow();
    QApplication::processEvents();
    m_host->invoiceView()->setFocus();
    m_journal.clear();

    // With no item selected the canvas lets the key pass, and the host turns it into the delete
    // command for the strip's target.
    QTest::keyClick(m_host->invoiceView(), Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(m_journal, QStringList{QStringLiteral("selector.confirmDelete 0")}) << "nothing selected on the page";

    m_host->invoiceView()->selectElement(box);
    // Drops whatever the selecting wrote, so that an entry found below could only come from the
    // key.
    m_journal.clear();
    QTest::keyClick(m_host->invoiceView(), Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(m_journal, QStringList{}) << "the canvas consumes it";
    // The key is taken by the canvas without deleting the item, and it does not go on to the
    // template either.
    EXPECT_TRUE(BaseObject::isAlive(box));
}

} // namespace
} // namespace tessary::test
