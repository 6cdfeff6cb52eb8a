#include "app/AppKeys.h"
#include "app/ImportCommands.h"
#include "app/SceneRegistry.h"
#include "controls/Alert.h"
#include "platform/MainQueue.h"
#include "support/TestEnvironment.h"
#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QWidget>
#include <gtest/gtest.h>

namespace tessary::test {
namespace {

struct ImportCall {
    QString kind;
    QString folder;
    QWidget* window;
    bool sheetShown;
};

class FakeImporter : public PreviousVersionImporter {
public:
    void importData(const QString& folder, QWidget* window, QWidget* sheet, ImportCommands&) override
    {
        calls.push_back({QStringLiteral("data"), folder, window, sheet->isVisible()});
        sheet->close();
        if (then)
            then();
    }
    void importInvoiceTemplates(const QString& folder, QWidget* window, QWidget* sheet, ImportCommands&) override
    {
        calls.push_back({QStringLiteral("templates"), folder, window, sheet->isVisible()});
        sheet->close();
    }
    std::vector<ImportCall> calls;
    std::function<void()> then;
};

class ImportCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_home = freshFolder();
        m_expected = QDir(m_home).filePath(QStringLiteral("Library/Application Support/Tessary 3/"));
        SceneRegistry::shared().registerScene(QString(AppKeys::importStoryboard), QString(),
                                              [](QWidget* parent) { return new QWidget(parent); });
        m_commands.setImporter(&m_importer);
        m_commands.setHomeFolder([this]() -> std::optional<QString> { return m_homeEntry ? std::optional(m_home) : std::nullopt; });
        m_commands.setFolderChooser([this](QWidget* window, const QString& start, std::function<void(const QString&)> done) {
            m_chooserWindow = window;
            m_chooserStart = start;
            ++m_chooserRuns;
            done(m_chosen);
        });
        Alert::setResponderForTesting([this](Alert& alert) -> QAbstractButton* {
            m_alerts.push_back({alert.messageText(), alert.informativeText()});
            for (QAbstractButton* button : alert.buttons())
                if (button->text() == m_answer)
                    return button;
            return nullptr;
        });
    }
    void TearDown() override
    {
        Alert::setResponderForTesting(nullptr);
        MainQueue::drain();
        SceneRegistry::shared().clear();
    }
    void makeExpectedFolder() { ASSERT_TRUE(QDir().mkpath(m_expected)); }

    QString m_home;
    QString m_expected;
    bool m_homeEntry = true;
    QWidget m_mainWindow;
    QWidget m_editorWindow;
    QWidget* m_shownMainWindow = &m_mainWindow;
    bool m_editorAvailable = true;
    int m_editorShown = 0;
    FakeImporter m_importer;
    ImportCommands m_commands{[this] { return m_shownMainWindow; },
                              [this]() -> QWidget* {
                                  if (!m_editorAvailable)
                                      return nullptr;
                                  ++m_editorShown;
                                  return &m_editorWindow;
                              }};
    QString m_chosen = QStringLiteral("/picked/folder");
    QWidget* m_chooserWindow = nullptr;
    QString m_chooserStart;
    int m_chooserRuns = 0;
    QString m_answer = QStringLiteral("OK");
    std::vector<std::pair<QString, QString>> m_alerts;
};

TEST_F(ImportCommandsTest, APresentFolderIsImportedOnALaterTurnWithoutAsking)
{
    makeExpectedFolder();
    m_commands.importTSY3Data();
    EXPECT_TRUE(m_importer.calls.empty()) << "the sheet is shown before the import starts";
    MainQueue::drain();
    ASSERT_EQ(m_importer.calls.size(), 1u);
    EXPECT_EQ(m_importer.calls[0].folder, m_expected);
    EXPECT_EQ(m_importer.calls[0].window, &m_mainWindow);
    EXPECT_TRUE(m_importer.calls[0].sheetShown);
    EXPECT_TRUE(m_alerts.empty());
    EXPECT_EQ(m_chooserRuns, 0);
}

TEST_F(ImportCommandsTest, AMissingFolderAsksAndOkOpensTheChooserAtIt)
{
    m_commands.importTSY3Data();
    ASSERT_EQ(m_alerts.size(), 1u);
    EXPECT_EQ(m_alerts[0].first, QStringLiteral("'Tessary' Folder Not Found"));
    EXPECT_TRUE(m_alerts[0].second.startsWith(
        QStringLiteral("Your Tessary 3 data folder wasn't found in the expected location in your home folder:\n\n"
                       "~/Library/Application Support/Tessary 3/\n\n"
                       "Please select the 'Tessary 3' folder containing your Tessary 3 data.\n\n")));
    EXPECT_TRUE(m_alerts[0].second.contains(QLatin1Char('@')));
    EXPECT_EQ(m_chooserRuns, 1);
    EXPECT_EQ(m_chooserStart, m_expected);
    EXPECT_EQ(m_chooserWindow, &m_mainWindow);
    MainQueue::drain();
    ASSERT_EQ(m_importer.calls.size(), 1u);
    EXPECT_EQ(m_importer.calls[0].folder, m_chosen);
}

TEST_F(ImportCommandsTest, CancelAndAMissingHomeEntryDoNothing)
{
    m_answer = QStringLiteral("Cancel");
    m_commands.importTSY3Data();
    EXPECT_EQ(m_alerts.size(), 1u);
    m_homeEntry = false;
    makeExpectedFolder();
    m_commands.importTSY3Data();
    m_commands.importTSY3InvoiceTemplates();
    MainQueue::drain();
    EXPECT_EQ(m_alerts.size(), 1u);
    EXPECT_EQ(m_chooserRuns, 0);
    EXPECT_TRUE(m_importer.calls.empty());
}

TEST_F(ImportCommandsTest, WithoutAWindowNothingIsShownOrImported)
{
    makeExpectedFolder();
    m_shownMainWindow = nullptr;
    m_editorAvailable = false;
    testing::internal::CaptureStderr();
    m_commands.importTSY3Data();
    m_commands.importTSY3InvoiceTemplates();
    MainQueue::drain();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not find app window\nCould not find app window\n");
    EXPECT_TRUE(m_importer.calls.empty());
    EXPECT_TRUE(m_mainWindow.findChildren<QWidget*>().isEmpty());
}

TEST_F(ImportCommandsTest, TemplatesComeForwardInTheEditorFirst)
{
    makeExpectedFolder();
    m_commands.importTSY3InvoiceTemplates();
    EXPECT_EQ(m_editorShown, 1);
    MainQueue::drain();
    ASSERT_EQ(m_importer.calls.size(), 1u);
    EXPECT_EQ(m_importer.calls[0].kind, QStringLiteral("templates"));
    EXPECT_EQ(m_importer.calls[0].window, &m_editorWindow);
}

TEST_F(ImportCommandsTest, TryAgainRepeatsTheWholeCommand)
{
    makeExpectedFolder();
    m_importer.then = [this] {
        m_importer.then = nullptr;
        m_commands.importTSY3Data(); // the importer's "Try Again"
    };
    m_commands.importTSY3Data();
    MainQueue::drain();
    ASSERT_EQ(m_importer.calls.size(), 2u);
    EXPECT_EQ(m_importer.calls[1].folder, m_expected);
    EXPECT_EQ(m_chooserRuns, 0);
}

TEST_F(ImportCommandsTest, TheSuccessAlertKeepsItsTextWithAnEmptySummary)
{
    m_commands.showImportSucceededAlert(QString());
    m_commands.showImportSucceededAlert(QStringLiteral("2 profiles"));
    ASSERT_EQ(m_alerts.size(), 2u);
    EXPECT_EQ(m_alerts[0].first, QStringLiteral("Import Succeeded"));
    EXPECT_EQ(m_alerts[0].second, QStringLiteral("Your data was successfully imported.\n\n"));
    EXPECT_EQ(m_alerts[1].second, QStringLiteral("Your data was successfully imported.\n\n2 profiles"));
}

TEST_F(ImportCommandsTest, WithoutTheSheetOrAnImporterNothingIsImported)
{
    makeExpectedFolder();
    SceneRegistry::shared().clear();
    m_commands.importTSY3Data();
    m_commands.setImporter(nullptr);
    SceneRegistry::shared().registerScene(QString(AppKeys::importStoryboard), QString(),
                                          [](QWidget* parent) { return new QWidget(parent); });
    m_commands.importTSY3Data();
    MainQueue::drain();
    EXPECT_TRUE(m_importer.calls.empty());
    EXPECT_TRUE(m_mainWindow.findChildren<QWidget*>().isEmpty());
}

TEST_F(ImportCommandsTest, TheFolderDialogOffersOnlyExistingFoldersWithHiddenOnes)
{
    makeExpectedFolder();
    QString chosen;
    ImportCommands::chooseFolderWithDialog(&m_mainWindow, m_expected, [&](const QString& folder) { chosen = folder; });
    auto* dialog = m_mainWindow.findChild<QFileDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(dialog->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_TRUE(dialog->testOption(QFileDialog::ReadOnly)); // no new folders
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_TRUE(dialog->filter() & QDir::Hidden);
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Import"));
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(m_expected).canonicalPath());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    dialog->reject();
    EXPECT_TRUE(chosen.isEmpty());
}

} // namespace
} // namespace tessary::test
