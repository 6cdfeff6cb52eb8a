/*
 * Checks whole invoice templates: their initial content, the reading of stored codes and colours,
 * and what copying, deleting, adding and restacking do to elements, images and files. A template
 * owns an ordered element list, drawn from first to last, with one element singled out as its job
 * items element. The helpers provide templates and elements, and names() turns the drawing order
 * into a list that the copy and move tests compare. Ids and file paths are read before a copy or
 * delete, since the objects behind them may be invalid afterwards.
 */
#include "model/Account.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "model/StoredImage.h"
#include "support/AccountModelTest.h"
#include <QFile>

namespace tessary {
namespace {

QImage picture(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    return image;
}

class InvoiceTemplateTest : public test::AccountModelTest {
protected:
    // The count is one past the last index, so each call asks for a position not yet taken and
    // gets a new template. The copy test depends on this to have a separate source and target.
    std::shared_ptr<InvoiceTemplate> userTemplate() { return userTemplateAt(m_account->invoiceTemplates().count()); }

    // An element with a frame, a name and, when asked, an image file of its own.
    std::shared_ptr<InvoiceTemplateElement> element(InvoiceTemplate& owner, const QString& name, QRectF frame,
                                                    int64_t visibility = 0, bool withImage = false)
    {
        std::shared_ptr<InvoiceTemplateElement> made;
        write([&] {
            made = InvoiceTemplateElement::create(owner, *m_db);
            made->setName(name);
            made->setFrame(frame);
            made->setVisibilityCode(visibility);
            if (withImage) {
                made->setImage(std::make_shared<StoredImage>());
                made->image()->setImage(picture(8), false);
            }
        });
        return made;
    }

    static QStringList names(const InvoiceTemplate& owner)
    {
        QStringList result;
        for (const auto& element : owner.elements())
            result << element->name();
        return result;
    }

};

TEST_F(InvoiceTemplateTest, ANewUserTemplate)
{
    const auto made = userTemplate();
    EXPECT_EQ(made->name(), u"New Template");
    EXPECT_EQ(made->lowercaseName(), u"new template");
    EXPECT_EQ(made->account(), m_account);
    EXPECT_EQ(made->version(), 1);
    ASSERT_EQ(made->elements().count(), 1);
    const auto jobItems = made->elements().at(0);
    EXPECT_EQ(made->jobItemsElement(), jobItems);
    EXPECT_EQ(jobItems->type(), InvoiceElementType::jobItems);
    EXPECT_EQ(jobItems->name(), u"Job Items");
    EXPECT_TRUE(jobItems->lowercaseName().isEmpty());
    EXPECT_EQ(jobItems->frame(), QRectF(169, 326, 390, 408));
    EXPECT_EQ(jobItems->invoiceTemplate(), made);
    for (const auto& image : {made->backgroundImage(), made->previewImage()}) {
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->type(), 0);
        // The image records exist from the start, but there is no file until a picture is stored
        // in them.
        EXPECT_FALSE(QFile::exists(image->fileURL()));
    }
    EXPECT_NE(made->backgroundImage(), made->previewImage());
    // 612 by 792 points is 8.5 by 11 inches at 72 points an inch.
    EXPECT_EQ(made->paperSize(), QSizeF(612, 792));
    EXPECT_EQ(made->backgroundColorData(), QStringLiteral("1 1 1 1\n"));
    EXPECT_TRUE(made->horizontalLineColorData().isEmpty());
    EXPECT_EQ(made->backgroundImagePositioning(), BackgroundImagePositioning::scaleToFit);
    EXPECT_EQ(made->columnTranslationHours(), u"Hrs / Qty");
    EXPECT_EQ(made->translationTotalBeforeTax(), u"Total Before Tax");
    EXPECT_TRUE(made->showCostColumn());
    EXPECT_FALSE(made->showPerLineTax());
    EXPECT_TRUE(made->showZeroCostTasks());
}

TEST_F(InvoiceTemplateTest, PaperSizeInPoints)
{
    InvoiceTemplate page;
    page.setPaperSizeWidth(21.0f);
    page.setPaperSizeHeight(29.7f);
    page.setPaperSizeUnitCode(1);
    // Code 1 stands for centimetres: 21 / 2.54 * 72 = 595.28 and 29.7 / 2.54 * 72 = 841.89. The
    // other codes tried, the unknown 2 and -1 included, read as inches, so 21 becomes 1512. The
    // sizes are set as floats, hence the tolerance.
    EXPECT_NEAR(page.paperSize().width(), 595.28, 0.01);
    EXPECT_NEAR(page.paperSize().height(), 841.89, 0.01);
    for (int64_t inches : {0, 2, -1}) {
        page.setPaperSizeUnitCode(inches);
        EXPECT_NEAR(page.paperSize().width(), 21.0 * 72, 0.01);
    }
}

TEST_F(InvoiceTemplateTest, OnlyUserTemplatesAreEditable)
{
    std::shared_ptr<InvoiceTemplate> builtIn;
    write([&] { builtIn = InvoiceTemplate::createDefaultTemplate(*m_account, 0, *m_db); });
    EXPECT_EQ(builtIn->name(), u"Default");
    EXPECT_EQ(m_account->defaultInvoiceTemplates().first(), builtIn);
    EXPECT_FALSE(builtIn->isEditable());
    EXPECT_TRUE(userTemplate()->isEditable());
    EXPECT_FALSE(InvoiceTemplate().isEditable());
}

TEST_F(InvoiceTemplateTest, LookupByIdAndTypedReadings)
{
    const auto made = userTemplate();
    EXPECT_EQ(InvoiceTemplate::objectWithID(made->id()), made);
    EXPECT_EQ(InvoiceTemplate::objectWithID(QString()), nullptr);
    const QString id = made->id();
    write([&] { made->deleteWithElements(*m_db); });
    EXPECT_EQ(InvoiceTemplate::objectWithID(id), nullptr);

    InvoiceTemplate page;
    for (const auto& [code, method] : std::vector<std::pair<int64_t, int64_t>>{{1, 1}, {2, 2}, {3, 0}, {-1, 0}}) {
        page.setTaskBreakdownMethodCode(code);
        EXPECT_EQ(page.taskBreakdownMethod(), method);
    }
    // The fallback here is not code 0: the unknown 7 reads as scaleToFit, while 0 is naturalSize.
    page.setBackgroundImagePositioningCode(7);
    EXPECT_EQ(page.backgroundImagePositioning(), BackgroundImagePositioning::scaleToFit);
    page.setBackgroundImagePositioningCode(0);
    EXPECT_EQ(page.backgroundImagePositioning(), BackgroundImagePositioning::naturalSize);
}

TEST_F(InvoiceTemplateTest, ColourSettersStoreColourStringsOrNothing)
{
    InvoiceTemplate page;
    page.setBackgroundColor(QColor::fromRgbF(1, 0.5f, 0, 1));
    // QColor keeps 16 bits per component, so 0.5 is held as 32768 / 65535, about 0.5000076. The
    // string repeats that value in full, without the trailing newline of the initial background
    // colour.
    EXPECT_EQ(page.backgroundColorData(), u"1 0.5000076295109483 0 1");
    page.setHorizontalLineColor(QColor(Qt::black));
    EXPECT_EQ(page.horizontalLineColorData(), u"0 0 0 1");
    page.setHorizontalLineColor(QColor());
    EXPECT_EQ(page.horizontalLineColorData(), u"0 0 0 1");
}

TEST_F(InvoiceTemplateTest, CopyingPutsTheJobItemsElementLastAndReplacesTheTarget)
{
    const auto source = userTemplate();
    element(*source, "Below", QRectF(0, 0, 10, 10));
    write([&] {
        // The job-items element in the middle of the drawing order.
        source->elements().move(0, 1);
        source->setAdditionalData("spare");
        source->setName(QStringLiteral("Mine"));
        source->setPaperSizeUnitCode(1);
        source->setShowSeconds(true);
        source->setVerticalLineColorData(QStringLiteral("0 1 0 1"));
        source->backgroundImage()->setImage(picture(20), true);
        // With its preview gone, the source has nothing to copy there, and the target must lose
        // the preview it started with instead of keeping it.
        m_db->remove(source->previewImage());
    });
    // Added after the move, this element ends up above the job items element and leaves that one
    // in the middle. Starting from there, the copy visibly moves it: Below, Job Items, Above
    // becomes Below, Above, Job Items.
    element(*source, "Above", QRectF(0, 0, 10, 10), 0, true);
    ASSERT_EQ(names(*source), (QStringList{"Below", "Job Items", "Above"}));

    const auto target = userTemplate();
    const auto old = element(*target, "Old", QRectF(), 0, true);
    const QString oldFile = old->image()->fileURL();
    const QString oldBackground = target->backgroundImage()->id();
    const QString id = target->id();
    const Date created = target->createdDate();
    write([&] { source->copy(*target, *m_db); });

    EXPECT_EQ(names(*target), (QStringList{"Below", "Above", "Job Items"}));
    EXPECT_EQ(target->jobItemsElement(), target->elements().last());
    EXPECT_NE(target->jobItemsElement(), source->jobItemsElement());
    EXPECT_TRUE(old->isInvalidated());
    EXPECT_FALSE(QFile::exists(oldFile));
    EXPECT_EQ(StoredImage::objectWithID(oldBackground), nullptr);
    EXPECT_EQ(target->id(), id);
    EXPECT_EQ(target->createdDate(), created);
    EXPECT_EQ(target->account(), m_account);
    EXPECT_EQ(target->additionalData(), QByteArray("spare"));
    EXPECT_EQ(target->name(), u"Mine");
    EXPECT_EQ(target->lowercaseName(), u"mine");
    EXPECT_EQ(target->paperSizeUnitCode(), 1);
    EXPECT_TRUE(target->showSeconds());
    EXPECT_EQ(target->verticalLineColorData(), u"0 1 0 1");
    EXPECT_EQ(target->previewImage(), nullptr);
    ASSERT_NE(target->backgroundImage(), nullptr);
    EXPECT_NE(target->backgroundImage()->fileURL(), source->backgroundImage()->fileURL());
    EXPECT_TRUE(QFile::exists(target->backgroundImage()->fileURL()));
    const auto copiedAbove = target->elements().at(1);
    ASSERT_NE(copiedAbove->image(), nullptr);
    EXPECT_TRUE(QFile::exists(copiedAbove->image()->fileURL()));
    EXPECT_NE(copiedAbove->image()->fileURL(), source->elements().at(2)->image()->fileURL());
    for (const auto& copied : target->elements())
        EXPECT_EQ(copied->invoiceTemplate(), target);
    // Every setting and every field of every element came along.
    EXPECT_EQ(target->templateDictionary(), source->templateDictionary());
}

TEST_F(InvoiceTemplateTest, DeletingTakesElementsImagesAndFiles)
{
    const auto made = userTemplate();
    const auto withImage = element(*made, "Picture", QRectF(), 0, true);
    write([&] { made->backgroundImage()->setImage(picture(10), true); });
    const QStringList files{withImage->image()->fileURL(), made->backgroundImage()->fileURL()};
    const auto images = {withImage->image(), made->backgroundImage(), made->previewImage()};
    const auto jobItems = made->jobItemsElement();
    write([&] { made->deleteWithElements(*m_db); });
    EXPECT_TRUE(made->isInvalidated());
    EXPECT_TRUE(withImage->isInvalidated());
    EXPECT_TRUE(jobItems->isInvalidated());
    for (const auto& image : images)
        EXPECT_TRUE(image->isInvalidated());
    for (const QString& file : files)
        EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(m_account->invoiceTemplates().isEmpty());

    // Missing pictures are skipped.
    const auto bare = userTemplate();
    const auto imageless = element(*bare, "Empty", QRectF());
    // The template loses the added element's picture, its background and its preview before it is
    // deleted in the same write. deleteWithElements then has to cope with a missing image at each
    // of these places, as well as on the elements that had none from the start.
    write([&] {
        bare->addElement(InvoiceLayoutItemType::customImage, QPointF(50, 50), *m_db);
        m_db->remove(bare->elements().last()->image());
        m_db->remove(bare->backgroundImage());
        m_db->remove(bare->previewImage());
        bare->deleteWithElements(*m_db);
    });
    EXPECT_TRUE(bare->isInvalidated());
    EXPECT_TRUE(imageless->isInvalidated());
}

TEST_F(InvoiceTemplateTest, AddingAnElementMakesTheKindOfTheItem)
{
    struct Case {
        InvoiceLayoutItemType type;
        InvoiceElementType kind;
        int64_t subType;
        bool ownImage;
        QString text;
    };
    const auto made = userTemplate();
    // profileLogo is of the image kind but carries a token and no stored picture; customImage is
    // the one that gets an image of its own. The cases share one template, so its list grows by
    // one each time.
    for (const Case& c : {Case{InvoiceLayoutItemType::customText, InvoiceElementType::text, 0, false, "Double click to edit"},
                          Case{InvoiceLayoutItemType::invoiceNumber, InvoiceElementType::text, 0, false, "<#Invoice Number#>"},
                          Case{InvoiceLayoutItemType::profileLogo, InvoiceElementType::image, 4, false, "<#Profile Logo#>"},
                          Case{InvoiceLayoutItemType::customImage, InvoiceElementType::image, 6, true, ""},
                          Case{InvoiceLayoutItemType::shape, InvoiceElementType::shape, 0, false, ""},
                          Case{InvoiceLayoutItemType::tasksPlaceholder, InvoiceElementType::jobItems, 0, false, "<#Line Items#>"}}) {
        std::shared_ptr<InvoiceTemplateElement> added;
        write([&] { added = made->addElement(c.type, QPointF(300, 200), *m_db); });
        EXPECT_EQ(made->elements().last(), added);
        // The given point becomes the centre of a 120 by 80 frame: 300 - 60 = 240 and 200 - 40 =
        // 160.
        EXPECT_EQ(added->frame(), QRectF(240, 160, 120, 80));
        EXPECT_EQ(added->name(), displayName(c.type));
        EXPECT_EQ(added->lowercaseName(), displayName(c.type).toLower());
        EXPECT_EQ(added->type(), c.kind);
        EXPECT_EQ(added->subType(), c.subType);
        EXPECT_EQ(added->text(), c.text);
        EXPECT_EQ(added->image() != nullptr, c.ownImage);
    }
    // Index 0 is the job items element the template started with, so the fifth case, the shape,
    // sits at index 5.
    const auto shape = made->elements().at(5);
    const QStringList grey = shape->colorData().split(u' ');
    ASSERT_EQ(grey.size(), 4);
    EXPECT_NEAR(grey[0].toDouble(), 0.67, 0.001);
    EXPECT_EQ(grey[0], grey[1]);
    EXPECT_EQ(grey[3], u"1");
    // The last case added a second element of the job items kind. It does not take over the role
    // of the template's job items element.
    EXPECT_NE(made->jobItemsElement(), made->elements().last());
}

TEST_F(InvoiceTemplateTest, MovingSkipsElementsHiddenOnTheShownPage)
{
    const auto made = userTemplate();
    // Drawing order: job items, moving, lastOnly (overlaps), apart, top.
    const auto moving = element(*made, "Moving", QRectF(0, 0, 50, 50));
    element(*made, "Last Page", QRectF(10, 10, 50, 50), 2);
    element(*made, "Apart", QRectF(200, 200, 10, 10));
    element(*made, "Top", QRectF(100, 100, 10, 10));

    // Forward puts the element directly above the next visible element it overlaps, or on top when
    // there is none. Last Page overlaps it but is hidden on page 1 of 2, and Apart and Top lie
    // elsewhere, so Moving goes to the top.
    write([&] { made->moveElementForward(*moving, 1, 2); });
    EXPECT_EQ(names(*made), (QStringList{"Job Items", "Last Page", "Apart", "Top", "Moving"}));
    write([&] { made->moveElementForward(*moving, 1, 2); });
    EXPECT_EQ(names(*made).last(), u"Moving") << "already on top";

    // On page 2 of 2 Last Page is visible and counts. On its way down the element passes Top and
    // Apart, which it does not overlap, and stops directly beneath Last Page, not at the bottom
    // under Job Items.
    write([&] { made->moveElementBackwards(*moving, 2, 2); });
    EXPECT_EQ(names(*made), (QStringList{"Job Items", "Moving", "Last Page", "Apart", "Top"}));
    write([&] { made->moveElementForward(*moving, 2, 2); });
    EXPECT_EQ(names(*made), (QStringList{"Job Items", "Last Page", "Moving", "Apart", "Top"}));

    // Touching edges do not overlap.
    const auto touching = element(*made, "Touching", QRectF(50, 0, 10, 10));
    // The frame shares the edge x = 50 with Moving and the edge y = 10 with Last Page, which is
    // visible too when there is a single page. Neither contact counts, so nothing stops the
    // element and it goes to the bottom, under Job Items.
    write([&] { made->moveElementBackwards(*touching, 1, 1); });
    EXPECT_EQ(names(*made).first(), u"Touching");
}

TEST_F(InvoiceTemplateTest, MovesThatChangeNothing)
{
    const auto made = userTemplate();
    const auto first = made->jobItemsElement();
    const auto hidden = element(*made, "First Page", QRectF(0, 0, 500, 500), 1);
    element(*made, "Other", QRectF(0, 0, 500, 500));
    const QStringList before = names(*made);
    write([&] {
        // The job items element overlaps First Page on a single page, so forward lifts it over
        // that element and backwards returns it. The order is compared after the whole write, so
        // the net effect counts.
        made->moveElementForward(*first, 1, 1);
        made->moveElementBackwards(*first, 1, 1);
        made->moveElementForward(*hidden, 2, 2);
        made->moveElementBackwards(*hidden, 2, 2);
        InvoiceTemplateElement stranger;
        // An element that is not in the template's list leaves the order as it is.
        made->moveElementForward(stranger, 1, 1);
    });
    EXPECT_EQ(names(*made), before);
    write([&] {
        // Moving index 0 to 2 gives First Page, Other, Job Items. With nothing beneath First Page,
        // moving it backwards has no effect, here or when repeated in a write of its own.
        made->elements().move(0, 2);
        made->moveElementBackwards(*hidden, 1, 1);
    });
    EXPECT_EQ(names(*made).first(), u"First Page");
    write([&] { made->moveElementBackwards(*hidden, 1, 1); });
    EXPECT_EQ(names(*made).first(), u"First Page");
}

} // namespace
} // namespace tessary
