#include "jobitems/JobItemDetailViewController.h"
#include "app/AppKeys.h"
#include "app/SceneRegistry.h"
#include "controls/AppColors.h"
#include "controls/Appearance.h"
#include "controls/CategoryButton.h"
#include "controls/PanelTextField.h"
#include "controls/ViewHelpers.h"
#include "jobitems/CategoryButtonController.h"
#include "jobitems/JobItemSettingsViewController.h"
#include "jobitems/JobItemsKeys.h"
#include "jobitems/JobSettingsViewController.h"
#include "model/Job.h"
#include "model/JobItem.h"
#include "model/JobTimingItem.h"
#include "platform/Fatal.h"
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QStyle>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QVBoxLayout>

namespace tessary {

namespace {

constexpr int stripHeight = 30;

// The settings scenes, made anew for every showing; a missing scene is a defect of the build.
template <class Pane> Pane* makeSettingsPane(QLatin1StringView identifier)
{
    Pane* pane = SceneRegistry::shared().createAs<Pane>(QString(AppKeys::jobDetailStoryboard), QString(identifier));
    if (!pane)
        TESSARY_FATAL(QStringLiteral("The job detail needs its settings scene ") + QString(identifier));
    return pane;
}

// The pane draws dark whatever the application's look: the dark palette under Fusion.
void useDarkLook(QWidget* pane)
{
    pane->setPalette(Appearance::darkPalette());
    pane->setAutoFillBackground(true);
    // The application's look may wrap Fusion in a proxy of its own, which draws the dark pane too.
    const auto* proxy = qobject_cast<const QProxyStyle*>(QApplication::style());
    const QStyle* base = proxy ? proxy->baseStyle() : QApplication::style();
    if (base->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        static QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
        pane->setStyle(fusion);
    }
}

} // namespace

JobItemDetailViewController::JobItemDetailViewController(QWidget* parent)
    : QWidget(parent)
    , m_categoryButtonsBackgroundView(new QWidget)
    , m_categoryJobButton(new CategoryButton(QString(JobItemsKeys::jobCategory)))
    , m_categoryJobItemButton(new CategoryButton(QString(JobItemsKeys::jobItemCategory)))
    , m_settingsBox(new QFrame)
    , m_settingsContainerView(new QWidget)
{
    useDarkLook(this);

    auto* buttons = new QHBoxLayout(m_categoryButtonsBackgroundView);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    for (CategoryButton* button : {m_categoryJobButton, m_categoryJobItemButton}) {
        // The chosen category reads in the full label colour; the other is dimmed, but the usual
        // half-strength label falls under 4.5:1 on the track.
        QColor dimmed = Appearance::darkPalette().color(QPalette::WindowText);
        dimmed.setAlphaF(0.7f);
        button->setTextColor(dimmed);
        button->setSelectedTextColor(Appearance::darkPalette().color(QPalette::WindowText));
        // Reached by Tab, not by a click: a click leaves the focus in the outline.
        button->setFocusPolicy(Qt::TabFocus);
        buttons->addWidget(button);
    }
    m_categoryButtonsBackgroundView->setFixedHeight(stripHeight);

    auto* container = new QVBoxLayout(m_settingsContainerView);
    container->setContentsMargins(0, 0, 0, 0);
    auto* box = new QVBoxLayout(m_settingsBox);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(m_settingsContainerView);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(10);
    column->addWidget(m_categoryButtonsBackgroundView);
    column->addWidget(m_settingsBox, 1);

    // The shade follows the window's look, not the pane's own dark one.
    m_boxShade = ViewHelpers::addAppearanceShade(m_settingsBox, &AppColors::boxShade);

    m_categoryButtonController = new CategoryButtonController(
        m_categoryButtonsBackgroundView, categoryTrackColor(), categoryHighlightColor());
    m_categoryButtonController->setButtons({m_categoryJobButton, m_categoryJobItemButton});
    m_categoryButtonController->setTarget(this);

    m_selectionObservation = NotificationCenter::defaultCenter().observe(
        AppKeys::selectedTimingItemChangedNotification, nullptr, this,
        [this](const Notification& notification) { selectedTimingItemChanged(notification); });
}

JobItemDetailViewController::~JobItemDetailViewController() = default;

void JobItemDetailViewController::selectedTimingItemChanged(const Notification& notification)
{
    const QString* id = notification.objectAs<QString>();
    if (!id) {
        setJobItem(nullptr);
        return;
    }
    if (auto item = JobItem::objectWithID(*id)) {
        setJobItem(item);
        return;
    }
    // A timing item stands for its job item.
    if (auto timing = JobTimingItem::objectWithID(*id))
        setJobItem(aliveOrNone(timing->jobItem()));
}

void JobItemDetailViewController::setJobItem(const std::shared_ptr<JobItem>& jobItem)
{
    m_jobItem = jobItem;
    m_job = jobItem ? aliveOrNone(jobItem->job()) : nullptr;
    showJobSettings();
    showJobItemSettings();
}

void JobItemDetailViewController::showJobSettings()
{
    m_categoryButtonController->setSelectedIndex(0);
    auto* pane = makeSettingsPane<JobSettingsViewController>(JobItemsKeys::jobSettingsIdentifier);
    embed(pane);
    pane->setJob(m_job);
}

void JobItemDetailViewController::showJobItemSettings()
{
    m_categoryButtonController->setSelectedIndex(1);
    auto* pane = makeSettingsPane<JobItemSettingsViewController>(JobItemsKeys::jobItemSettingsIdentifier);
    embed(pane);
    pane->setJobItem(m_jobItem);
}

void JobItemDetailViewController::embed(QWidget* pane)
{
    if (!pane || pane == m_currentViewController)
        return;
    m_settingsContainerView->layout()->addWidget(pane);
    if (QWidget* previous = m_currentViewController) {
        // A field being edited ends its edit, and that edit is written before its pane goes.
        if (auto* settings = qobject_cast<SettingsPane*>(previous))
            settings->finishEditing();
        previous->hide();
        delete previous;
    }
    m_currentViewController = pane;
}

void JobItemDetailViewController::categoryButtonSelected(int index)
{
    if (index == 0)
        showJobSettings();
    else
        showJobItemSettings();
}

void JobItemDetailViewController::followWindowLook()
{
    if (m_boxShade)
        m_boxShade->update();
    redisplayPanelTextFields(this);
}

bool JobItemDetailViewController::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ApplicationPaletteChange:
        followWindowLook();
        break;
    case QEvent::Show:
    case QEvent::ParentChange:
        // A palette set on the window alone reaches the pane through the window's own event.
        if (window() != m_watchedWindow) {
            if (m_watchedWindow)
                m_watchedWindow->removeEventFilter(this);
            m_watchedWindow = window();
            if (m_watchedWindow != this)
                m_watchedWindow->installEventFilter(this);
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool JobItemDetailViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::PaletteChange)
        followWindowLook();
    return QWidget::eventFilter(watched, event);
}

} // namespace tessary
