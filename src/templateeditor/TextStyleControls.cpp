/*
 * Builds the form of labelled text style controls and recycles it between owners through one
 * process-wide slot, g_kept. take empties the slot or builds a new form, and giveBack resets a
 * form, detaches it and puts it in the slot, or deletes it when the slot is full or the
 * application is ending. An owner calls showFamilies to fill the family pop-up, which leaves a
 * recycled list alone when it already matches.
 */
#include "templateeditor/TextStyleControls.h"
#include "controls/ColorWell.h"
#include "controls/CompactComboBox.h"
#include "controls/RefusalMark.h"
#include "controls/SegmentButton.h"
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>

namespace tessary {

namespace {
// Long family names would widen the pane; the pop-ups elide them.
constexpr int popUpCharacters = 8;

// Becomes null by itself if the controls are destroyed elsewhere, so neither take nor deleteKept
// meets a dangling pointer.
QPointer<TextStyleControls> g_kept;

void deleteKept() { delete g_kept.data(); }
} // namespace

TextStyleControls::TextStyleControls()
    : fontPopUpButton(new CompactComboBox(popUpCharacters, this)), fontStylePopUpButton(new CompactComboBox(popUpCharacters, this)),
      fontSizeTextField(new QLineEdit(this)), alignmentSegmentedControl(new QButtonGroup(this)), alignmentRow(new QWidget(this)),
      textColorWell(new ColorWell(this)), lineSpacingTextField(new QLineEdit(this))
{
    auto* segments = new QHBoxLayout(alignmentRow);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    const QString titles[] = {tr("Left"), tr("Centre"), tr("Right")};
    for (int segment = 0; segment < 3; ++segment) {
        auto* button = new SegmentButton(titles[segment], alignmentRow);
        // The group id is the position in the row: 0 left, 1 centre, 2 right.
        alignmentSegmentedControl->addButton(button, segment);
        segments->addWidget(button);
    }
    // Made after the fields below them: Tab takes them as they stand, after the size.
    QWidget* previous = fontSizeTextField;
    for (QAbstractButton* segment : alignmentSegmentedControl->buttons()) {
        QWidget::setTabOrder(previous, segment);
        previous = segment;
    }
    fontSizeTextField->setAlignment(Qt::AlignRight);
    lineSpacingTextField->setAlignment(Qt::AlignRight);

    auto* layout = new QFormLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(tr("Font"), fontPopUpButton);
    layout->addRow(tr("Style"), fontStylePopUpButton);
    layout->addRow(tr("Size"), fontSizeTextField);
    layout->addRow(tr("Alignment"), alignmentRow);
    layout->addRow(tr("Colour"), textColorWell);
    layout->addRow(tr("Line spacing"), lineSpacingTextField);
}

TextStyleControls* TextStyleControls::take(QWidget* parent)
{
    TextStyleControls* controls = g_kept.data();
    // The slot is emptied before the controls go out, so a second take while they are in use
    // builds its own set.
    g_kept = nullptr;
    if (!controls)
        controls = new TextStyleControls;
    controls->setParent(parent);
    return controls;
}

void TextStyleControls::giveBack(TextStyleControls* controls)
{
    if (g_kept || !QCoreApplication::instance() || QCoreApplication::closingDown()) {
        delete controls;
        return;
    }
    // The static's initialiser runs once, so the routine is registered once however many panes
    // close. It runs as the application object is destroyed, because a widget must not outlive it.
    static const bool deletedWithTheApplication = (qAddPostRoutine(deleteKept), true);
    Q_UNUSED(deletedWithTheApplication);
    controls->reset();
    // Without a parent the controls survive the destruction of the pane that held them.
    controls->setParent(nullptr);
    g_kept = controls;
}

void TextStyleControls::showFamilies(const QStringList& families)
{
    // Unequal counts skip the loop, which keeps itemText and at within range; one differing name
    // is enough to refill the whole list.
    bool same = fontPopUpButton->count() == families.size();
    for (int i = 0; same && i < families.size(); ++i)
        same = fontPopUpButton->itemText(i) == families.at(i);
    if (same) {
        fontPopUpButton->setCurrentIndex(families.isEmpty() ? -1 : 0);
        return;
    }
    // With no placeholder text set, adding to an emptied combo box makes its first entry current,
    // matching the branch above.
    fontPopUpButton->clear();
    fontPopUpButton->addItems(families);
}

void TextStyleControls::reset()
{
    fontPopUpButton->hidePopup();
    fontStylePopUpButton->hidePopup();
    fontPopUpButton->setPlaceholderText(QString());
    for (QLineEdit* field : {fontSizeTextField, lineSpacingTextField}) {
        RefusalMark::clear(field);
        field->setText(QString());
        field->setModified(false);
    }
    // An exclusive group refuses to uncheck its checked button, so the rule is lifted while all
    // segments are cleared and then restored.
    alignmentSegmentedControl->setExclusive(false);
    for (QAbstractButton* segment : alignmentSegmentedControl->buttons())
        segment->setChecked(false);
    alignmentSegmentedControl->setExclusive(true);
    textColorWell->letGoOfDialog();
    textColorWell->setColor(Qt::white);
}

} // namespace tessary
