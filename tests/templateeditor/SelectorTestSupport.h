/*
 * Launches the application delegate on a database in a new folder and puts a selector above it,
 * with the time, the locale, the save dialog and the alert answers under the test's control. A
 * test adds templates, calls showSelector() before it uses strip() or tile(), and sets an answer
 * before the action that asks for it. Afterwards it compares the model, the tiles, the recorded
 * alerts, the editor's list and the stored selection. The overrides and the default database are
 * shared by the whole process, so TearDown undoes what SetUp installed.
 */
#pragma once
#include "app/AppDelegate.h"
#include "controls/Alert.h"
#include "controls/FilePanels.h"
#include "model/Account.h"
#include "model/InvoiceTemplate.h"
#include "model/StoredImage.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/MainQueue.h"
#include "platform/UserDefaults.h"
#include "platform/db/Database.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "templateeditor/ClickTrackingCollectionView.h"
#include "templateeditor/InvoiceTemplateCollectionViewItem.h"
#include "templateeditor/SectionDividerView.h"
#include "templateeditor/TemplateSelectorKeys.h"
#include "templateeditor/TemplateSelectorViewController.h"
#include <QAbstractButton>
#include <QTest>
#include <QTimer>
#include <ostream>
#include "controls/ElidedLabel.h"
#include <QThreadPool>
#include <gtest/gtest.h>
#include <stdexcept>

namespace tessary {
// GoogleTest finds PrintTo by argument-dependent lookup, so this has to stand in the namespace of
// IndexPath and not in tessary::test. A failed comparison then prints a path as (1, 3).
inline void PrintTo(const IndexPath& path, std::ostream* out) { *out << "(" << path.section << ", " << path.item << ")"; }
} // namespace tessary

namespace tessary::test {

// The editor host: records every template it is given.
class RecordingEditor : public TemplateSelectorEditor {
public:
    // A null template is recorded too. last() returns null both for that and for an empty list,
    // and only the size of opened tells the two apart.
    void setTemplate(const std::shared_ptr<InvoiceTemplate>& invoiceTemplate) override { opened.push_back(invoiceTemplate); }
    std::shared_ptr<InvoiceTemplate> last() const { return opened.empty() ? nullptr : opened.back(); }
    std::vector<std::shared_ptr<InvoiceTemplate>> opened;
};

// Answers the save dialog with a fixed path, or cancels with an empty one.
class AnsweringSavePanel : public SavePanel {
public:
    void begin(QWidget* window, const FileRequest& request, std::function<void(const QString&)> done) override
    {
        ++opened;
        lastWindow = window;
        lastRequest = request;
        // On a cancel done is not called at all, while the request is still counted and kept. With
        // an answer, done runs before begin() returns.
        if (!answer.isEmpty())
            done(answer);
    }
    bool reveal(const QString&) override { return false; }
    QString answer;
    int opened = 0;
    QWidget* lastWindow = nullptr;
    FileRequest lastRequest;
};

// A launched shell with its account and built-in templates, the user's templates named as given,
// a selector in a window over a recording editor, alerts answered by title and a fake save panel.
class SelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Time and locale are fixed before the delegate is launched, so whatever the launch
        // derives from them is the same on each run.
        Clock::setNow(Date(1'750'000'000));
        Locale::overrideCurrentIdentifier(QStringLiteral("en_US"));
        db::Database::closeDefaultDatabase();
        m_folder = freshFolder();
        m_delegate = std::make_unique<AppDelegate>();
        m_delegate->setDatabasePath(m_folder + QStringLiteral("/Tessary.sqlite"));
        // Set before configureDatabase() so that a failed open ends the test with its reason
        // instead of letting it run on without a database.
        m_delegate->setOpenFailureHandler([](const QString&, const QString& reason) {
            throw std::runtime_error(reason.toStdString());
        });
        m_delegate->configureDatabase();
        m_delegate->applicationWillFinishLaunching();
        // Work that the launch left on the main queue runs here, before the account is read from
        // the delegate.
        MainQueue::drain();
        m_db = &db::Database::defaultDatabase();
        m_account = m_delegate->account();
        // Defaults are kept outside the database folder, so a selection stored by an earlier test
        // would otherwise still be there.
        UserDefaults::standard().removeObjectForKey(QString(TemplateSelectorKeys::selectedInvoiceTemplateID));
        SavePanel::setShared(&m_savePanel);
        // An empty m_alertAnswer presses the escape button. Any other value must equal a button's
        // text exactly, or no button is returned. The lambda captures the fixture, so TearDown has
        // to remove it before the fixture goes.
        Alert::setResponderForTesting([this](Alert& alert) -> QAbstractButton* {
            m_alerts << alert.messageText();
            m_informativeTexts << alert.informativeText();
            if (m_alertAnswer.isEmpty())
                return alert.escapeButton();
            for (QAbstractButton* button : alert.buttons())
                if (button->text() == m_alertAnswer)
                    return button;
            return nullptr;
        });
    }
    void TearDown() override
    {
        // The window was given to the selector as its parent, so the selector has to go first.
        // Otherwise the window would delete its child and the unique_ptr would delete it a second
        // time.
        m_selector.reset();
        m_window.reset();
        // Remaining queue and pool work finishes while the account, the delegate and the database
        // still exist.
        settle();
        SavePanel::setShared(nullptr);
        Alert::setResponderForTesting(nullptr);
        UserDefaults::standard().removeObjectForKey(QString(TemplateSelectorKeys::selectedInvoiceTemplateID));
        m_account.reset();
        m_delegate.reset();
        db::Database::closeDefaultDatabase();
        Locale::overrideCurrentIdentifier(QString());
        Clock::reset();
    }

    static void settle()
    {
        // The first drain can start pool jobs and the finished jobs can post results back, hence
        // the second drain. Jobs started by that second drain are not waited for.
        MainQueue::drain();
        QThreadPool::globalInstance()->waitForDone();
        MainQueue::drain();
    }

    // The user's templates, in this order, made from the first built-in one.
    void addUserTemplates(const QStringList& names)
    {
        m_db->write([&] {
            for (const QString& name : names) {
                // The count is read anew for each name and passed as the position, so two names
                // added to an empty list get 0 and 1.
                auto made = InvoiceTemplate::createUserTemplate(*m_account, m_account->invoiceTemplates().count(), *m_db);
                made->setName(name);
            }
        });
    }

    // The selector, filled: its list observed, its tiles configured and their first pictures drawn.
    TemplateSelectorViewController& showSelector()
    {
        m_selector.reset();
        m_window = std::make_unique<QWidget>();
        m_selector = std::make_unique<TemplateSelectorViewController>(m_window.get());
        // Attached before the queue runs, so a template opened while the selector fills is
        // recorded as well.
        m_selector->setTemplateEditor(&m_editor);
        m_window->resize(900, 200);
        m_selector->resize(900, m_selector->height());
        settle();
        renderPendingThumbnails();
        return *m_selector;
    }

    // Fires every tile's pending timer, as 0.2 seconds of quiet would.
    void renderPendingThumbnails()
    {
        // Settling after one round may arm a tile's timer again, so the pass is repeated. The
        // fixed limit of three ends the loop even if a timer keeps being armed.
        for (int round = 0; round < 3; ++round) {
            for (int s = 0; s < 2; ++s)
                for (int i = 0; i < strip().numberOfItems(s); ++i)
                    if (auto* shown = tile({s, i}); shown && shown->coalescingTimer()->isActive())
                        shown->thumbnailTimerFired();
            settle();
        }
    }

    ClickTrackingCollectionView& strip() const { return *m_selector->collectionView(); }
    InvoiceTemplateCollectionViewItem* tile(IndexPath path) const
    {
        // Null when the strip has no item at the path or the item is of another class, so callers
        // check it first.
        return qobject_cast<InvoiceTemplateCollectionViewItem*>(strip().item(path));
    }
    QStringList userNames() const
    {
        QStringList names;
        for (const auto& own : m_account->invoiceTemplates())
            names << own->name();
        return names;
    }
    QStringList shownUserNames() const
    {
        QStringList names;
        // A tile that is missing or has no template gives a null string, which keeps the list as
        // long as section 1 and its positions comparable with userNames().
        for (int i = 0; i < strip().numberOfItems(1); ++i)
            names << (tile({1, i}) && tile({1, i})->invoiceTemplate() ? tile({1, i})->invoiceTemplate()->name() : QString());
        return names;
    }
    std::shared_ptr<InvoiceTemplate> userTemplate(int index) const { return m_account->invoiceTemplates().at(index); }
    std::shared_ptr<InvoiceTemplate> builtIn(int index) const { return m_account->defaultInvoiceTemplates().at(index); }
    std::optional<QString> storedSelection() const
    {
        return UserDefaults::standard().stringForKey(QString(TemplateSelectorKeys::selectedInvoiceTemplateID));
    }

    QString m_folder;
    std::unique_ptr<AppDelegate> m_delegate;
    db::Database* m_db = nullptr;
    std::shared_ptr<Account> m_account;
    // Declared before m_selector so that the members' reverse destruction also deletes the
    // selector ahead of its parent.
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<TemplateSelectorViewController> m_selector;
    RecordingEditor m_editor;
    AnsweringSavePanel m_savePanel;
    // Filled together with m_informativeTexts, so the same index in both lists belongs to the same
    // alert.
    QStringList m_alerts;
    QStringList m_informativeTexts;
    QString m_alertAnswer;
};

} // namespace tessary::test
