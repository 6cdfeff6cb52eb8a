/*
 * Sends synthetic key events to the template canvas and checks which keys it claims and what they
 * do to the selected item. Each key goes out first as ShortcutOverride and then as KeyPress, and
 * counts as handled only if both were accepted. A responder answers alerts in the user's place: it
 * notes texts and icon in m_alerts and returns the button titled m_answer, so a test picks its
 * answer before it sends the key. Outcomes are read from the model, the selection, the inspector
 * and the number of commits.
 */
#include "CanvasTestSupport.h"
#include "controls/Alert.h"
#include "model/StoredImage.h"
#include "templateeditor/TemplateEditorKeys.h"
#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

namespace tessary::test {
namespace {

class CanvasKeysTest : public CanvasWidgetFixture {
protected:
    void SetUp() override
    {
        CanvasWidgetFixture::SetUp();
        // The lambda captures this fixture, so TearDown() has to take it out again. The first
        // button whose text equals m_answer is the one returned.
        Alert::setResponderForTesting([this](Alert& alert) -> QAbstractButton* {
            m_alerts.push_back({alert.messageText(), alert.informativeText(), alert.box()->icon()});
            for (QAbstractButton* button : alert.buttons())
                if (button->text() == m_answer)
                    return button;
            return nullptr;
        });
    }
    void TearDown() override
    {
        // The responder is set through a static function and outlives a single test; left in
        // place, it would write into the m_alerts of a fixture that is gone.
        Alert::setResponderForTesting(nullptr);
        CanvasWidgetFixture::TearDown();
    }

    // The key as the window delivers it: claimed first, then pressed.
    bool key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Qt sends ShortcutOverride ahead of the press to ask whether the widget wants the key for
        // itself; accepting it keeps a matching shortcut from firing instead.
        QKeyEvent override(QEvent::ShortcutOverride, code, modifiers);
        QApplication::sendEvent(m_canvas, &override);
        QKeyEvent press(QEvent::KeyPress, code, modifiers);
        QApplication::sendEvent(m_canvas, &press);
        // False if either event was refused, so an EXPECT_FALSE on this call does not tell which
        // of the two it was.
        return override.isAccepted() && press.isAccepted();
    }
    // Creates the item in a write of its own and selects it by mouse, one point inside its
    // top-left corner: a frame at (100, 100) is clicked at (101, 101).
    std::shared_ptr<InvoiceTemplateElement> selectNew(InvoiceElementType type, QRect frame, const QString& name)
    {
        std::shared_ptr<InvoiceTemplateElement> element;
        write([&] { element = addItem(type, frame, name); });
        click(frame.topLeft() + QPointF(1, 1));
        EXPECT_EQ(m_canvas->selectedElement(), element);
        return element;
    }

    struct Shown {
        QString message;
        QString informative;
        QMessageBox::Icon icon;
    };
    std::vector<Shown> m_alerts;
    // Cancel is the default, so a test that wants the deletion to go through sets
    // kDeleteButtonTitle before it sends the key.
    QString m_answer = kCancelButtonTitle;
};

// One press of an arrow key: frame is where the item starts, origin the top-left corner expected
// afterwards.
struct NudgeCase {
    const char* what;
    QRect frame;
    int key;
    Qt::KeyboardModifiers modifiers;
    QPoint origin;
};

TEST_F(CanvasKeysTest, ArrowsNudgeWithinThePageEdges)
{
    write([&] {
        // The sides come to 21 / 2.54 * 72 = 595.28 and 29.7 / 2.54 * 72 = 841.89 points, which
        // puts the furthest origin at 585.28 to the right and 831.89 down.
        m_userTemplate->setPaperSizeWidth(21);
        m_userTemplate->setPaperSizeHeight(29.7f);
        m_userTemplate->setPaperSizeUnitCode(1);
    });
    open(m_userTemplate); // 595.28 by 841.89 points
    // An arrow moves by 1 point, with Shift by 10, and 10 points of the item must stay on the
    // page. At x -5 an item 20 wide shows 15 points and may go to -6, while one 15 wide shows just
    // 10 and stays. Shift right from 580 would reach 590 but ends at 585, and an item already at
    // 590 is pulled back to 585 although the key points right.
    const NudgeCase cases[] = {
        {"left, 14 points stay", QRect(-5, 100, 20, 20), Qt::Key_Left, Qt::NoModifier, QPoint(-6, 100)},
        {"left, only 9 would stay", QRect(-5, 100, 15, 20), Qt::Key_Left, Qt::NoModifier, QPoint(-5, 100)},
        {"Shift right stops 10 before", QRect(580, 100, 20, 20), Qt::Key_Right, Qt::ShiftModifier, QPoint(585, 100)},
        {"right from beyond the edge", QRect(590, 100, 20, 20), Qt::Key_Right, Qt::NoModifier, QPoint(585, 100)},
        {"Shift down", QRect(100, 100, 20, 20), Qt::Key_Down, Qt::ShiftModifier, QPoint(100, 110)},
        {"down stops 10 before", QRect(100, 830, 20, 20), Qt::Key_Down, Qt::NoModifier, QPoint(100, 831)},
        {"up keeps 10", QRect(100, -9, 20, 20), Qt::Key_Up, Qt::ShiftModifier, QPoint(100, -10)},
    };
    for (const NudgeCase& c : cases) {
        const auto element = selectNew(InvoiceElementType::shape, c.frame, QStringLiteral("Box"));
        if (c.frame.x() < 0 || c.frame.y() < 0 || c.frame.x() > 560 || c.frame.y() > 800)
            m_canvas->selectElement(element); // a click could not reach it
        // Creating the item was a commit as well; it is dropped here so that the count below
        // covers the key alone.
        takeCommits();
        EXPECT_TRUE(key(c.key, c.modifiers)) << c.what;
        EXPECT_EQ(QPoint(int(element->x()), int(element->y())), c.origin) << c.what;
        // This holds for the blocked press too: the item that stays at x -5 still costs one
        // commit.
        EXPECT_EQ(takeCommits(), 1) << c.what;
        write([&] { m_db->remove(element); });
    }
}

TEST_F(CanvasKeysTest, KeysAreLeftAloneWithoutASelectionOnBuiltInsAndOutsideTheCanvas)
{
    EXPECT_FALSE(key(Qt::Key_Left)) << "nothing selected";
    const auto box = selectNew(InvoiceElementType::shape, QRect(100, 100, 40, 40), QStringLiteral("Box"));
    // Even with an item selected these keys are refused. Backspace is the key that deletes, not
    // Delete.
    EXPECT_FALSE(key(Qt::Key_Escape));
    EXPECT_FALSE(key(Qt::Key_Delete));
    EXPECT_FALSE(key(Qt::Key_Tab));

    auto* field = new QLineEdit(m_host.get());
    field->show();
    field->setFocus();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    // Goes to the widget that has the focus, as a real key would. The box is still selected but
    // must not move.
    QApplication::sendEvent(QApplication::focusWidget(), &press);
    EXPECT_EQ(box->x(), 100) << "the field has the keys";
    // Asked directly, the canvas refuses as well: a selected item is not enough while the focus is
    // elsewhere.
    EXPECT_FALSE(m_canvas->claimsKey(press));

    const auto builtIn = m_account->defaultInvoiceTemplates().at(0);
    open(builtIn);
    // The line edit took the focus above. Without handing it back, the keys below could be refused
    // for lack of focus, and the test would say nothing about built-in templates.
    m_canvas->setFocus();
    m_canvas->selectElement(builtIn->elements().at(0));
    const int64_t x = builtIn->elements().at(0)->x();
    EXPECT_FALSE(key(Qt::Key_Right));
    EXPECT_FALSE(key(Qt::Key_Backspace));
    EXPECT_EQ(builtIn->elements().at(0)->x(), x);
    EXPECT_TRUE(m_alerts.empty());
}

TEST_F(CanvasKeysTest, BackspaceAsksAndCancelKeepsTheItem)
{
    const auto box = selectNew(InvoiceElementType::shape, QRect(100, 100, 40, 40), QStringLiteral("Box"));
    takeCommits();
    EXPECT_TRUE(key(Qt::Key_Backspace));
    ASSERT_EQ(m_alerts.size(), 1u);
    // The message names the kind of item, the informative text the name it was given.
    EXPECT_EQ(m_alerts[0].message, QStringLiteral("Delete \"shape element\"?"));
    EXPECT_EQ(m_alerts[0].informative,
              QStringLiteral("Are you sure you want to delete the invoice template element\"Box\"?"));
    EXPECT_EQ(m_alerts[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(BaseObject::isAlive(box));
    EXPECT_EQ(m_canvas->selectedElement(), box);
    // The key was handled, yet a cancelled deletion leaves no commit behind.
    EXPECT_EQ(takeCommits(), 0);
}

TEST_F(CanvasKeysTest, ControlBackspaceAndTheLineItemsItemAreConsumedWithoutEffect)
{
    // With this answer an alert that did appear would delete the item, so the checks below would
    // catch it twice: in m_alerts and in the item itself.
    m_answer = kDeleteButtonTitle;
    const auto box = selectNew(InvoiceElementType::shape, QRect(100, 100, 40, 40), QStringLiteral("Box"));
    EXPECT_TRUE(key(Qt::Key_Backspace, Qt::ControlModifier));
    m_canvas->selectElement(m_userTemplate->jobItemsElement());
    EXPECT_TRUE(key(Qt::Key_Backspace));
    EXPECT_TRUE(m_alerts.empty());
    EXPECT_TRUE(BaseObject::isAlive(box));
    EXPECT_TRUE(BaseObject::isAlive(m_userTemplate->jobItemsElement()));
}

TEST_F(CanvasKeysTest, DeletingAnOwnPictureTakesItsFileAndRecordAlong)
{
    m_answer = kDeleteButtonTitle;
    std::shared_ptr<InvoiceTemplateElement> picture;
    write([&] {
        picture = addItem(InvoiceElementType::image, QRect(100, 100, 40, 40), QStringLiteral("Logo"));
        picture->setSubType(InvoiceTemplateElement::ownImageSubType);
        picture->setImage(std::make_shared<StoredImage>());
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::red);
        picture->image()->setImage(image, false);
    });
    // Record and path are fetched before the deletion, since the element cannot be asked for them
    // once it is dead.
    const auto record = picture->image();
    const QString file = record->fileURL();
    ASSERT_TRUE(QFile::exists(file));
    click(QPointF(110, 110));
    takeCommits();
    EXPECT_TRUE(key(Qt::Key_Backspace));
    EXPECT_EQ(m_alerts.at(0).message, QStringLiteral("Delete \"image element\"?"));
    EXPECT_FALSE(BaseObject::isAlive(picture));
    EXPECT_FALSE(BaseObject::isAlive(record));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(m_canvas->selectedElement(), nullptr);
    EXPECT_EQ(m_inspector->templateElement, nullptr);
    // The element and its picture record go in one commit, not in one each.
    EXPECT_EQ(takeCommits(), 1);
}

TEST_F(CanvasKeysTest, ItemsOfUnknownKindOrWithoutAPictureAreDeletedAsTexts)
{
    m_answer = kDeleteButtonTitle;
    std::shared_ptr<InvoiceTemplateElement> odd, logo;
    write([&] {
        odd = addItem(InvoiceElementType::text, QRect(100, 100, 40, 40), QStringLiteral("Odd"));
        // Writes the number straight into the type field instead of going through setType(), which
        // gives the item an unknown kind.
        odd->setInt(InvoiceTemplateElement::F::type_data, 9);
        logo = addItem(InvoiceElementType::image, QRect(300, 100, 40, 40), QStringLiteral("Profile Logo"));
        // No setImage() here: the item is of the image kind but has no stored picture, so the
        // deletion has to manage without a record.
        logo->setSubType(InvoiceTemplateElement::profileLogoSubType);
    });
    click(QPointF(110, 110));
    EXPECT_TRUE(key(Qt::Key_Backspace));
    click(QPointF(310, 110));
    EXPECT_TRUE(key(Qt::Key_Backspace));
    ASSERT_EQ(m_alerts.size(), 2u);
    EXPECT_EQ(m_alerts[0].message, QStringLiteral("Delete \"text element\"?"));
    EXPECT_FALSE(BaseObject::isAlive(odd));
    EXPECT_FALSE(BaseObject::isAlive(logo));
}

} // namespace
} // namespace tessary::test
