#pragma once
#include "model/InvoiceLayoutItemType.h"
#include "platform/db/Notifications.h"
#include "templateeditor/TemplateEditorSidebar.h"
#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <array>
#include <functional>
#include <memory>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tessary {

class ColorWell;
class InvoiceItemDragView;
class InvoiceTemplate;
class SidebarSectionView;
class TemplateSettingsSectionHeaderView;

// The template editor's sidebar: collapsible sections with the template-wide settings, the
// layout-item tiles and the captions of the line items. Controls are enabled for the account's
// own templates only; the collapsed sections are remembered across launches.
class TemplateEditorSidebarViewController : public QScrollArea, public TemplateEditorSidebar {
    Q_OBJECT
public:
    explicit TemplateEditorSidebarViewController(QWidget* parent = nullptr);
    ~TemplateEditorSidebarViewController() override;

    // What the editor host calls, in this order, to open a template.
    QWidget* view() override { return this; }
    std::shared_ptr<InvoiceTemplate> shownTemplate() const override;
    // Edits still waiting in a text field go to the template they were typed for first.
    void setShownTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate) override;
    void stopObserving() override;
    void updateUI() override;
    void setTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate) override;

    // Nothing scrolls sideways, so the width keeps room for the vertical scroll bar beside the
    // sections' own.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

    void updateControlsEnabled();
    void assignDragItemTypes();
    void buildSections();
    void setSection(SidebarSectionView* section, bool collapsed, TemplateSettingsSectionHeaderView* header, bool animated);
    void toggleSection(QObject* sender);

    // The image actions, sent by the background section's buttons.
    void setBackgroundImageAction();
    void removeBackgroundImageAction();

    bool isObservingTemplate() const { return m_templateNotificationToken.isValid(); }
    bool isObservingBackgroundImage() const { return m_backgroundImageNotificationToken.isValid(); }

    // The stack of headers and sections, and what tests look at.
    QVBoxLayout* stackView() const { return m_stackView; }
    TemplateSettingsSectionHeaderView* sectionHeaderView() const { return m_sectionHeaderView; }
    QList<SidebarSectionView*> sections() const;
    const QHash<QString, int>& sectionHeights() const { return m_sectionHeights; }
    QLineEdit* nameTextField() const { return m_nameTextField; }
    QLineEdit* pageSizeWidthTextField() const { return m_pageSizeWidthTextField; }
    QLineEdit* pageSizeHeightTextField() const { return m_pageSizeHeightTextField; }
    QComboBox* pageSizeUnitsPopUpButton() const { return m_pageSizeUnitsPopUpButton; }
    ColorWell* backgroundColorWell() const { return m_backgroundColorWell; }
    QLabel* backgroundImageView() const { return m_backgroundImageView; }
    QPushButton* chooseBackgroundImageButton() const { return m_chooseBackgroundImageButton; }
    QPushButton* removeBackgroundImageButton() const { return m_removeBackgroundImageButton; }
    QComboBox* backgroundImagePositionPopUpButton() const { return m_backgroundImagePositionPopUpButton; }
    QComboBox* itemOrderPopUpButton() const { return m_itemOrderPopUpButton; }
    ColorWell* horizontalLineColorWell() const { return m_horizontalLineColorWell; }
    // Section headings, horizontal lines, then the nine column and total boxes, in that order.
    const std::array<QCheckBox*, 11>& checkboxes() const { return m_checkboxes; }
    // Description, cost, hours, start date, end date, date, tax, total before tax, subtotal, total.
    const std::array<QLineEdit*, 10>& captionTextFields() const { return m_captionTextFields; }
    const std::array<InvoiceItemDragView*, 16>& dragItems() const { return m_dragItems; }

    // The type each tile is given, in tile order.
    static InvoiceLayoutItemType dragItemType(int tile);

private:
    // Tab goes down the column of headers and sections, as they are laid out.
    void orderTabStops();
    std::shared_ptr<InvoiceTemplate> liveTemplate() const;
    QList<QWidget*> editingControls() const;
    void buildControls();
    void connectActions();
    void reloadBackgroundImage();

    enum class Commit { skippingOwnToken, notifyingEveryone };
    void write(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate, Commit commit,
               const std::function<void(InvoiceTemplate&)>& change);
    // Runs a write on the next turn while the sidebar lives.
    void performDeferredEdit(std::function<void()> edit);
    // A text field whose ended edit is written a turn later to the template it was typed for.
    void onTextEdited(QLineEdit* field, std::function<void(InvoiceTemplate&, const QString&)> store);
    void onSizeEdited(QLineEdit* field, float (InvoiceTemplate::*stored)() const, void (InvoiceTemplate::*store)(float));
    void changeUnit(int tag);

    QWidget* m_content;
    QVBoxLayout* m_stackView;
    TemplateSettingsSectionHeaderView* m_sectionHeaderView;
    QLineEdit* m_nameTextField;
    QLineEdit* m_pageSizeWidthTextField;
    QLineEdit* m_pageSizeHeightTextField;
    QComboBox* m_pageSizeUnitsPopUpButton;
    ColorWell* m_backgroundColorWell;
    QLabel* m_backgroundImageView;
    QPushButton* m_chooseBackgroundImageButton;
    QPushButton* m_removeBackgroundImageButton;
    QComboBox* m_backgroundImagePositionPopUpButton;
    QComboBox* m_itemOrderPopUpButton;
    ColorWell* m_horizontalLineColorWell;
    std::array<QCheckBox*, 11> m_checkboxes{};
    std::array<QLineEdit*, 10> m_captionTextFields{};
    std::array<InvoiceItemDragView*, 16> m_dragItems{};
    // The edits of text fields, to flush when another template is opened.
    QList<std::pair<QLineEdit*, std::function<void()>>> m_pendingEdits;

    QHash<QString, int> m_sectionHeights;
    std::weak_ptr<InvoiceTemplate> m_template;
    db::NotificationToken m_templateNotificationToken;
    db::NotificationToken m_backgroundImageNotificationToken;
};

} // namespace tessary
