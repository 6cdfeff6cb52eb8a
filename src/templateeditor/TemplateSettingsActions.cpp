// The sidebar's writes of template settings that need more than one field or a file.
#include "controls/FilePanels.h"
#include "controls/RefusalMark.h"
#include "model/BaseObject.h"
#include "model/InvoiceTemplate.h"
#include "model/StoredImage.h"
#include "platform/MainQueue.h"
#include "platform/db/Database.h"
#include "templateeditor/LayoutItemFieldInput.h"
#include "templateeditor/TemplateEditorSidebarViewController.h"
#include <QCoreApplication>
#include <QLineEdit>

namespace tessary {

namespace {
// Sizes are stored as typed, zero and negatives too; only text that is no number is refused.
constexpr ClosedRange<double> anySize{-1'000'000, 1'000'000};
constexpr float centimetresPerInch = 2.54f;
} // namespace

// Queues the edit on the main queue instead of running it inside the signal that reported it. The
// closure runs after the caller has returned, so it must own copies of the values it uses.
void TemplateEditorSidebarViewController::performDeferredEdit(std::function<void()> edit)
{
    MainQueue::async(std::move(edit), this);
}

// Turns the end of typing in a field into one deferred write. The same closure serves the signal
// and m_pendingEdits, so an edit can also be finished without the signal.
void TemplateEditorSidebarViewController::onTextEdited(QLineEdit* field, std::function<void(InvoiceTemplate&, const QString&)> store)
{
    // The template and the text are taken when the edit ends, so that opening another template
    // before the write runs cannot send it there.
    auto edit = [this, field, store] {
        // editingFinished also comes when focus leaves a field nobody typed in. Clearing the flag
        // makes a second run of the closure do nothing until the user types again.
        if (!field->isModified())
            return;
        field->setModified(false);
        const auto target = liveTemplate();
        const QString text = field->text();
        performDeferredEdit([this, target, text, store] {
            write(target, Commit::skippingOwnToken, [&](InvoiceTemplate& t) { store(t, text); });
        });
    };
    connect(field, &QLineEdit::editingFinished, this, edit);
    m_pendingEdits.append({field, edit});
}

// Works like onTextEdited for a float size, with the getter and setter passed in so that one
// method serves several sizes. The text is parsed before anything is queued, so a refused entry
// never reaches a write.
void TemplateEditorSidebarViewController::onSizeEdited(QLineEdit* field, float (InvoiceTemplate::*stored)() const,
                                                       void (InvoiceTemplate::*store)(float))
{
    auto edit = [this, field, stored, store] {
        if (!field->isModified())
            return;
        field->setModified(false);
        const auto target = liveTemplate();
        if (!target)
            return;
        const std::optional<double> size = LayoutItemFieldInput::number(field->text(), anySize);
        // The refusal is given the stored size as text. Nine significant digits are enough to tell
        // any two float values apart, so the text stands for exactly the stored number.
        if (!size) {
            LayoutItemFieldInput::refuse(field, QString::number(((*target).*stored)(), 'g', 9),
                                         LayoutItemFieldInput::numberRefusal(field->text(), anySize));
            return;
        }
        // An accepted number takes away the mark an earlier refusal may have left on the field.
        RefusalMark::clear(field);
        const float value = static_cast<float>(*size);
        performDeferredEdit([this, target, store, value] {
            write(target, Commit::skippingOwnToken, [&](InvoiceTemplate& t) { (t.*store)(value); });
        });
    };
    connect(field, &QLineEdit::editingFinished, this, edit);
    m_pendingEdits.append({field, edit});
}

// Tag 1 stands for centimetres and any other tag for inches, matching the unit codes 1 and 0
// stored below.
void TemplateEditorSidebarViewController::changeUnit(int tag)
{
    const bool centimetres = tag == 1;
    // Every observer hears of it, the sidebar too, which then shows the converted sizes.
    write(liveTemplate(), Commit::notifyingEveryone, [&](InvoiceTemplate& t) {
        // The sizes are converted only when the unit really changes, so choosing the current unit
        // again cannot scale them twice. A width of 8.5 inches becomes 8.5 * 2.54 = 21.59
        // centimetres, and dividing brings it back to about 8.5.
        const bool storedCentimetres = t.paperSizeUnitCode() == 1;
        if (centimetres && !storedCentimetres) {
            t.setPaperSizeWidth(t.paperSizeWidth() * centimetresPerInch);
            t.setPaperSizeHeight(t.paperSizeHeight() * centimetresPerInch);
        } else if (!centimetres && storedCentimetres) {
            t.setPaperSizeWidth(t.paperSizeWidth() / centimetresPerInch);
            t.setPaperSizeHeight(t.paperSizeHeight() / centimetresPerInch);
        }
        // Set in the same write as the sizes, so that no observer sees converted numbers beside
        // the old unit.
        t.setPaperSizeUnitCode(centimetres ? 1 : 0);
    });
}

void TemplateEditorSidebarViewController::setBackgroundImageAction()
{
    QWidget* host = window();
    const auto shown = liveTemplate();
    if (!host || !isVisible() || !shown)
        return;
    const FileRequest request{QCoreApplication::translate("TemplateEditorSidebar", "Choose Background Image"),
                              OpenPanel::imageNameFilter(), {}, {}};
    // The answer can come much later. The picture goes to the template that was open when the
    // panel was shown, even if another has been opened since, and nothing is written if the
    // sidebar or that template has gone or the path is empty.
    OpenPanel::shared().begin(host, request, [sidebar = QPointer<TemplateEditorSidebarViewController>(this), shown](const QString& path) {
        if (!sidebar || path.isEmpty() || !BaseObject::isAlive(shown))
            return;
        sidebar->write(shown, Commit::notifyingEveryone, [&](InvoiceTemplate& t) {
            // A file that does not read keeps the old picture.
            if (const auto image = t.backgroundImage(); BaseObject::isAlive(image))
                image->setImageFromFile(path, true);
        });
    });
}

void TemplateEditorSidebarViewController::removeBackgroundImageAction()
{
    // The image object stays with the template and only its file is removed. A template without a
    // live image is left as it is.
    write(liveTemplate(), Commit::notifyingEveryone, [](InvoiceTemplate& t) {
        if (const auto image = t.backgroundImage(); BaseObject::isAlive(image))
            image->removeImageFile();
    });
}

} // namespace tessary
