#pragma once
#include "CanvasTestSupport.h"
#include "controls/FilePanels.h"
#include "templateeditor/CanvasDropController.h"
#include "templateeditor/CanvasInlineTextEditor.h"
#include "templateeditor/TemplateCanvas.h"
#include <QImage>
#include <QString>
#include <optional>

namespace tessary::test {

// An open panel that answers with a set path, or cancels.
class AnsweringOpenPanel : public OpenPanel {
public:
    std::optional<QString> answer;
    int asked = 0;
    void begin(QWidget*, const FileRequest&, std::function<void(const QString&)> done) override
    {
        ++asked;
        done(answer.value_or(QString()));
    }
};

// A user template shown on a canvas of its page's size, with the canvas's drops and inline editor.
class DropsFixture : public CanvasFixture {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        OpenPanel::setShared(&m_panel);
        m_canvas = std::make_unique<TemplateCanvas>();
        m_canvas->resize(612, 792);
        m_canvas->setPageSize(QSizeF(612, 792));
        show(m_userTemplate);
        m_drops = m_canvas->findChild<CanvasDropController*>();
        m_editor = m_canvas->findChild<CanvasInlineTextEditor*>();
    }
    void TearDown() override
    {
        m_canvas.reset();
        OpenPanel::setShared(nullptr);
        CanvasFixture::TearDown();
    }
    void show(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate)
    {
        m_canvas->setTemplate(invoiceTemplate);
        MainQueue::drain();
    }
    int64_t itemCount() const { return m_userTemplate->elements().count(); }
    std::shared_ptr<InvoiceTemplateElement> lastItem() const
    {
        auto elements = m_userTemplate->elements();
        return elements.at(elements.count() - 1);
    }
    // A PNG of that size at 72 dots per inch, so its pixels are its points.
    QString writePicture(const QString& name, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        const QString path = m_folder + u'/' + name;
        image.save(path, "PNG");
        return path;
    }

    AnsweringOpenPanel m_panel;
    std::unique_ptr<TemplateCanvas> m_canvas;
    CanvasDropController* m_drops = nullptr;
    CanvasInlineTextEditor* m_editor = nullptr;
    QString m_folder = freshFolder();
};

} // namespace tessary::test
