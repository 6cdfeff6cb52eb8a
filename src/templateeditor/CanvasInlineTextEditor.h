#pragma once
#include "templateeditor/CanvasTextEditor.h"
#include <QObject>
#include <QPointer>
#include <memory>

class QPushButton;
class QTextEdit;

namespace tessary {

class InvoiceTemplateElement;
class TemplateCanvas;

// Edits a text item of a user template in place: a text view laid exactly over the item, its
// tokens as capsules, with a Done button below. Ending writes the text back, tokens as text, in
// one write that every observer sees; an edit is never lost.
class CanvasInlineTextEditor : public QObject, public CanvasTextEditor {
    Q_OBJECT
public:
    explicit CanvasInlineTextEditor(TemplateCanvas& canvas);
    ~CanvasInlineTextEditor() override;

    void beginTextEditing(const std::shared_ptr<InvoiceTemplateElement>& element) override;
    void endTextEditing() override;

    bool isEditing() const;
    std::shared_ptr<InvoiceTemplateElement> editedElement() const { return m_element; }
    // Made on first use and kept.
    QTextEdit* textView();
    QPushButton* doneButton();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeViews();
    // Writes the text back; false when the write failed and the editor stays open.
    bool writeBack(const std::shared_ptr<InvoiceTemplateElement>& element, const QString& text);
    void close();

    TemplateCanvas& m_canvas;
    QPointer<QTextEdit> m_textView;
    QPointer<QPushButton> m_doneButton;
    std::shared_ptr<InvoiceTemplateElement> m_element;
    bool m_shown = false;
};

} // namespace tessary
