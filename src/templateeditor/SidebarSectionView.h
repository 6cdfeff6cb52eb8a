#pragma once
#include <QString>
#include <QWidget>

namespace tessary {

// One collapsible section of the template editor's sidebar. Its height is held at a constant,
// which collapsing and expanding animate; a section without that constraint keeps its height.
class SidebarSectionView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int heightConstant READ heightConstant WRITE setHeightConstant)
public:
    explicit SidebarSectionView(const QString& name = QStringLiteral("Section"), QWidget* parent = nullptr);

    QString sectionName() const { return m_sectionName; }
    void setSectionName(const QString& name) { m_sectionName = name; }

    bool hasHeightConstraint() const { return m_hasHeightConstraint; }
    void setHasHeightConstraint(bool constrained);
    int heightConstant() const { return m_heightConstant; }
    void setHeightConstant(int height);
    // Holds the section at the height its content asks for.
    void fitHeightToContent();

private:
    QString m_sectionName;
    bool m_hasHeightConstraint = false;
    int m_heightConstant = 0;
};

} // namespace tessary
