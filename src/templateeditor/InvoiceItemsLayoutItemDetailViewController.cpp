/*
 * Builds the form for a line-items element and carries values both ways between its controls and
 * the element. Number fields are wired with an accepted range, a way to read the stored value and
 * a way to write it; the menus and the colour well write directly. updateUI() fills the controls
 * from the live element. The font controls depend on each other in order: the family has to be
 * selected before the style menu is built, and that menu has to be filled before the stored face
 * can be selected.
 */
#include "templateeditor/InvoiceItemsLayoutItemDetailViewController.h"
#include "controls/ColorWell.h"
#include "controls/CompactComboBox.h"
#include "invoicerender/ElementColor.h"
#include "model/InvoiceTemplateElement.h"
#include "platform/FontManager.h"
#include "platform/MainQueue.h"
#include "platform/db/Database.h"
#include "templateeditor/InspectorKeys.h"
#include "templateeditor/LayoutItemFieldInput.h"
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>

namespace tessary {

namespace {

QLineEdit* makeNumberField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setAlignment(Qt::AlignRight);
    return field;
}

// The other space may already be taller than the element; a space is never negative.
int64_t spaceThatFits(int64_t typed, int64_t height, int64_t otherSpace)
{
    // With a height of 200 and 150 taken by the other space, a typed 80 becomes 50. With 230
    // taken, the difference is -30 and the result is 0.
    return std::max<int64_t>(0, std::min(typed, height - otherSpace));
}

// The style menu lists exactly these faces, as buildFontStyleMenu adds them.
bool listsMembers(const QComboBox& popup, const QList<FontMember>& members)
{
    // Equal counts also keep members.at(index) within range in the loop below.
    if (popup.count() != members.size())
        return false;
    for (int index = 0; index < popup.count(); ++index) {
        const FontMember& member = members.at(index);
        if (popup.itemText(index) != member.styleName || popup.itemData(index) != QVariant(member.toVariantList()))
            return false;
    }
    return true;
}

// A long family name must not widen the inspector.
constexpr int popUpCharacters = 12;

} // namespace

InvoiceItemsLayoutItemDetailViewController::InvoiceItemsLayoutItemDetailViewController(QWidget* parent)
    : LayoutItemPane(parent), m_headerHeightTextField(makeNumberField(this)), m_footerHeightTextField(makeNumberField(this)),
      m_fontPopUpButton(new CompactComboBox(popUpCharacters, this)),
      m_fontStylePopUpButton(new CompactComboBox(popUpCharacters, this)),
      m_fontSizeTextField(makeNumberField(this)), m_textColorWell(new ColorWell(this)),
      m_lineSpacingTextField(makeNumberField(this))
{
    auto* layout = new QFormLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(tr("Header space"), m_headerHeightTextField);
    layout->addRow(tr("Footer space"), m_footerHeightTextField);
    layout->addRow(tr("Font"), m_fontPopUpButton);
    layout->addRow(tr("Style"), m_fontStylePopUpButton);
    layout->addRow(tr("Size"), m_fontSizeTextField);
    layout->addRow(tr("Colour"), m_textColorWell);
    layout->addRow(tr("Line spacing"), m_lineSpacingTextField);

    using Element = InvoiceTemplateElement;
    // Each of the two spaces is limited by what the other leaves of the element's height, so an
    // edit cannot push their sum beyond it as long as the other space fits by itself.
    onWholeNumberEdited(m_headerHeightTextField, LayoutItemFieldInput::spaceRange, &Element::headerHeight, Turn::now,
                        Commit::skippingOwnToken, [this](Element& e, int64_t typed) {
                            const int64_t space = spaceThatFits(typed, e.h(), e.footerHeight());
                            // When the typed number was cut down, the field is rewritten to show
                            // what is really stored.
                            if (space != typed)
                                m_headerHeightTextField->setText(QString::number(space));
                            e.setHeaderHeight(space);
                        });
    onWholeNumberEdited(m_footerHeightTextField, LayoutItemFieldInput::spaceRange, &Element::footerHeight, Turn::next,
                        Commit::skippingOwnToken, [this](Element& e, int64_t typed) {
                            const int64_t space = spaceThatFits(typed, e.h(), e.headerHeight());
                            if (space != typed)
                                m_footerHeightTextField->setText(QString::number(space));
                            e.setFooterHeight(space);
                        });
    onNumberEdited(
        m_fontSizeTextField, LayoutItemFieldInput::fontSizeRange,
        [](const Element& e) { return LayoutItemFieldInput::numberText(e.fontSize()); }, Turn::now, Commit::skippingOwnToken,
        [](Element& e, double size) {
            // The size is set before the cached fonts are cleared, so fonts made afterwards are
            // built from the new value.
            e.setFontSize(static_cast<float>(size));
            e.clearCachedFonts();
        });
    onWholeNumberEdited(m_lineSpacingTextField, LayoutItemFieldInput::lineMeasureRange, &Element::lineSpacing, Turn::next,
                        Commit::skippingOwnToken, [](Element& e, int64_t spacing) { e.setLineSpacing(spacing); });
    // activated is sent for a user's choice and not for setCurrentIndex(), so updateUI() can
    // select entries without writing them back to the element.
    connect(m_fontPopUpButton, &QComboBox::activated, this, &InvoiceItemsLayoutItemDetailViewController::familyChosen);
    connect(m_fontStylePopUpButton, &QComboBox::activated, this, &InvoiceItemsLayoutItemDetailViewController::styleChosen);
    connect(m_textColorWell, &ColorWell::colorChosen, this, [this](const QColor& color) {
        write(liveElement(), Commit::skippingOwnToken, [&](Element& e) { e.setColor(color); });
    });

    buildFontFamilyMenu();
    updateControlsEnabled();
}

void InvoiceItemsLayoutItemDetailViewController::buildFontFamilyMenu()
{
    m_fontPopUpButton->clear();
    m_fontPopUpButton->addItems(FontManager::shared().availableFontFamilies());
    // Adding items to an empty combo box selects the first one; this undoes it, so no family looks
    // chosen before an element is shown.
    m_fontPopUpButton->setCurrentIndex(-1);
    buildFontStyleMenu();
}

void InvoiceItemsLayoutItemDetailViewController::buildFontStyleMenu()
{
    // With no family selected the font manager is asked about an empty name, not about the
    // placeholder text.
    const QString family = m_fontPopUpButton->currentIndex() >= 0 ? m_fontPopUpButton->currentText() : QString();
    const QList<FontMember> members = FontManager::shared().availableMembers(family);
    // A refresh of the same family keeps the menu it has.
    if (!listsMembers(*m_fontStylePopUpButton, members)) {
        // Rebuilt as a whole, with each face's description kept as item data; selectStoredStyle()
        // and styleChosen() read the weight and the traits from it.
        m_fontStylePopUpButton->clear();
        for (const FontMember& member : members)
            m_fontStylePopUpButton->addItem(member.styleName, member.toVariantList());
    }
    // Cleared even when the menu was kept, because the selection may belong to the element shown
    // before. Callers that have an element select its face afterwards.
    m_fontStylePopUpButton->setCurrentIndex(-1);
}

void InvoiceItemsLayoutItemDetailViewController::selectStoredStyle(const InvoiceTemplateElement& element)
{
    int selected = -1;
    for (int index = 0; index < m_fontStylePopUpButton->count(); ++index) {
        const QVariantList member = m_fontStylePopUpButton->itemData(index).toList();
        // Entry 2 of a face is its weight and entry 3 its traits, hence the minimum of four
        // entries. The loop does not stop at a match: if the faces at 1 and 4 both fit, 4 is
        // selected.
        if (member.size() >= 4 && member.at(3).toLongLong() == element.fontTraits() &&
            member.at(2).toLongLong() == element.fontWeight())
            selected = index;
    }
    m_fontStylePopUpButton->setCurrentIndex(selected);
}

void InvoiceItemsLayoutItemDetailViewController::updateControlsEnabled()
{
    const bool editable = isEditable();
    for (QWidget* control : std::initializer_list<QWidget*>{m_fontPopUpButton, m_fontStylePopUpButton, m_fontSizeTextField,
                                                            m_textColorWell, m_lineSpacingTextField,
                                                            m_headerHeightTextField, m_footerHeightTextField})
        control->setEnabled(editable);
}

void InvoiceItemsLayoutItemDetailViewController::repairFontFamily(const std::shared_ptr<InvoiceTemplateElement>& element)
{
    // This may run later from the queue, so it checks again that the pane and the element still
    // exist and that the family is still empty. A family chosen in the meantime is thus kept.
    const auto repair = [pane = QPointer<InvoiceItemsLayoutItemDetailViewController>(this), element] {
        if (!pane || !BaseObject::isAlive(element) || !element->fontFamily().isEmpty())
            return;
        pane->write(element, Commit::skippingOwnToken,
                    [](InvoiceTemplateElement& e) { e.setFontFamily(QString(InspectorKeys::defaultFontFamily)); });
    };
    // While a write transaction is open the repair is queued; otherwise it is done before this
    // method returns.
    if (db::Database::defaultDatabase().isInWriteTransaction())
        MainQueue::async(repair, this);
    else
        repair();
}

void InvoiceItemsLayoutItemDetailViewController::updateUI()
{
    // Done before the element check, so the enabled state is refreshed even when there is no
    // element to show.
    updateControlsEnabled();
    const auto element = liveElement();
    if (!element)
        return;
    showText(m_headerHeightTextField, QString::number(element->headerHeight()));
    showText(m_footerHeightTextField, QString::number(element->footerHeight()));
    if (element->fontFamily().isEmpty())
        repairFontFamily(element);
    // Read again after the repair. If that was queued, the family is still empty here and the
    // default name is shown in advance.
    const QString family = element->fontFamily().isEmpty() ? QString(InspectorKeys::defaultFontFamily) : element->fontFamily();
    // The match is exact, including case. A family that is not in the menu gives -1, which clears
    // the selection and lets the placeholder appear.
    m_fontPopUpButton->setCurrentIndex(m_fontPopUpButton->findText(family, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    // A family that is not installed shows its name without being chosen.
    m_fontPopUpButton->setPlaceholderText(family);
    // Must follow the family selection above, since the list of faces is taken from the menu's
    // current entry.
    buildFontStyleMenu();
    selectStoredStyle(*element);
    showText(m_fontSizeTextField, LayoutItemFieldInput::numberText(element->fontSize()));
    m_textColorWell->setColor(elementColor(element->colorData()));
    showText(m_lineSpacingTextField, QString::number(element->lineSpacing()));
}

void InvoiceItemsLayoutItemDetailViewController::familyChosen(int index)
{
    const auto element = liveElement();
    if (!element || index < 0)
        return;
    const QString family = m_fontPopUpButton->itemText(index);
    // The family alone is changed; the stored weight and traits stay, even if the new family has
    // no such face.
    write(element, Commit::skippingOwnToken, [&](InvoiceTemplateElement& e) {
        e.setFontFamily(family);
        e.clearCachedFonts();
    });
    m_fontPopUpButton->setPlaceholderText(family);
    // The menu still lists the previous family's faces. After the rebuild the stored weight and
    // traits are looked for among the new ones, and no style is selected if none has both.
    buildFontStyleMenu();
    selectStoredStyle(*element);
}

void InvoiceItemsLayoutItemDetailViewController::styleChosen(int index)
{
    // An index without an entry yields an empty list, which the size check below turns away.
    const QVariantList member = m_fontStylePopUpButton->itemData(index).toList();
    // toLongLong() turns text that is no number into 0, so the value's type is checked before
    // anything is stored.
    const auto isNumber = [](const QVariant& value) {
        return value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int || value.typeId() == QMetaType::Double;
    };
    if (member.size() < 4 || !isNumber(member.at(2)) || !isNumber(member.at(3)))
        return;
    // Weight and traits go into one write, because together they identify the face.
    write(liveElement(), Commit::skippingOwnToken, [&](InvoiceTemplateElement& e) {
        e.setFontWeight(member.at(2).toLongLong());
        e.clearCachedFonts();
        e.setFontTraits(member.at(3).toLongLong());
        e.clearCachedFonts();
    });
}

} // namespace tessary
