// The sidebar's collapsible sections: their headers, the remembered collapsed state and the
// animated heights.
#include "controls/Symbols.h"
#include "model/InterfaceState.h"
#include "model/UserDefaultsKeys.h"
#include "platform/UserDefaults.h"
#include "templateeditor/SidebarSectionView.h"
#include "templateeditor/TemplateEditorSidebarViewController.h"
#include "templateeditor/TemplateSettingsSectionHeaderView.h"
#include <QAbstractButton>
#include <QLabel>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

// Gives each section of the sidebar a header that collapses and opens it. buildSections pairs
// headers with sections, records every section's full height and applies the stored collapsed
// state; it needs the sections to be in m_stackView and measured already. Later clicks go through
// toggleSection to setSection, which updates the header, stores the state and changes the height.
// Section names are the keys for both the heights and the stored state, so they must differ from
// each other.
static void loadSidebarSymbols() { Q_INIT_RESOURCE(sidebarsymbols); }

namespace tessary {

namespace {
constexpr int collapsedHeight = 1;
constexpr int heightWithoutRecord = 100;
constexpr int animationMilliseconds = 120;
// setSection finds a section's running animation among its children by this name.
constexpr const char* heightAnimationName = "tessarySectionHeight";
} // namespace

void TemplateEditorSidebarViewController::buildSections()
{
    // A static initialiser runs once, however many sidebars are built. The helper stands outside
    // the namespace because Q_INIT_RESOURCE does not work inside one.
    static const bool loaded = (loadSidebarSymbols(), true);
    (void)loaded;
    const QStringList collapsed = UserDefaults::standard().stringArrayForKey(QString(UserDefaultsKeys::collapsedTemplateEditorSections));
    // The views are gathered first because inserting headers below shifts the layout's indexes.
    QList<QWidget*> views;
    for (int i = 0; i < m_stackView->count(); ++i)
        if (QWidget* view = m_stackView->itemAt(i)->widget())
            views.append(view);
    int insertion = 0;
    for (QWidget* view : views) {
        if (view == m_sectionHeaderView)
            continue;
        TemplateSettingsSectionHeaderView* header = m_sectionHeaderView;
        // The first section takes the header that is already in the layout; each later one gets a
        // copy.
        if (insertion > 0) {
            header = TemplateSettingsSectionHeaderView::makeCopy(m_content);
            if (!header->connectOutlets()) {
                delete header;
                continue;
            }
            m_stackView->insertWidget(insertion, header);
        }
        auto* section = qobject_cast<SidebarSectionView*>(view);
        if (section) {
            if (QLabel* title = header->sectionTitleLabel())
                title->setText(section->sectionName());
            // Recorded before the section can be collapsed below; otherwise the collapsed height
            // would be taken for the full one.
            m_sectionHeights.insert(section->sectionName(), section->hasHeightConstraint() ? section->heightConstant() : 0);
        }
        header->setCollapseView(view);
        if (QToolButton* button = header->disclosureButton()) {
            button->setArrowType(Qt::NoArrow);
            button->setIcon(Symbols::icon(QStringLiteral("discolsure_triangle_black_down"), palette().color(QPalette::WindowText), 12));
            connect(button, &QAbstractButton::clicked, this, [this, button] { toggleSection(button); });
        }
        // Header and section take two places: the first pair sits at 0 and 1, so the next header
        // goes in at 2 and pushes its section to 3.
        insertion += 2;
        if (section && collapsed.contains(section->sectionName()))
            setSection(section, true, header, false);
    }
    // Comes last, since it needs all the headers in place.
    orderTabStops();
}

void TemplateEditorSidebarViewController::orderTabStops()
{
    // The headers were made after every section's controls: Tab goes down the column instead,
    // each header before its section, each section's controls in the order they were made.
    QList<QWidget*> column;
    for (int i = 0; i < m_stackView->count(); ++i)
        if (QWidget* view = m_stackView->itemAt(i)->widget())
            column.append(view);
    QList<QList<QWidget*>> stops(column.size());
    // The focus chain is a ring through the whole window, so the walk ends on returning to
    // m_content and skips widgets outside it.
    for (QWidget* stop = m_content->nextInFocusChain(); stop != m_content; stop = stop->nextInFocusChain()) {
        if (!(stop->focusPolicy() & Qt::TabFocus) || !m_content->isAncestorOf(stop))
            continue;
        for (qsizetype place = 0; place < column.size(); ++place)
            if (column[place] == stop || column[place]->isAncestorOf(stop)) {
                // Only collected here: setTabOrder changes the chain, which must not happen during
                // the walk.
                stops[place].append(stop);
                break;
            }
    }
    QWidget* previous = nullptr;
    for (const QList<QWidget*>& place : stops)
        for (QWidget* stop : place) {
            // The previous stop carries over from one place to the next, also across an empty one:
            // stops h, then a and b, then none, then c are linked h to a, a to b, b to c.
            if (previous)
                QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
}

void TemplateEditorSidebarViewController::setSection(SidebarSectionView* section, bool collapsed,
                                                     TemplateSettingsSectionHeaderView* header, bool animated)
{
    header->setSectionVisible(!collapsed);
    if (QToolButton* button = header->disclosureButton())
        button->setIcon(Symbols::icon(collapsed ? QStringLiteral("discolsure_triangle_black_right")
                                                : QStringLiteral("discolsure_triangle_black_down"),
                                      palette().color(QPalette::WindowText), 12));
    // Stored before the height check, so a section without a height constraint has its state
    // remembered too.
    InterfaceState::setTemplateEditorSection(section->sectionName(), collapsed);
    m_stackView->activate();
    if (!section->hasHeightConstraint())
        return;
    const int height = collapsed ? collapsedHeight : m_sectionHeights.value(section->sectionName(), heightWithoutRecord);
    // A toggle during a running animation starts from where that one got to.
    if (auto* running = section->findChild<QPropertyAnimation*>(QLatin1String(heightAnimationName)))
        delete running;
    if (!animated) {
        section->setHeightConstant(height);
        return;
    }
    // No start value is set, so Qt begins at the property's current value. The section is the
    // parent, which lets findChild above see the animation and ends it with the section.
    auto* animation = new QPropertyAnimation(section, "heightConstant", section);
    animation->setObjectName(QLatin1String(heightAnimationName));
    animation->setDuration(animationMilliseconds);
    animation->setEndValue(height);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TemplateEditorSidebarViewController::toggleSection(QObject* sender)
{
    auto* button = qobject_cast<QAbstractButton*>(sender);
    TemplateSettingsSectionHeaderView* header = button ? TemplateSettingsSectionHeaderView::headerHolding(button) : nullptr;
    // A button without a header, or a header over another kind of view, ends the click here
    // without effect.
    auto* section = header ? qobject_cast<SidebarSectionView*>(header->collapseView()) : nullptr;
    if (!section)
        return;
    // A visible section is passed as collapsed = true and so closes; a hidden one is passed false
    // and opens.
    setSection(section, header->sectionVisible(), header, true);
}

} // namespace tessary
