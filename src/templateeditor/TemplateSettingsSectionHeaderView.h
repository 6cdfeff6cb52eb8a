#pragma once
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

namespace tessary {

// The row above one section of the template editor's sidebar: a disclosure button and the
// section's title. It only holds these connections; the sidebar collapses and expands the
// section when the button is pressed.
class TemplateSettingsSectionHeaderView : public QWidget {
    Q_OBJECT
public:
    // An empty header: expanded, no section, no outlets.
    explicit TemplateSettingsSectionHeaderView(QWidget* parent = nullptr);

    // A new header with the view tree every copy has: its first child is a row whose first
    // widget is the disclosure button and whose second is the title label. As with a copy read
    // back from an archive, the outlets are left unconnected (connectOutlets() finds them).
    static TemplateSettingsSectionHeaderView* makeCopy(QWidget* parent = nullptr);

    // Connects the outlets to the row's first and second widgets; false, with nothing
    // connected, when the tree is not a header's.
    bool connectOutlets();

    // The header whose row holds this button, or null.
    static TemplateSettingsSectionHeaderView* headerHolding(const QWidget* button);

    // Guarded: the sidebar owns the button and the label.
    QToolButton* disclosureButton() const { return m_disclosureButton; }
    void setDisclosureButton(QToolButton* button) { m_disclosureButton = button; }
    QLabel* sectionTitleLabel() const { return m_sectionTitleLabel; }
    void setSectionTitleLabel(QLabel* label) { m_sectionTitleLabel = label; }

    // The section this header collapses and expands; guarded, as the sidebar owns it.
    QWidget* collapseView() const { return m_collapseView; }
    void setCollapseView(QWidget* view) { m_collapseView = view; }

    // Whether the section shows expanded (QWidget's own visibility is another thing).
    bool sectionVisible() const { return m_sectionVisible; }
    void setSectionVisible(bool visible) { m_sectionVisible = visible; }

private:
    QPointer<QToolButton> m_disclosureButton;
    QPointer<QLabel> m_sectionTitleLabel;
    QPointer<QWidget> m_collapseView;
    bool m_sectionVisible = true;
};

} // namespace tessary
