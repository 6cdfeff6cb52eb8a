/*
 * Builds the column of template-wide settings and ties its controls to the template being edited.
 * Once built, setShownTemplate chooses the template, updateUI loads the controls from it, and
 * setTemplate observes it so that later changes load them again. User input goes the other way,
 * through write, which opens and commits one database write per change. The template is held
 * weakly, so each use starts from liveTemplate; without a live one the editing controls are
 * disabled and, but for the name, show defaults.
 */
#include "templateeditor/TemplateEditorSidebarViewController.h"
#include "controls/ViewHelpers.h"
#include "controls/ColorWell.h"
#include "controls/RefusalMark.h"
#include "invoicerender/ElementColor.h"
#include "model/BaseObject.h"
#include "model/ImageHelpers.h"
#include "model/InvoiceTemplate.h"
#include "model/StoredImage.h"
#include "platform/MainQueue.h"
#include "platform/db/Database.h"
#include "templateeditor/InvoiceItemDragView.h"
#include "templateeditor/SidebarSectionView.h"
#include "templateeditor/TemplateSettingsSectionHeaderView.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <charconv>

namespace tessary {

namespace {

using Flag = bool (InvoiceTemplate::*)() const;
using SetFlag = void (InvoiceTemplate::*)(bool);
// Ties one checkbox to the getter and setter of its template flag, so that building, loading and
// storing run through one table.
struct CheckboxField {
    const char* title;
    Flag stored;
    SetFlag store;
};
// The position in this table is also the index into m_checkboxes and the order on screen. The
// table must hold at least as many entries as that array, and buildControls relies on "Horizontal
// lines" being at index 1.
const CheckboxField checkboxFields[11] = {
    {QT_TRANSLATE_NOOP("TemplateEditorSidebar", "Section headings"), &InvoiceTemplate::showSectionHeadings, &InvoiceTemplate::setShowSectionHeadings},
    {QT_TRANSLATE_NOOP("TemplateEditorSidebar", "Horizontal lines"), &InvoiceTemplate::showHorizontalLines, &InvoiceTemplate::setShowHorizontalLines},
    {QT_TRANSLATE_NOOP("TemplateEditorSidebar", "Hours column"), &InvoiceTemplate::showHoursColumn, &InvoiceTemplate::setShowHoursColumn},
    {QT_TRANSLATE_NOOP("TemplateEditorSidebar", "Hours total"), &InvoiceTemplate::showHoursTotal, &InvoiceTemplate::setShowHoursTotal},
    {QT_TRANSLATE_NOOP("TemplateEditorSidebar", "Cost column"), &InvoiceTemplate::showCostColumn, &InvoiceTemplate::setShowCostColumn},
    {QT_TRANSLATE_NOOP("TemplateEditorSidebar", "Start date column"), &InvoiceTemplate::showStartDate, &InvoiceTemplate::setShowStartDate},
    {QT_TRANSLATE_NOOP("TemplateEditorSidebar", "End date column"), &InvoiceTemplate::showEndDate, &InvoiceTemplate::setShowEndDate},
    {QT_TRANSLATE_NOOP("TemplateEditorSidebar", "Tax column"), &InvoiceTemplate::showPerLineTax, &InvoiceTemplate::setShowPerLineTax},
    {QT_TRANSLATE_NOOP("TemplateEditorSidebar", "Total tax"), &InvoiceTemplate::showTax, &InvoiceTemplate::setShowTax},
    {QT_TRANSLATE_NOOP("TemplateEditorSidebar", "Items that cost nothing"), &InvoiceTemplate::showZeroCostTasks, &InvoiceTemplate::setShowZeroCostTasks},
    {QT_TRANSLATE_NOOP("TemplateEditorSidebar", "Notes"), &InvoiceTemplate::showNotes, &InvoiceTemplate::setShowNotes},
};

using Caption = QString (InvoiceTemplate::*)() const;
using SetCaption = void (InvoiceTemplate::*)(const QString&);
// Does for a caption field what CheckboxField does for a checkbox. updateUI shows defaultCaption,
// untranslated, while there is no template.
struct CaptionField {
    const char* title;
    const char* defaultCaption;
    Caption stored;
    SetCaption store;
};
// Indexed in step with m_captionTextFields, so an entry moved here moves its field on screen as
// well.
const CaptionField captionFields[10] = {
    {QT_TRANSLATE_NOOP("TemplateEditorSidebar", "Description"), "Description", &InvoiceTemplate::columnTranslationDescription, &InvoiceTemplate::setColumnTranslationDescription},
    {QT_TRANSLATE_NOOP("TemplateEditorSidebar", "Cost"), "Cost", &InvoiceTemplate::columnTranslationCost, &InvoiceTemplate::setColumnTranslationCost},
    {QT_TRANSLATE_NOOP("TemplateEditorSidebar", "Hours"), "Hrs / Qty", &InvoiceTemplate::columnTranslationHours, &InvoiceTemplate::setColumnTranslationHours},
    {QT_TRANSLATE_NOOP("TemplateEditorSidebar", "Start date"), "Start Date", &InvoiceTemplate::columnTranslationStartDate, &InvoiceTemplate::setColumnTranslationStartDate},
    {QT_TRANSLATE_NOOP("TemplateEditorSidebar", "End date"), "End Date", &InvoiceTemplate::columnTranslationEndDate, &InvoiceTemplate::setColumnTranslationEndDate},
    {QT_TRANSLATE_NOOP("TemplateEditorSidebar", "Date"), "Date", &InvoiceTemplate::columnTranslationSingleDate, &InvoiceTemplate::setColumnTranslationSingleDate},
    {QT_TRANSLATE_NOOP("TemplateEditorSidebar", "Tax"), "Tax", &InvoiceTemplate::columnTranslationTax, &InvoiceTemplate::setColumnTranslationTax},
    {QT_TRANSLATE_NOOP("TemplateEditorSidebar", "Total before tax"), "Total before tax", &InvoiceTemplate::translationTotalBeforeTax, &InvoiceTemplate::setTranslationTotalBeforeTax},
    {QT_TRANSLATE_NOOP("TemplateEditorSidebar", "Subtotal"), "Subtotal", &InvoiceTemplate::translationSubTotal, &InvoiceTemplate::setTranslationSubTotal},
    {QT_TRANSLATE_NOOP("TemplateEditorSidebar", "Total"), "Total", &InvoiceTemplate::translationTotal, &InvoiceTemplate::setTranslationTotal},
};


// Seven significant digits, whatever the C locale: a size converted between units in float arithmetic
// shows as 27.94, not as the 27.939999 that reading it back exactly would need.
QString floatText(float value)
{
    // Seven digits with sign, point and exponent stay well below 32 characters, so the conversion
    // cannot run out of room. Trailing zeros are dropped: 8.5 gives "8.5" and 11 gives "11".
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// findData gives -1 for a tag the popup does not hold, and index -1 leaves it with nothing
// selected.
void selectTag(QComboBox* popup, int tag) { popup->setCurrentIndex(popup->findData(tag)); }

// The layout becomes the section's own, and the controls in it become the section's children;
// buildControls can therefore make them without a parent.
SidebarSectionView* makeSection(const QString& name, QLayout* content, QWidget* parent)
{
    auto* section = new SidebarSectionView(name, parent);
    section->setLayout(content);
    content->setContentsMargins(6, 4, 4, 8);
    return section;
}

QFormLayout* formLayout()
{
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return form;
}

} // namespace

// The layout and the first header are both built on m_content, so the class has to declare
// m_content before them: members are initialised in the order of their declaration, not of this
// list.
TemplateEditorSidebarViewController::TemplateEditorSidebarViewController(QWidget* parent)
    : QScrollArea(parent), m_content(new QWidget), m_stackView(new QVBoxLayout(m_content)),
      m_sectionHeaderView(TemplateSettingsSectionHeaderView::makeCopy(m_content))
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Its sections' controls take the focus; a stop on the area itself would show nothing.
    setFocusPolicy(Qt::NoFocus);
    m_stackView->setContentsMargins(0, 0, 0, 0);
    m_stackView->setSpacing(0);
    m_sectionHeaderView->connectOutlets();
    m_stackView->addWidget(m_sectionHeaderView);
    buildControls();
    m_stackView->addStretch(1);
    setWidget(m_content);
    // Needs the controls from buildControls, as the connections are made on those objects.
    connectActions();
    assignDragItemTypes();
    // Measured once the tiles carry their labels: a layout measured before keeps the narrower sizes.
    for (SidebarSectionView* section : sections())
        section->fitHeightToContent();
    // Wide enough for the widest section beside the vertical scroll bar: nothing is cut off.
    setMinimumWidth(m_content->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth());
    // Comes after the measuring above, because it records each section's height as the full one
    // and may then collapse the section.
    buildSections();
    // No template is set yet, so this starts the editing controls off disabled.
    updateControlsEnabled();
}

// Ends both observations together with the sidebar instead of leaving that to the tokens' own
// destruction.
TemplateEditorSidebarViewController::~TemplateEditorSidebarViewController() { stopObserving(); }

QSize TemplateEditorSidebarViewController::minimumSizeHint() const
{
    // A floor for narrow contents: sections 230 wide with a scroll bar of 14 need 244 and get 260,
    // while sections 280 wide get 294. It relies on widget(), which is null until the constructor
    // has called setWidget.
    constexpr int narrowest = 260;
    const int sections = widget()->minimumSizeHint().width() + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
    return {std::max(narrowest, sections), QScrollArea::minimumSizeHint().height()};
}

QSize TemplateEditorSidebarViewController::sizeHint() const
{
    // Room for the vertical scroll bar is added whether or not it shows, so its appearing does not
    // cover the controls. The result does not fall below the minimum width.
    const int width = QScrollArea::sizeHint().width() + verticalScrollBar()->sizeHint().width();
    return {std::max(width, minimumSizeHint().width()), QScrollArea::sizeHint().height()};
}

// Makes the controls and adds one section after another to m_stackView. The order of the addWidget
// calls is the order on screen, and buildSections later puts its headers between them. The numbers
// given to popup items are the tags that updateUI selects by and that connectActions reads back,
// so both must change along with them.
void TemplateEditorSidebarViewController::buildControls()
{
    m_nameTextField = new QLineEdit;
    m_pageSizeWidthTextField = new QLineEdit;
    m_pageSizeHeightTextField = new QLineEdit;
    m_pageSizeUnitsPopUpButton = new QComboBox;
    m_pageSizeUnitsPopUpButton->addItem(tr("Inches"), 0);
    m_pageSizeUnitsPopUpButton->addItem(tr("Centimetres"), 1);
    for (QLineEdit* size : {m_pageSizeWidthTextField, m_pageSizeHeightTextField})
        size->setAlignment(Qt::AlignRight);
    QFormLayout* page = formLayout();
    page->addRow(tr("Name"), m_nameTextField);
    page->addRow(tr("Width"), m_pageSizeWidthTextField);
    page->addRow(tr("Height"), m_pageSizeHeightTextField);
    page->addRow(tr("Unit"), m_pageSizeUnitsPopUpButton);
    m_stackView->addWidget(makeSection(tr("Template and Page"), page, m_content));

    m_backgroundColorWell = new ColorWell;
    m_backgroundImageView = new QLabel;
    m_backgroundImageView->setFixedSize(120, 90);
    m_backgroundImageView->setAlignment(Qt::AlignCenter);
    m_backgroundImageView->setFrameShape(QFrame::StyledPanel);
    m_chooseBackgroundImageButton = new QPushButton(tr("Choose\u2026"));
    m_removeBackgroundImageButton = new QPushButton(tr("Remove"));
    m_backgroundImagePositionPopUpButton = new QComboBox;
    m_backgroundImagePositionPopUpButton->addItem(tr("Natural size"), 0);
    m_backgroundImagePositionPopUpButton->addItem(tr("Reduce to fit"), 1);
    m_backgroundImagePositionPopUpButton->addItem(tr("Scale to fit"), 2);
    m_backgroundImagePositionPopUpButton->addItem(tr("Stretch"), 3);
    auto* imageButtons = new QHBoxLayout;
    imageButtons->addWidget(m_chooseBackgroundImageButton);
    imageButtons->addWidget(m_removeBackgroundImageButton);
    QFormLayout* background = formLayout();
    background->addRow(tr("Colour"), m_backgroundColorWell);
    background->addRow(tr("Image"), m_backgroundImageView);
    background->addRow(QString(), imageButtons);
    background->addRow(tr("Position"), m_backgroundImagePositionPopUpButton);
    m_stackView->addWidget(makeSection(tr("Background"), background, m_content));

    auto* tiles = new QGridLayout;
    tiles->setHorizontalSpacing(2);
    tiles->setVerticalSpacing(4);
    for (int tile = 0; tile < int(m_dragItems.size()); ++tile) {
        m_dragItems[tile] = new InvoiceItemDragView;
        // Two tiles to a row: tile 5 goes to row 2, column 1.
        tiles->addWidget(m_dragItems[tile], tile / 2, tile % 2);
    }
    m_stackView->addWidget(makeSection(tr("Layout Items"), tiles, m_content));

    m_itemOrderPopUpButton = new QComboBox;
    m_itemOrderPopUpButton->addItem(tr("As entered"), 0);
    m_itemOrderPopUpButton->addItem(tr("By date"), 1);
    m_itemOrderPopUpButton->addItem(tr("By name"), 2);
    m_horizontalLineColorWell = new ColorWell;
    QFormLayout* lineItems = formLayout();
    lineItems->addRow(tr("Item order"), m_itemOrderPopUpButton);
    for (int box = 0; box < int(m_checkboxes.size()); ++box) {
        m_checkboxes[box] = new QCheckBox(tr(checkboxFields[box].title));
        lineItems->addRow(QString(), m_checkboxes[box]);
        // Index 1 is the "Horizontal lines" checkbox, so the line colour lands directly below it.
        if (box == 1)
            lineItems->addRow(tr("Line colour"), m_horizontalLineColorWell);
    }
    m_stackView->addWidget(makeSection(tr("Line Items"), lineItems, m_content));

    QFormLayout* captions = formLayout();
    for (int caption = 0; caption < int(m_captionTextFields.size()); ++caption) {
        m_captionTextFields[caption] = new QLineEdit;
        captions->addRow(tr(captionFields[caption].title), m_captionTextFields[caption]);
    }
    m_stackView->addWidget(makeSection(tr("Captions"), captions, m_content));
}

QList<SidebarSectionView*> TemplateEditorSidebarViewController::sections() const
{
    // Headers and the stretch at the end fail the cast and are passed over, so this gives the same
    // list before and after buildSections.
    QList<SidebarSectionView*> found;
    for (int i = 0; i < m_stackView->count(); ++i)
        if (auto* section = qobject_cast<SidebarSectionView*>(m_stackView->itemAt(i)->widget()))
            found.append(section);
    return found;
}

InvoiceLayoutItemType TemplateEditorSidebarViewController::dragItemType(int tile)
{
    // The tile's index is taken as the enumerator's value, so the enumerators' order decides which
    // item each place in the grid offers.
    return static_cast<InvoiceLayoutItemType>(tile);
}

void TemplateEditorSidebarViewController::assignDragItemTypes()
{
    for (int tile = 0; tile < int(m_dragItems.size()); ++tile)
        m_dragItems[tile]->setType(dragItemType(tile));
}

// May return a template that has been deleted from the database but is still held somewhere;
// liveTemplate leaves that case out.
std::shared_ptr<InvoiceTemplate> TemplateEditorSidebarViewController::shownTemplate() const { return m_template.lock(); }

// Null when the weak pointer has expired and also when the object is no longer alive, so callers
// need one null check only.
std::shared_ptr<InvoiceTemplate> TemplateEditorSidebarViewController::liveTemplate() const
{
    const auto shown = m_template.lock();
    return BaseObject::isAlive(shown) ? shown : nullptr;
}

void TemplateEditorSidebarViewController::setShownTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate)
{
    // Unfinished edits run while m_template still points to the old template, the one they were
    // typed for. After the assignment below, an edit that looks up the shown template would meet
    // the new one.
    for (const auto& [field, edit] : m_pendingEdits)
        if (field->isModified())
            edit();
    // A refusal belongs to the template it was typed for.
    if (invoiceTemplate != m_template.lock())
        for (QLineEdit* field : findChildren<QLineEdit*>())
            RefusalMark::clear(field);
    // Neither loads the controls nor starts observing; updateUI and setTemplate do that.
    m_template = invoiceTemplate;
}

void TemplateEditorSidebarViewController::stopObserving()
{
    // Each token is invalidated and then replaced by an empty one, so calling this twice, or with
    // nothing observed, is harmless.
    m_backgroundImageNotificationToken.invalidate();
    m_backgroundImageNotificationToken = db::NotificationToken();
    m_templateNotificationToken.invalidate();
    m_templateNotificationToken = db::NotificationToken();
}

// Starts observing only; m_template stays as setShownTemplate left it. Null, or a template deleted
// before the queued turn, just ends the present observations.
void TemplateEditorSidebarViewController::setTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate)
{
    // The sidebar may be destroyed before the turn comes or while an observer is still registered,
    // so the callbacks hold it through a QPointer and check it first.
    MainQueue::async(
        [sidebar = QPointer<TemplateEditorSidebarViewController>(this), invoiceTemplate] {
            if (!sidebar)
                return;
            // The old observations end in this turn, not at the call, so until then the former
            // template can still trigger updateUI.
            sidebar->stopObserving();
            if (!BaseObject::isAlive(invoiceTemplate))
                return;
            sidebar->m_templateNotificationToken = invoiceTemplate->observe([sidebar](const db::ObjectChange& change) {
                if (!sidebar)
                    return;
                if (change.kind == db::ObjectChange::Kind::Change) {
                    sidebar->updateUI();
                } else if (change.kind == db::ObjectChange::Kind::Deleted) {
                    // The reset precedes updateUI, which then finds no live template, shows the
                    // defaults and disables the editing controls.
                    sidebar->m_template.reset();
                    sidebar->stopObserving();
                    sidebar->updateUI();
                    sidebar->setTemplate(nullptr);
                }
            });
            // Observes the image the template has at this moment. A change inside that image
            // reloads just the preview, not the whole sidebar.
            if (const auto image = invoiceTemplate->backgroundImage(); BaseObject::isAlive(image))
                sidebar->m_backgroundImageNotificationToken = image->observe([sidebar](const db::ObjectChange& change) {
                    if (sidebar && change.kind == db::ObjectChange::Kind::Change)
                        sidebar->reloadBackgroundImage();
                });
        },
        this);
}

// Lists what follows the template's editable state. The item order popup is handled separately by
// updateControlsEnabled, and the drag tiles are not switched by it.
QList<QWidget*> TemplateEditorSidebarViewController::editingControls() const
{
    QList<QWidget*> controls{m_nameTextField,
                             m_pageSizeWidthTextField,
                             m_pageSizeHeightTextField,
                             m_pageSizeUnitsPopUpButton,
                             m_backgroundColorWell,
                             m_backgroundImagePositionPopUpButton,
                             m_backgroundImageView,
                             m_chooseBackgroundImageButton,
                             m_removeBackgroundImageButton,
                             m_horizontalLineColorWell};
    controls.append(QList<QWidget*>(m_checkboxes.begin(), m_checkboxes.end()));
    controls.append(QList<QWidget*>(m_captionTextFields.begin(), m_captionTextFields.end()));
    return controls;
}

void TemplateEditorSidebarViewController::updateControlsEnabled()
{
    const auto shown = liveTemplate();
    // Without a live template this is false, so the controls are disabled just as for a template
    // that cannot be edited.
    const bool editable = shown && shown->isEditable();
    for (QWidget* control : editingControls())
        control->setEnabled(editable);
    // The item order is kept with a template but applied nowhere, so it is never changed here.
    m_itemOrderPopUpButton->setEnabled(false);
}

void TemplateEditorSidebarViewController::reloadBackgroundImage()
{
    const auto shown = liveTemplate();
    const auto image = shown ? shown->backgroundImage() : nullptr;
    // A missing template, a dead image, an empty path and an unreadable file all end in a null
    // picture, and the preview is then cleared.
    const QString file = BaseObject::isAlive(image) ? image->fileURL() : QString();
    const QImage picture = file.isEmpty() ? QImage() : readImage(file);
    if (picture.isNull()) {
        m_backgroundImageView->clear();
        return;
    }
    // The device pixel ratio goes along so that the picture can match the screen's real pixels: at
    // a ratio of 2 the 120 by 90 field spans 240 by 180 of them.
    m_backgroundImageView->setPixmap(ViewHelpers::scaledPicture(picture, m_backgroundImageView->size(), devicePixelRatioF()));
}

// Loads from the template into the controls and writes nothing back: setChecked and
// setCurrentIndex do not send the clicked and activated signals that connectActions listens to.
void TemplateEditorSidebarViewController::updateUI()
{
    updateControlsEnabled();
    const auto shown = liveTemplate();
    auto showText = [](QLineEdit* field, const QString& text) {
        // A refusal mark stays while the same text is shown again and goes as soon as the text
        // differs. The comparison therefore has to come before setText.
        if (text != field->text())
            RefusalMark::clear(field);
        field->setText(text);
        // setShownTemplate runs pending edits for modified fields only, so loaded text must not
        // count as typed.
        field->setModified(false);
        // A long name shows from its start.
        field->setCursorPosition(0);
    };
    if (!shown) {
        // The name field keeps the last template's name.
        showText(m_pageSizeWidthTextField, QStringLiteral("8.5"));
        showText(m_pageSizeHeightTextField, QStringLiteral("11"));
        selectTag(m_pageSizeUnitsPopUpButton, 0);
        m_backgroundColorWell->setColor(Qt::white);
        selectTag(m_backgroundImagePositionPopUpButton, 0);
        m_backgroundImageView->clear();
        selectTag(m_itemOrderPopUpButton, 0);
        for (QCheckBox* box : m_checkboxes)
            box->setChecked(false);
        m_horizontalLineColorWell->setColor(Qt::black);
        for (int caption = 0; caption < int(m_captionTextFields.size()); ++caption)
            showText(m_captionTextFields[caption], QString::fromLatin1(captionFields[caption].defaultCaption));
        return;
    }
    showText(m_nameTextField, shown->name());
    showText(m_pageSizeWidthTextField, floatText(shown->paperSizeWidth()));
    showText(m_pageSizeHeightTextField, floatText(shown->paperSizeHeight()));
    // Any unit code other than 1 shows as inches.
    selectTag(m_pageSizeUnitsPopUpButton, shown->paperSizeUnitCode() == 1 ? 1 : 0);
    m_backgroundColorWell->setColor(elementColor(shown->backgroundColorData()));
    const int64_t positioning = shown->backgroundImagePositioningCode();
    // The stored code is checked while it is still 64 bits wide, before the cast to int. Codes 0
    // to 3 are shown as they are; 7 or -1 shows as 2, "Scale to fit".
    selectTag(m_backgroundImagePositionPopUpButton, positioning >= 0 && positioning <= 3 ? int(positioning) : 2);
    reloadBackgroundImage();
    // Passed on without a range check: a value that the popup does not hold leaves it with nothing
    // selected.
    selectTag(m_itemOrderPopUpButton, int(shown->taskBreakdownMethod()));
    for (int box = 0; box < int(m_checkboxes.size()); ++box)
        m_checkboxes[box]->setChecked(((*shown).*checkboxFields[box].stored)());
    m_horizontalLineColorWell->setColor(elementColor(shown->horizontalLineColorData()));
    for (int caption = 0; caption < int(m_captionTextFields.size()); ++caption)
        showText(m_captionTextFields[caption], ((*shown).*captionFields[caption].stored)());
}

// Runs change at once, between beginWrite and commitWrite, so callers may capture their locals by
// reference. A template that is not alive gets no write at all.
void TemplateEditorSidebarViewController::write(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate, Commit commit,
                                                const std::function<void(InvoiceTemplate&)>& change)
{
    if (!BaseObject::isAlive(invoiceTemplate))
        return;
    db::Database& database = db::Database::defaultDatabase();
    database.beginWrite();
    change(*invoiceTemplate);
    // The commit is given the token of the sidebar's own template observation, so that a value the
    // control already shows need not come back through updateUI, which would reload every field.
    if (commit == Commit::skippingOwnToken)
        database.commitWrite({&m_templateNotificationToken});
    else
        database.commitWrite();
}

// Connects each control once for the sidebar's lifetime. The handlers look up liveTemplate when
// they run instead of capturing a template, so switching templates needs no new connections.
void TemplateEditorSidebarViewController::connectActions()
{
    for (int box = 0; box < int(m_checkboxes.size()); ++box) {
        QCheckBox* checkbox = m_checkboxes[box];
        const SetFlag store = checkboxFields[box].store;
        // The widget and the setter are captured by value, as the loop's locals are gone when the
        // click comes.
        connect(checkbox, &QCheckBox::clicked, this, [this, checkbox, store] {
            // Only a full check counts as on; a partial one is stored as off.
            const bool on = checkbox->checkState() == Qt::Checked;
            write(liveTemplate(), Commit::skippingOwnToken, [&](InvoiceTemplate& t) { (t.*store)(on); });
        });
    }
    for (int caption = 0; caption < int(m_captionTextFields.size()); ++caption) {
        const SetCaption store = captionFields[caption].store;
        onTextEdited(m_captionTextFields[caption], [store](InvoiceTemplate& t, const QString& text) { (t.*store)(text); });
    }
    onTextEdited(m_nameTextField, [](InvoiceTemplate& t, const QString& text) { t.setName(text); });
    // Getter and setter go together here, unlike for the text fields, whose handlers only store.
    onSizeEdited(m_pageSizeWidthTextField, &InvoiceTemplate::paperSizeWidth, &InvoiceTemplate::setPaperSizeWidth);
    onSizeEdited(m_pageSizeHeightTextField, &InvoiceTemplate::paperSizeHeight, &InvoiceTemplate::setPaperSizeHeight);
    // The signal carries the item's index, while changeUnit takes the tag: 0 for inches, 1 for
    // centimetres.
    connect(m_pageSizeUnitsPopUpButton, &QComboBox::activated, this,
            [this](int index) { changeUnit(m_pageSizeUnitsPopUpButton->itemData(index).toInt()); });
    connect(m_backgroundColorWell, &ColorWell::colorChosen, this, [this](const QColor& color) {
        write(liveTemplate(), Commit::skippingOwnToken, [&](InvoiceTemplate& t) { t.setBackgroundColor(color); });
    });
    connect(m_horizontalLineColorWell, &ColorWell::colorChosen, this, [this](const QColor& color) {
        write(liveTemplate(), Commit::skippingOwnToken, [&](InvoiceTemplate& t) { t.setHorizontalLineColor(color); });
    });
    connect(m_backgroundImagePositionPopUpButton, &QComboBox::activated, this, [this](int index) {
        const int tag = m_backgroundImagePositionPopUpButton->itemData(index).toInt();
        write(liveTemplate(), Commit::skippingOwnToken,
              [&](InvoiceTemplate& t) { t.setBackgroundImagePositioningCode(tag >= 0 && tag <= 3 ? tag : 2); });
    });
    connect(m_itemOrderPopUpButton, &QComboBox::activated, this, [this](int index) {
        const int tag = m_itemOrderPopUpButton->itemData(index).toInt();
        write(liveTemplate(), Commit::skippingOwnToken,
              [&](InvoiceTemplate& t) { t.setTaskBreakdownMethodCode(tag == 1 || tag == 2 ? tag : 0); });
    });
    connect(m_chooseBackgroundImageButton, &QPushButton::clicked, this, &TemplateEditorSidebarViewController::setBackgroundImageAction);
    connect(m_removeBackgroundImageButton, &QPushButton::clicked, this, &TemplateEditorSidebarViewController::removeBackgroundImageAction);
}

} // namespace tessary
