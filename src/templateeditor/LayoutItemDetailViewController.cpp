/*
 * Presents one layout item in a column of controls and carries edits back to it. A selection
 * enters through setTemplateElement(), which ends the edit in progress, replaces the element,
 * refills the controls with updateUI() and has showSettings() create the pane for the item's kind,
 * which embed() places below them. In the other direction a control's signal leads to write(), for
 * the name and the frame one turn later. The order matters throughout: an old edit must be picked
 * up before the element changes, and an old pane must outlive the work it has queued.
 */
#include "templateeditor/LayoutItemDetailViewController.h"
#include "app/SceneRegistry.h"
#include "controls/Appearance.h"
#include "controls/EndEditing.h"
#include "invoicerender/InvoiceView.h"
#include "model/InvoiceTemplate.h"
#include "model/InvoiceTemplateElement.h"
#include "platform/MainQueue.h"
#include "templateeditor/InspectorKeys.h"
#include "templateeditor/LayoutItemFieldInput.h"
#include "templateeditor/LayoutItemFrameRules.h"
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessary {

namespace {

// The minimum width is measured in the field's own font: room for a minus sign and six digits,
// plus 12 pixels.
QLineEdit* makeNumberField(QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setAlignment(Qt::AlignRight);
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("-000000")) + 12);
    return field;
}

QLabel* makeLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

LayoutItemDetailViewController::LayoutItemDetailViewController(QWidget* parent)
    : LayoutItemPane(parent), m_settingsContainerView(new QWidget(this)), m_nameTextField(new QLineEdit(this)),
      m_xTextField(makeNumberField(this)), m_yTextField(makeNumberField(this)), m_wTextField(makeNumberField(this)),
      m_hTextField(makeNumberField(this)), m_moveLayerForwardButton(new QPushButton(tr("Forward"), this)),
      m_moveLayerBackwardsButton(new QPushButton(tr("Backward"), this)), m_elementVisibilityPopUpButton(new QComboBox(this))
{
    // The inspector is dark whatever the application's look.
    setPalette(Appearance::darkPalette());
    // A child widget leaves its background unpainted by default; without this the dark palette
    // would reach the controls but not the panel behind them.
    setAutoFillBackground(true);
    setObjectName(QStringLiteral("LayoutItemDetailViewController"));
    // Beside the page at a width of its own, whatever an item's name or font.
    setFixedWidth(300);

    m_nameTextField->setPlaceholderText(tr("Name"));
    m_moveLayerForwardButton->setToolTip(tr("Draw the item above the next item it overlaps"));
    m_moveLayerBackwardsButton->setToolTip(tr("Draw the item below the previous item it overlaps"));
    // The numbers stored with the rows must agree with the values of visibility(), which
    // updateUI() casts to int and hands to selectTag(). A chosen tag goes to setVisibilityCode()
    // unchanged.
    m_elementVisibilityPopUpButton->addItem(tr("All Pages"), 0);
    m_elementVisibilityPopUpButton->addItem(tr("First Page Only"), 1);
    m_elementVisibilityPopUpButton->addItem(tr("Last Page Only"), 2);

    auto* frame = new QGridLayout;
    frame->addWidget(makeLabel(tr("X"), this), 0, 0);
    frame->addWidget(m_xTextField, 0, 1);
    frame->addWidget(makeLabel(tr("Y"), this), 0, 2);
    frame->addWidget(m_yTextField, 0, 3);
    frame->addWidget(makeLabel(tr("Width"), this), 1, 0);
    frame->addWidget(m_wTextField, 1, 1);
    frame->addWidget(makeLabel(tr("Height"), this), 1, 2);
    frame->addWidget(m_hTextField, 1, 3);
    // Columns 1 and 3 hold the fields, so they share the spare width equally while the labels keep
    // their natural size.
    frame->setColumnStretch(1, 1);
    frame->setColumnStretch(3, 1);

    auto* order = new QHBoxLayout;
    order->addWidget(m_moveLayerBackwardsButton);
    order->addWidget(m_moveLayerForwardButton);
    // Made in the other order: Tab takes them as they stand, left to right.
    QWidget::setTabOrder(m_moveLayerBackwardsButton, m_moveLayerForwardButton);

    auto* pages = new QFormLayout;
    pages->addRow(tr("Show on"), m_elementVisibilityPopUpButton);

    auto* containerLayout = new QVBoxLayout(m_settingsContainerView);
    containerLayout->setContentsMargins(0, 0, 0, 0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_nameTextField);
    layout->addLayout(frame);
    layout->addLayout(order);
    layout->addLayout(pages);
    // The stretch factor gives the settings pane the height left over by the rows above it.
    layout->addWidget(m_settingsContainerView, 1);

    // The element and the text are both captured now, because the write runs on the next turn. By
    // then setTemplateElement() may have filled this field with another item's name.
    connect(m_nameTextField, &QLineEdit::editingFinished, this, [this] {
        const auto element = finishedEdit(m_nameTextField);
        if (!element)
            return;
        run(Turn::next, [this, element, name = m_nameTextField->text()] {
            write(element, Commit::skippingOwnToken, [&](InvoiceTemplateElement& e) { e.setName(name); });
        });
    });
    using Element = InvoiceTemplateElement;
    // A position edit changes just the value typed, so the commit can skip this inspector's own
    // token. Negative positions are within the range, as an item may start left of or above the
    // page.
    onWholeNumberEdited(m_xTextField, LayoutItemFieldInput::positionRange, &Element::x, Turn::next, Commit::skippingOwnToken,
                        [](Element& e, int64_t x) { e.setX(x); });
    onWholeNumberEdited(m_yTextField, LayoutItemFieldInput::positionRange, &Element::y, Turn::next, Commit::skippingOwnToken,
                        [](Element& e, int64_t y) { e.setY(y); });
    // The frame rules may change the other side and the position along with the side typed. These
    // commits notify everyone, this inspector included, so that the remaining fields can follow.
    onWholeNumberEdited(m_wTextField, LayoutItemFieldInput::sideRange, &Element::w, Turn::next, Commit::notifyingEveryone,
                        [](Element& e, int64_t w) { LayoutItemFrameRules::applyWidth(e, w); });
    onWholeNumberEdited(m_hTextField, LayoutItemFieldInput::sideRange, &Element::h, Turn::next, Commit::notifyingEveryone,
                        [](Element& e, int64_t h) { LayoutItemFrameRules::applyHeight(e, h); });
    onTagChosen(m_elementVisibilityPopUpButton, Commit::skippingOwnToken,
                [](Element& e, int tag) { e.setVisibilityCode(tag); });
    connect(m_moveLayerForwardButton, &QPushButton::clicked, this, [this] { moveInDrawingOrder(true); });
    connect(m_moveLayerBackwardsButton, &QPushButton::clicked, this, [this] { moveInDrawingOrder(false); });

    // No element has been given yet, so this sets the blank state. It has to follow the creation
    // of the controls it fills.
    updateUI();
}

LayoutItemDetailViewController::~LayoutItemDetailViewController() = default;

// The canvas is not owned. It is held in a QPointer, which turns null when the view is destroyed,
// and moveInDrawingOrder() checks for that.
void LayoutItemDetailViewController::setInvoiceView(InvoiceView* canvas) { m_invoiceView = canvas; }

InvoiceView* LayoutItemDetailViewController::invoiceView() const { return m_invoiceView; }

// endEditing() must run first, while the old element is still set, so that the handlers it
// triggers pick up the item the text was typed for. The old token is dropped before the new item
// is observed at the end.
void LayoutItemDetailViewController::setTemplateElement(const std::shared_ptr<InvoiceTemplateElement>& element)
{
    endEditing(this);
    LayoutItemPane::setTemplateElement(element);
    dropToken();
    updateUI();
    const auto item = liveElement();
    if (!item) {
        removeSettings();
        return;
    }
    // There is no default case: a new kind of element needs its own case here, otherwise the
    // previous item's pane would stay in the container.
    switch (item->type()) {
    case InvoiceElementType::image:
        showSettings(InspectorKeys::imageSettingsIdentifier);
        break;
    case InvoiceElementType::jobItems:
        showSettings(InspectorKeys::invoiceItemsSettingsIdentifier);
        break;
    case InvoiceElementType::shape:
        showSettings(InspectorKeys::shapeSettingsIdentifier);
        break;
    case InvoiceElementType::text:
        showSettings(InspectorKeys::textSettingsIdentifier);
        break;
    }
    observeElement(item);
}

// Taking the same path as an empty selection blanks the fields, removes the settings pane and
// leaves nothing observed.
void LayoutItemDetailViewController::elementDeleted() { setTemplateElement(nullptr); }

// Creates a new pane for each call. If the registry has none for the identifier, the old pane is
// removed too, so that it can't be taken for the settings of the new item.
void LayoutItemDetailViewController::showSettings(QLatin1StringView identifier)
{
    QWidget* widget = SceneRegistry::shared().create(QString(InspectorKeys::storyboard), QString(identifier));
    if (!widget) {
        removeSettings();
        return;
    }
    embed(widget);
    // The pane goes through the same steps as this inspector: element, old token dropped, controls
    // filled, then observation. A widget of another class is still shown but gets no element.
    if (auto* pane = qobject_cast<LayoutItemPane*>(widget)) {
        pane->setTemplateElement(templateElement());
        pane->dropToken();
        pane->updateUI();
        pane->observeElement(templateElement());
    }
}

void LayoutItemDetailViewController::embed(QWidget* pane)
{
    // Without this return, removeSettings() would queue the deletion of the very pane being shown.
    if (pane == m_currentViewController)
        return;
    // Adding the pane gives it the container as parent, which brings its controls into the
    // window's focus chain before they are collected below.
    m_settingsContainerView->layout()->addWidget(pane);
    // Has to come before the assignment, since it clears m_currentViewController and schedules
    // whatever that points to for deletion.
    removeSettings();
    m_currentViewController = pane;
    // A pane made later joins the window's Tab order at its end: it goes after the controls above.
    QList<QWidget*> stops;
    // The focus chain is a ring, so the walk ends when it is back at the pane. The stops are
    // gathered first because setTabOrder() relinks the chain being walked.
    for (QWidget* stop = pane->nextInFocusChain(); stop != pane; stop = stop->nextInFocusChain())
        if (pane->isAncestorOf(stop) && (stop->focusPolicy() & Qt::TabFocus))
            stops.append(stop);
    QWidget* previous = m_elementVisibilityPopUpButton;
    for (QWidget* stop : stops) {
        QWidget::setTabOrder(previous, stop);
        previous = stop;
    }
}

// Leaves the old pane a hidden child of the container until the next turn. If the container is
// destroyed before then, the pane goes with it, the QPointer reads null and the queued delete does
// nothing.
void LayoutItemDetailViewController::removeSettings()
{
    if (QWidget* old = m_currentViewController) {
        m_settingsContainerView->layout()->removeWidget(old);
        old->hide();
        // Behind what it queued for the next turn, so that its last edit still reaches its item.
        MainQueue::async([old = QPointer<QWidget>(old)] { delete old.data(); });
    }
    m_currentViewController = nullptr;
}

void LayoutItemDetailViewController::updateControlsEnabled()
{
    const bool editable = isEditable();
    for (QWidget* control : std::initializer_list<QWidget*>{m_xTextField, m_yTextField, m_wTextField, m_hTextField,
                                                            m_moveLayerForwardButton, m_moveLayerBackwardsButton,
                                                            m_elementVisibilityPopUpButton})
        control->setEnabled(editable);
    const auto element = liveElement();
    // The type is read only if editable is true, so isEditable() must be false whenever there is
    // no live element. The name of a jobItems element can't be changed here.
    m_nameTextField->setEnabled(editable && element->type() != InvoiceElementType::jobItems);
}

// Fills the controls from the stored element, not from what was typed. Without a live element the
// fields go blank and the menu returns to tag 0.
void LayoutItemDetailViewController::updateUI()
{
    updateControlsEnabled();
    const auto element = liveElement();
    if (!element) {
        for (QLineEdit* field : {m_nameTextField, m_xTextField, m_yTextField, m_wTextField, m_hTextField})
            showText(field, QString());
        selectTag(m_elementVisibilityPopUpButton, 0);
        return;
    }
    showText(m_nameTextField, element->name());
    showText(m_xTextField, QString::number(element->x()));
    showText(m_yTextField, QString::number(element->y()));
    showText(m_wTextField, QString::number(element->w()));
    showText(m_hTextField, QString::number(element->h()));
    selectTag(m_elementVisibilityPopUpButton, static_cast<int>(element->visibility()));
}

// Needs a living template, which owns the drawing order, and a canvas, which supplies the page
// shown and the page count. If one is missing, the click does nothing.
void LayoutItemDetailViewController::moveInDrawingOrder(bool forward)
{
    const auto element = liveElement();
    const auto owner = element ? element->invoiceTemplate() : nullptr;
    if (!BaseObject::isAlive(owner) || !m_invoiceView)
        return;
    const int64_t page = m_invoiceView->pageNumber();
    const int64_t pages = m_invoiceView->totalPages();
    // The callback refers to the local variables of this method, so write() has to run it before
    // returning; it can't be put off to a later turn like the name edit.
    write(element, Commit::notifyingEveryone, [&](InvoiceTemplateElement& e) {
        if (forward)
            owner->moveElementForward(e, page, pages);
        else
            owner->moveElementBackwards(e, page, pages);
    });
}

} // namespace tessary
