#pragma once
#include "templateeditor/LayoutItemInspector.h"
#include "templateeditor/LayoutItemPane.h"
#include <QLatin1StringView>
#include <QPointer>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tessary {

class InvoiceView;

// The inspector of the layout item selected on the canvas, always dark: the item's name, its
// frame in whole points, its place in the drawing order, the pages it shows on, and below them
// the settings pane of its kind. Every selection gets a new pane. Only a user template's items
// can be changed; a built-in template's are shown with the controls disabled.
class LayoutItemDetailViewController : public LayoutItemPane, public LayoutItemInspector {
    Q_OBJECT
public:
    explicit LayoutItemDetailViewController(QWidget* parent = nullptr);
    ~LayoutItemDetailViewController() override;

    QWidget* view() override { return this; }
    void setInvoiceView(InvoiceView* canvas) override;
    InvoiceView* invoiceView() const;
    // Ends the edit in progress (written to the item it was typed for), then shows the item.
    void setTemplateElement(const std::shared_ptr<InvoiceTemplateElement>& element) override;
    void updateUI() override;

    QWidget* settingsContainerView() const { return m_settingsContainerView; }
    QWidget* currentViewController() const { return m_currentViewController; }
    QLineEdit* nameTextField() const { return m_nameTextField; }
    QLineEdit* xTextField() const { return m_xTextField; }
    QLineEdit* yTextField() const { return m_yTextField; }
    QLineEdit* wTextField() const { return m_wTextField; }
    QLineEdit* hTextField() const { return m_hTextField; }
    QPushButton* moveLayerForwardButton() const { return m_moveLayerForwardButton; }
    QPushButton* moveLayerBackwardsButton() const { return m_moveLayerBackwardsButton; }
    QComboBox* elementVisibilityPopUpButton() const { return m_elementVisibilityPopUpButton; }

protected:
    void elementDeleted() override;

private:
    void embed(QWidget* pane);
    void removeSettings();
    void showSettings(QLatin1StringView identifier);
    void updateControlsEnabled();
    void moveInDrawingOrder(bool forward);

    QPointer<InvoiceView> m_invoiceView;
    QPointer<QWidget> m_currentViewController;
    QWidget* m_settingsContainerView;
    QLineEdit* m_nameTextField;
    QLineEdit* m_xTextField;
    QLineEdit* m_yTextField;
    QLineEdit* m_wTextField;
    QLineEdit* m_hTextField;
    QPushButton* m_moveLayerForwardButton;
    QPushButton* m_moveLayerBackwardsButton;
    QComboBox* m_elementVisibilityPopUpButton;
};

} // namespace tessary
